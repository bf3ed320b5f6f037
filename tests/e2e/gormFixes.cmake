# -fix under GORM's rules: the fixed file, a second run, and what GORM's
# schema.Parse reads from the fixed tags (see gormFixes.py). Labelled slow:
# it runs the go command and builds tools/gormoracle.
if(TARGET modelwarden)
  add_test(NAME e2e.gormFixes
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/gormFixes.py
            $<TARGET_FILE:modelwarden> ${PROJECT_SOURCE_DIR})
  set_tests_properties(e2e.gormFixes PROPERTIES LABELS "slow;e2e" TIMEOUT 900)
endif()
