# The Debian package, built with cpack, unpacked into a scratch root and
# run on examples/shop (see checkPackage.sh).
if(TARGET modelwarden AND TARGET modelwarden-report)
  add_test(NAME package.deb
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/checkPackage.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  set_tests_properties(package.deb PROPERTIES LABELS "slow;e2e" TIMEOUT 300)
endif()
