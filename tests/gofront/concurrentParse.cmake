# Parsing on several threads into one file set (run under TSan).
mw_add_gtest(mw_gofront_concurrency_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/concurrentParse.cpp
  DEPS mw_gofront
  LABELS concurrency)
