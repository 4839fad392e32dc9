add_executable(transfer_bench ${CMAKE_CURRENT_LIST_DIR}/transfer_bench.cpp)
target_link_libraries(transfer_bench PRIVATE tesk::core tesk::simulator tesk::warnings)

add_custom_target(bench_transfer
    COMMAND transfer_bench
    DEPENDS transfer_bench
    USES_TERMINAL
    COMMENT "Map transfer against its 520 ms floor")
