mw_add_fuzzer(parserFuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/parserFuzzer.cpp
  DEPS mw_gofront)
