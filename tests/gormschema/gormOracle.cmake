# Our view of GORM's schema parse against gorm.io/gorm itself: the Go tool
# tools/gormoracle runs schema.Parse on every struct type of a fixture
# package, and the test compares its records with our dump of the same
# files. Slow (the Go side builds and runs a test binary per fixture, and
# needs gorm.io/gorm from the module proxy on first use).
add_library(mw_gorm_view_dump STATIC ${CMAKE_CURRENT_SOURCE_DIR}/gormViewDump.cpp)
target_link_libraries(mw_gorm_view_dump PUBLIC mw_gormschema simdjson::simdjson)

add_executable(gormViewDump ${CMAKE_CURRENT_SOURCE_DIR}/gormViewDumpMain.cpp)
target_link_libraries(gormViewDump PRIVATE mw_gorm_view_dump)

mw_add_gtest(mw_gormschema_oracle_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gormOracleComparison.cpp
  DEPS mw_gorm_view_dump
  LABELS slow)
target_compile_definitions(mw_gormschema_oracle_tests PRIVATE
  MW_GORMORACLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}/tools/gormoracle"
  MW_GORMORACLE_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
  MW_GORM_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/testdata/gorm")
