add_executable(parserBench ${CMAKE_CURRENT_LIST_DIR}/parserBench.cpp)
target_link_libraries(parserBench PRIVATE mw_gofront benchmark::benchmark)
