# Output that cannot be written (a full disk, a closed descriptor, a pipe
# whose reader has gone) ends the run with a message and status 1, or as
# quietly as a broken pipe ends Go's tools. Not labelled slow: quick, and
# the sanitizer build runs it too.
if(TARGET modelwarden)
  add_test(NAME e2e.lostOutput
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/lostOutput.py
            $<TARGET_FILE:modelwarden> ${PROJECT_SOURCE_DIR})
  set_tests_properties(e2e.lostOutput PROPERTIES LABELS "e2e" TIMEOUT 300)
endif()
