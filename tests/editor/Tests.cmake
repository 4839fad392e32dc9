# The editor's widgets, surface picture, panel and dialogs, built and clicked without a display.
tesk_add_gtest(editor_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/AssignmentTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SurfaceTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ContentComponentTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DeviceSelectTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LookTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MonitorTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FaceTests.cpp
    LIBS tesk::editor tesk_test_core)

# Snapshots of the panel are kept for people to look at.
target_compile_definitions(editor_tests PRIVATE TESK_ARTEFACT_DIR="${CMAKE_BINARY_DIR}/artefacts")
