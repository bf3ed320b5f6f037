# The cheaper listing against one go list -compiled call, with the real go
# command on the standard library and on generated modules: slow, so the
# sanitizer builds skip it.
mw_add_gtest(mw_loader_listing_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/compiledListing.cpp
  DEPS mw_loader
  LABELS slow)
