# The task pool's threaded tests, a program of their own so that the tsan
# build (ctest -L concurrency) runs them.
mw_add_gtest(mw_taskpool_concurrency_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/taskPoolConcurrency.cpp
  DEPS mw_support
  LABELS concurrency)
