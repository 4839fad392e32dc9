add_custom_target(bench_startup
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/startup.py --app $<TARGET_FILE:KelvoProX>
    DEPENDS KelvoProX
    USES_TERMINAL
    COMMENT "Editor start-up and peak memory")
