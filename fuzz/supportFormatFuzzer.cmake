mw_add_fuzzer(supportFormatFuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/supportFormatFuzzer.cpp
  DEPS mw_support)
