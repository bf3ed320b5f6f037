# go vet of the next Go release runs modelwarden on that release's own
# math/rand/v2 (generic methods). Labelled slow: on a fresh machine the go
# command compiles the package's dependencies first.
if(TARGET modelwarden AND MW_GO_NEXT_TOOLCHAIN)
  add_test(NAME e2e.goVetNextRelease
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/goVetNextRelease.py
            $<TARGET_FILE:modelwarden> ${MW_GO_NEXT_TOOLCHAIN})
  set_tests_properties(e2e.goVetNextRelease PROPERTIES LABELS "slow;e2e" TIMEOUT 600)
endif()
