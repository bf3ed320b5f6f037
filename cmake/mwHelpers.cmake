# Helpers that keep the per-module CMakeLists short.

# mw_add_module(<dir> SOURCES ... DEPS ...)
# One static library per module, named mw_<dir>. The include root is the
# repository root, so headers are included as "<dir>/<file>.h"; a module sees
# only the headers of the modules it links.
function(mw_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(mw_${name} STATIC ${ARG_SOURCES})
    target_include_directories(mw_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(mw_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(mw_${name} INTERFACE)
    target_include_directories(mw_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(mw_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# mw_add_gtest(<name> SOURCES ... DEPS ...)
# One GoogleTest executable; every case becomes a CTest test.
function(mw_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "MW_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# mw_add_fuzzer(<name> SOURCES ... DEPS ...)
# With MW_FUZZ a libFuzzer binary; otherwise a replay binary that runs the
# corpus in fuzz/corpus/<name>/ as a CTest test.
function(mw_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(MW_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replayMain.cpp)
    if(MW_BUILD_TESTS)
      add_test(NAME fuzz_replay_${name}
        COMMAND ${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
