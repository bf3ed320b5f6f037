# Byte-for-byte comparisons with Go itself: builds tools/jsonoracle with the
# Go toolchain at test time (skipped when `go` is not installed). The paths
# are compiled in, so the test does not depend on its environment.
add_executable(mw_support_oracle_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/oracleComparison.cpp)
target_link_libraries(mw_support_oracle_tests
  PRIVATE mw_support GTest::gtest GTest::gtest_main)
target_compile_definitions(mw_support_oracle_tests PRIVATE
  MW_ORACLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}/tools/jsonoracle"
  MW_ORACLE_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
gtest_discover_tests(mw_support_oracle_tests
  DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS slow)
