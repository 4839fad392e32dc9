add_test(NAME cli_map_commands
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_tesk_maps.py --tesk $<TARGET_FILE:tesk>)
set_tests_properties(cli_map_commands PROPERTIES TIMEOUT 120 LABELS e2e)

# show --json and diff, checked against the .tesk files they read.
add_test(NAME cli_map_json_diff
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_tesk_json.py --tesk $<TARGET_FILE:tesk>)
set_tests_properties(cli_map_json_diff PROPERTIES TIMEOUT 120 LABELS e2e)

# The tool's progress display, built from its source file alone.
tesk_add_gtest(cli_tests
    SOURCES
        ${PROJECT_SOURCE_DIR}/cli/UpgradeProgress.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UpgradeProgressTests.cpp
    LIBS tesk::juce)

# render: the printable picture of a map as PNG and SVG, without a display.
add_test(NAME cli_render
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_tesk_render.py --tesk $<TARGET_FILE:tesk>)
set_tests_properties(cli_render PROPERTIES TIMEOUT 180 LABELS e2e)

# The tool at the edges of the system: a disk that fills up, files it must not replace,
# numbers that are not whole or in range, and outside text on the terminal.
add_test(NAME cli_edges
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_tesk_edges.py --tesk $<TARGET_FILE:tesk>)
set_tests_properties(cli_edges PROPERTIES TIMEOUT 180 LABELS e2e)
