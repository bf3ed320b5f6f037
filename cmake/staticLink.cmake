# The fully static build of the release tarball (MW_STATIC=ON, preset
# release-static, made by scripts/release.sh).
#
# A program linked with -static needs no shared library at all, so it runs
# on any x86-64 Linux whatever its glibc. A dynamic link against glibc is
# no way round that here: anything linked against Debian 12's glibc (2.36)
# asks for GLIBC_2.34 at least (__libc_start_main, pthread_create), which
# rules out the glibc 2.31 systems the tarball is for.
#
# Every library must then come as a static archive:
# - simdjson: Debian ships only the shared library, so the amalgamated
#   simdjson.cpp/simdjson.h of MW_SIMDJSON_SOURCE_DIR is compiled here
#   (scripts/release.sh fetches Debian's source of the same version,
#   checked against its SHA-256, into the build folder);
# - utf8proc, libcrypto, gperftools' tcmalloc and profiler (with libunwind
#   and liblzma): Debian's .a files, found by preferring the .a suffix in
#   find_library, which pkg_check_modules and FindOpenSSL use;
# - toml++ is header-only; the C++ runtime and libgcc come static with
#   -static.
#
# The linker warns that libcrypto.a uses dlopen, getaddrinfo and
# gethostbyname, which a static glibc can serve only with the shared
# libraries of its own version: they belong to OpenSSL's module loading
# and socket code, which SHA-256 (all we use) never calls. The one way in,
# a configuration file that loads provider modules, is closed by
# cmd/staticOpenssl.cpp.
#
# Include this file before the project's find_package and
# pkg_check_modules calls, and call mw_static_add_private_deps() after them.

if(MW_SANITIZE OR MW_FUZZ)
  message(FATAL_ERROR "MW_STATIC cannot be combined with sanitizers or fuzzing")
endif()

set(MW_SIMDJSON_SOURCE_DIR "" CACHE PATH
  "Folder holding simdjson's amalgamated simdjson.cpp and simdjson.h (MW_STATIC builds)")
if(NOT EXISTS "${MW_SIMDJSON_SOURCE_DIR}/simdjson.cpp"
   OR NOT EXISTS "${MW_SIMDJSON_SOURCE_DIR}/simdjson.h")
  message(FATAL_ERROR
    "MW_STATIC needs simdjson's amalgamated sources: set MW_SIMDJSON_SOURCE_DIR "
    "to a folder with simdjson.cpp and simdjson.h (scripts/release.sh fetches "
    "them), got '${MW_SIMDJSON_SOURCE_DIR}'")
endif()

set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(OPENSSL_USE_STATIC_LIBS TRUE)
add_link_options(-static)

# simdjson as its own CMake build defines it for a threaded build (Debian's
# library is built that way too, and the loader uses parse_many).
add_library(mw_simdjson STATIC ${MW_SIMDJSON_SOURCE_DIR}/simdjson.cpp)
target_include_directories(mw_simdjson SYSTEM PUBLIC ${MW_SIMDJSON_SOURCE_DIR})
target_compile_definitions(mw_simdjson PUBLIC SIMDJSON_THREADS_ENABLED=1)
# Third-party code: our warning flags are not its concern.
target_compile_options(mw_simdjson PRIVATE -w)
target_link_libraries(mw_simdjson PUBLIC Threads::Threads)
add_library(simdjson::simdjson ALIAS mw_simdjson)

# The private dependencies that a shared library records itself but a
# static archive leaves to whoever links it: threads for all, and for
# gperftools the libunwind its stack traces use (which reads compressed
# debug sections with liblzma). libunwind.a also defines the _Unwind_*
# functions of C++ exceptions, as libgcc_eh.a does, which gcc links last
# under -static: naming gcc_eh before it has the exception calls resolved
# by gcc's own unwinder, so libunwind.a gives only its _ULx86_64_* stack
# walker and the two never both define one symbol.
function(mw_static_add_private_deps)
  find_library(MW_UNWIND_STATIC unwind REQUIRED)
  find_library(MW_LZMA_STATIC lzma REQUIRED)
  foreach(target PkgConfig::PROFILER PkgConfig::TCMALLOC)
    set_property(TARGET ${target} APPEND PROPERTY
      INTERFACE_LINK_LIBRARIES gcc_eh ${MW_UNWIND_STATIC} ${MW_LZMA_STATIC})
  endforeach()
  foreach(target PkgConfig::PROFILER PkgConfig::TCMALLOC PkgConfig::UTF8PROC)
    set_property(TARGET ${target} APPEND PROPERTY
      INTERFACE_LINK_LIBRARIES Threads::Threads)
  endforeach()
endfunction()
