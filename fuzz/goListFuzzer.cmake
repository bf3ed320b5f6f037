mw_add_fuzzer(goListFuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/goListFuzzer.cpp
  DEPS mw_loader)
