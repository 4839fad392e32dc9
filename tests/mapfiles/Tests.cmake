tesk_add_gtest(mapfile_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MapFileTests.cpp
    LIBS tesk::core tesk_test_core)
