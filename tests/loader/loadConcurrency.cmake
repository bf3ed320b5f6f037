# The loader's parallel parse as a program of its own, so that the tsan
# build (ctest -L concurrency) runs it.
mw_add_gtest(mw_loader_concurrency_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/loadConcurrency.cpp
  DEPS mw_loader
  LABELS concurrency)
