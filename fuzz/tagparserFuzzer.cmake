mw_add_fuzzer(tagparserFuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tagparserFuzzer.cpp
  DEPS mw_tagparser)
