# Many passes of the relations analyzer at once over shared trees.
mw_add_gtest(mw_relationsCheck_concurrency_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/relationsConcurrency.cpp
  DEPS mw_relationsCheck
  LABELS concurrency)
