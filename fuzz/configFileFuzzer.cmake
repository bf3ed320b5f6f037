mw_add_fuzzer(configFileFuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/configFileFuzzer.cpp
  DEPS mw_config)
