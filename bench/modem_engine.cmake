# Modem engine benchmark: dispatcher cycle time and send throughput.
add_executable(modem_engine_bench ${CMAKE_CURRENT_LIST_DIR}/modem_engine_bench.cpp)
target_link_libraries(modem_engine_bench PRIVATE kiz kespon modemsim_core)
target_compile_definitions(modem_engine_bench PRIVATE TAVO_BENCH_HOME="${CMAKE_BINARY_DIR}/bench-home")
