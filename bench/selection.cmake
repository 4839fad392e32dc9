# Touch to select: from the surface's message to the painted selection, against 30 ms.
add_executable(selection_bench ${CMAKE_CURRENT_LIST_DIR}/SelectionBench.cpp)
find_package(X11 REQUIRED)
target_link_libraries(selection_bench PRIVATE tesk::editor tesk::simulator X11::X11 tesk::warnings)

add_custom_target(bench_selection
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" $<TARGET_FILE:selection_bench>
    DEPENDS selection_bench
    USES_TERMINAL
    COMMENT "Touch to select against 30 ms")
