# The MIDI monitor under 10 000 messages a second: all taken, none lost, the message thread's
# longest frame against 16 ms, and the memory it takes.
add_executable(monitor_bench ${CMAKE_CURRENT_LIST_DIR}/MonitorBench.cpp)
target_link_libraries(monitor_bench PRIVATE tesk::editor tesk::simulator tesk::warnings)

add_custom_target(bench_monitor
    COMMAND monitor_bench
    DEPENDS monitor_bench
    USES_TERMINAL
    COMMENT "MIDI monitor at 10 000 messages a second against one frame")
