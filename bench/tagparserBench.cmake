add_executable(tagparserBench ${CMAKE_CURRENT_LIST_DIR}/tagparserBench.cpp)
target_link_libraries(tagparserBench PRIVATE mw_tagparser benchmark::benchmark
  benchmark::benchmark_main)
