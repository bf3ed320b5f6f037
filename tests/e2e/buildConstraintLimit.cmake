# A //go:build line too large for Go must be reported as go list reports it,
# not crash the run. Not labelled slow: the sanitizer build runs it too.
if(TARGET modelwarden)
  add_test(NAME e2e.buildConstraintLimit
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/buildConstraintLimit.py
            $<TARGET_FILE:modelwarden>)
  set_tests_properties(e2e.buildConstraintLimit PROPERTIES LABELS "e2e" TIMEOUT 300)
endif()
