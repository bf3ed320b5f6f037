# Standalone and go vet -vettool runs give the same findings on the go vet
# fixture modules under GORM's configuration (see vetMatchesStandalone.py).
# Labelled slow: it runs the go command.
if(TARGET modelwarden)
  add_test(NAME e2e.vetMatchesStandalone
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/vetMatchesStandalone.py
            $<TARGET_FILE:modelwarden> ${CMAKE_CURRENT_SOURCE_DIR}/vet/modules)
  set_tests_properties(e2e.vetMatchesStandalone PROPERTIES LABELS "slow;e2e"
    TIMEOUT 600)
endif()
