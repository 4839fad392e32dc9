# The editor's mode switch and full repaint against one frame (16 ms).
add_executable(editor_bench ${CMAKE_CURRENT_LIST_DIR}/EditorBench.cpp)
target_link_libraries(editor_bench PRIVATE tesk::editor tesk::simulator tesk::warnings)

add_custom_target(bench_editor
    COMMAND editor_bench
    DEPENDS editor_bench
    USES_TERMINAL
    COMMENT "Editor mode switch and repaint against one frame")
