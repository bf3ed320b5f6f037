# Hostile inputs that once crashed a run (huge //go:build lines, types
# nested tens of thousands deep, modelwarden.toml files nested as deep)
# must give orderly results. Not labelled slow: the sanitizer build runs it
# too.
if(TARGET modelwarden)
  add_test(NAME e2e.hostileInputs
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/hostileInputs.py
            $<TARGET_FILE:modelwarden>)
  set_tests_properties(e2e.hostileInputs PROPERTIES LABELS "e2e" TIMEOUT 600)
endif()
