# Helpers that keep the per-module CMakeLists short.

# mw_add_module(<dir> DEPS ...)
# One static library per module, named mw_<dir>, made of every .cpp file of
# the module's folder. The include root is the repository root, so headers
# are included as "<dir>/<file>.h"; a module sees only the headers of the
# modules it links.
function(mw_add_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(mw_${name} STATIC ${sources})
    target_include_directories(mw_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(mw_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(mw_${name} INTERFACE)
    target_include_directories(mw_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(mw_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# mw_add_gtest(<name> SOURCES ... DEPS ... [LABELS ...])
# One GoogleTest executable; every case becomes a CTest test. MW_SOURCE_DIR
# in the tests' environment (and the macros MW_SOURCE_DIR_DEFAULT and
# MW_BINARY_DIR_DEFAULT) name the repository root and the build folder.
function(mw_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  # The paths are compiled in as well: gtest_discover_tests cannot carry a
  # list-valued ENVIRONMENT, so only MW_SOURCE_DIR goes through it.
  target_compile_definitions(${name} PRIVATE
    MW_SOURCE_DIR_DEFAULT="${PROJECT_SOURCE_DIR}" MW_BINARY_DIR_DEFAULT="${PROJECT_BINARY_DIR}")
  set(props ENVIRONMENT "MW_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# mw_add_module_tests(<module> [DEPS ...])
# The test executable mw_<module>_tests from every *Test.cpp file of the
# current folder; then every *.cmake file of the folder is included, for
# extra test programs (slow or concurrency-labelled ones, golden runs).
function(mw_add_module_tests module)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  if(sources)
    mw_add_gtest(mw_${module}_tests SOURCES ${sources} DEPS mw_${module} ${ARG_DEPS})
  endif()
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

# mw_check_unbuilt_sources(<folder>)
# Fails the configuration when a .cpp file under <folder> (relative to the
# repository root) is a source of no target of the project. Call it once
# every target is defined (deferred to the end of the top folder).
function(mw_check_unbuilt_sources folder)
  set(built "")
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      if(NOT sources)
        continue()
      endif()
      foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
        list(APPEND built ${source})
      endforeach()
    endforeach()
  endwhile()
  file(GLOB_RECURSE present CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  set(unbuilt "")
  foreach(source ${present})
    if(NOT source IN_LIST built)
      list(APPEND unbuilt ${source})
    endif()
  endforeach()
  if(unbuilt)
    list(JOIN unbuilt "\n  " text)
    message(FATAL_ERROR "test sources that no target builds (give their "
      "folder a CMakeLists.txt that builds them):\n  ${text}")
  endif()
endfunction()
