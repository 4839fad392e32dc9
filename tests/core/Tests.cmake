# The core: the maps of the offered modes, the current mode, and the settings written at shutdown.
tesk_add_gtest(core_registry_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/CoreRegistryTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/EditHistoryTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SavedMapsTests.cpp
    LIBS tesk::core tesk_test_process_state)
