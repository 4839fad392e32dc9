# The editor left alone under a virtual display: wakeups a second of every thread and its share
# of a core, with the simulated surface and with the system's MIDI.
add_custom_target(bench_idle
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/idle.py --app $<TARGET_FILE:KelvoProX>
    DEPENDS KelvoProX
    USES_TERMINAL
    COMMENT "Editor at rest: wakeups and CPU share against the goals")
