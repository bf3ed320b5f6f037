# Actions running at the same time; run under ThreadSanitizer.
mw_add_gtest(mw_driver_concurrency_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/concurrentActions.cpp
  DEPS mw_driver
  LABELS concurrency)
