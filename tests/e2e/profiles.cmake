# Profiles and traces of a standalone run (see checkProfiles.sh).
if(TARGET modelwarden)
  add_test(NAME e2e.profiles
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/checkProfiles.sh
            $<TARGET_FILE:modelwarden> ${PROJECT_SOURCE_DIR}/examples/shop)
  set_tests_properties(e2e.profiles PROPERTIES LABELS "slow;e2e" TIMEOUT 120)
endif()
