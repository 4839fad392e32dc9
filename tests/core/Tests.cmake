# The core: the maps of the offered modes, the current mode, and the settings written at shutdown.
tesk_add_gtest(core_registry_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/CoreRegistryTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/EditHistoryTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SurfaceTrafficTests.cpp
    LIBS tesk::core tesk_test_core)

# The live surface: touch to select, ports that come and go, the monitor's record.
tesk_add_gtest(surface_connection_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/SurfaceConnectionTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SurfaceStateTests.cpp
    LIBS tesk::core tesk_test_core)

# What a map is for loading and restoring alike, and the settings file as the core keeps it.
tesk_add_gtest(settings_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/SavedMapsTests.cpp
        $<$<NOT:$<PLATFORM_ID:Windows>>:${CMAKE_CURRENT_LIST_DIR}/SettingsTests.cpp>
    LIBS tesk::core tesk_test_core)
