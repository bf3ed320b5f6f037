# Byte-for-byte comparisons with Go itself: builds tools/jsonoracle with the
# Go toolchain at test time (skipped when `go` is not installed).
mw_add_gtest(mw_support_oracle_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/oracleComparison.cpp
  DEPS mw_support
  LABELS slow)
