# The pre-commit hook's script runs modelwarden once per module that holds
# a changed file, wherever the module sits in the repository.
if(TARGET modelwarden)
  add_test(NAME e2e.preCommitHook
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/preCommitHook.py
            $<TARGET_FILE:modelwarden> ${PROJECT_SOURCE_DIR})
  set_tests_properties(e2e.preCommitHook PROPERTIES LABELS "e2e" TIMEOUT 300)
endif()
