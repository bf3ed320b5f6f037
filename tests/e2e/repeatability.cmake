# Results must not depend on scheduling: many runs over a large generated
# module, concurrent and one by one (see repeatability.py).
if(TARGET modelwarden)
  add_test(NAME e2e.repeatability
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/repeatability.py
            $<TARGET_FILE:modelwarden> ${PROJECT_SOURCE_DIR})
  set_tests_properties(e2e.repeatability PROPERTIES LABELS "slow;e2e" TIMEOUT 600)
endif()
