add_executable(analyzersBench ${CMAKE_CURRENT_LIST_DIR}/analyzersBench.cpp)
target_link_libraries(analyzersBench PRIVATE mw_relationsCheck mw_nullSafetyCheck
  benchmark::benchmark benchmark::benchmark_main)
