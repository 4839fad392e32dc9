tesk_add_gtest(transfer_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransferTests.cpp
    LIBS tesk::core tesk_test_core)
