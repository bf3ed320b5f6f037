# A plain program, not a Google Benchmark: its time is compared with go
# list's by bench/loader_vs_golist.sh.
add_executable(loaderBench ${CMAKE_CURRENT_LIST_DIR}/loaderBench.cpp)
target_link_libraries(loaderBench PRIVATE mw_loader)
