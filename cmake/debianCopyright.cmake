# Writes the Debian package's copyright file
# (/usr/share/doc/modelwarden/copyright) in Debian's machine-readable
# format, copyright-format 1.0.
#
# The license is the repository's LICENSE file, its text carried whole in
# the License field (each line indented by one space, empty lines as " .").
# Without a LICENSE file the field says that no license has been chosen:
# that is the owners' decision, and the package must not claim one.
#
# Included from cmake/packaging.cmake, or run as a script (the tests do):
#   cmake -DMW_LICENSE_FILE=PATH -DMW_LICENSE_NAME=NAME -DMW_COPYRIGHT_OUT=PATH
#         -P cmake/debianCopyright.cmake
# MW_LICENSE_FILE may name a file that does not exist; MW_LICENSE_NAME is
# the license's short name (e.g. MIT, Apache-2.0), empty when unknown.

function(mw_write_debian_copyright license_file license_name out)
  set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
  string(APPEND text "Upstream-Name: modelwarden\n")
  string(APPEND text "Upstream-Contact: modelwarden developers\n\n")
  string(APPEND text "Files: *\n")
  string(APPEND text "Copyright: modelwarden developers\n")
  if(EXISTS "${license_file}")
    if(license_name STREQUAL "")
      # A name of our own: the format allows any short name whose full
      # text follows.
      set(license_name "modelwarden")
    endif()
    file(READ "${license_file}" body)
    string(REPLACE "\r" "" body "${body}")
    string(REGEX REPLACE "\n+$" "" body "${body}")
    # One space before each line; an empty line becomes " .". (No list
    # operations: license texts hold semicolons.)
    string(REPLACE "\n" "\n " indented " ${body}\n")
    string(REGEX REPLACE " $" "" indented "${indented}")
    set(previous "")
    while(NOT previous STREQUAL indented)
      set(previous "${indented}")
      string(REGEX REPLACE "(^|\n) [ \t]*\n" "\\1 .\n" indented "${indented}")
    endwhile()
    string(APPEND text "License: ${license_name}\n${indented}")
  else()
    string(APPEND text "License: not-yet-chosen\n")
    string(APPEND text " The owners of modelwarden have not yet chosen a license for it.\n")
    string(APPEND text " Until they do, no license is granted by this package.\n")
  endif()
  file(WRITE "${out}" "${text}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT DEFINED MW_LICENSE_FILE OR NOT DEFINED MW_COPYRIGHT_OUT)
    message(FATAL_ERROR "usage: cmake -DMW_LICENSE_FILE=PATH [-DMW_LICENSE_NAME=NAME] "
      "-DMW_COPYRIGHT_OUT=PATH -P debianCopyright.cmake")
  endif()
  if(NOT DEFINED MW_LICENSE_NAME)
    set(MW_LICENSE_NAME "")
  endif()
  mw_write_debian_copyright("${MW_LICENSE_FILE}" "${MW_LICENSE_NAME}" "${MW_COPYRIGHT_OUT}")
endif()
