# The analyzers under GORM's rules over the fixture packages of
# tests/testdata/gorm, whose `// want "regex"` comments mark the expected
# findings line by line.
if(MW_BUILD_TESTS)
  mw_add_gtest(mw_gorm_rules_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gormRulesTest.cpp
    DEPS mw_relationsCheck mw_nullSafetyCheck mw_driver)
  target_compile_definitions(mw_gorm_rules_tests PRIVATE
    MW_GORM_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/testdata/gorm")
endif()

# Passes under GORM's rules at once, over shared trees.
if(MW_BUILD_TESTS)
  mw_add_gtest(mw_gorm_rules_concurrency_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gormRulesConcurrency.cpp
    DEPS mw_relationsCheck mw_nullSafetyCheck
    LABELS concurrency)
  target_compile_definitions(mw_gorm_rules_concurrency_tests PRIVATE
    MW_GORM_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/testdata/gorm")
endif()
