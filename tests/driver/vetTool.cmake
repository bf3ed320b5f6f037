# End-to-end runs of `go vet -vettool=<built modelwarden>` on the fixture
# modules of tests/e2e/vet: one CTest test per case folder. Labelled slow:
# they run the go command (offline; the fixtures import nothing but unsafe).
if(TARGET modelwarden)
  set(vet_root ${PROJECT_SOURCE_DIR}/tests/e2e/vet)
  file(GLOB vet_case_args CONFIGURE_DEPENDS ${vet_root}/cases/*/vetargs)
  foreach(args_file ${vet_case_args})
    get_filename_component(case_dir ${args_file} DIRECTORY)
    get_filename_component(case_name ${case_dir} NAME)
    add_test(NAME govet.${case_name}
      COMMAND ${vet_root}/runGoVet.sh $<TARGET_FILE:modelwarden> ${case_dir})
    set_tests_properties(govet.${case_name} PROPERTIES LABELS "slow;e2e" TIMEOUT 180)
    # The same with the next Go release's go command.
    if(MW_GO_NEXT_TOOLCHAIN)
      add_test(NAME govet.${case_name}.${MW_GO_NEXT_TOOLCHAIN}
        COMMAND ${vet_root}/runGoVet.sh $<TARGET_FILE:modelwarden> ${case_dir})
      set_tests_properties(govet.${case_name}.${MW_GO_NEXT_TOOLCHAIN} PROPERTIES
        LABELS "slow;e2e" TIMEOUT 180
        ENVIRONMENT "MW_GO_TOOLCHAIN=${MW_GO_NEXT_TOOLCHAIN}")
    endif()
  endforeach()
endif()
