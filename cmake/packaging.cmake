# Installation and the Debian package.
#
# `cmake --install build/release --prefix DIR` puts both programs into
# DIR/bin and the checks page into DIR/share/doc/modelwarden, where
# modelwarden-report finds it for its help links. `cpack` in a build folder
# makes a .deb of the same files under /usr.

install(TARGETS modelwarden modelwarden-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/checks.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The copyright file Debian requires (share/doc/modelwarden/copyright), from
# the repository's LICENSE; cmake/debianCopyright.cmake says what it holds
# while there is none.
set(MW_LICENSE_NAME "" CACHE STRING
  "Short name of the license in LICENSE for the Debian copyright file, e.g. MIT")
include(cmake/debianCopyright.cmake)
set(mw_license_file ${PROJECT_SOURCE_DIR}/LICENSE)
mw_write_debian_copyright(${mw_license_file} "${MW_LICENSE_NAME}"
  ${PROJECT_BINARY_DIR}/copyright)
# Configure again when LICENSE changes (one added later takes a new cmake
# run, as the build does not watch for files that do not exist).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/cmake/debianCopyright.cmake)
if(EXISTS ${mw_license_file})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${mw_license_file})
endif()
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(MW_PACKAGE_VERSION "0.1.0" CACHE STRING "Version of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME modelwarden)
set(CPACK_PACKAGE_VERSION ${MW_PACKAGE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "modelwarden developers")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The shared libraries we link (simdjson, utf8proc, libcrypto, gperftools'
# tcmalloc and profiler, the C++ runtime) become Depends through
# dpkg-shlibdeps, with the versions this build needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The go command is needed at run time but not as a dependency: most Go
# developers install Go themselves, and Debian's golang-go may be older than
# the Go their module asks for.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS golang-go)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "static checker for Go code that declares GORM models
modelwarden reports, before run time, the GORM model mistakes that GORM
would report only at run time or never: a field's pointer-ness that
disagrees with its null / not null tag, broken one-to-many, belongs-to
and many-to-many relations, missing or mistyped key fields, missing
cascade constraints, invalid struct tags and models without Id.
.
It needs the go command (Go 1.22 or later) on PATH at run time: packages
are listed with go list, and go vet -vettool=/usr/bin/modelwarden runs it
as go vet's tool. modelwarden-report turns its -json output into SARIF,
GitHub Actions annotations, Checkstyle, GitLab Code Quality and JUnit.")
include(CPack)
