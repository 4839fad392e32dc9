tesk_add_gtest(transfer_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransferTests.cpp
    LIBS tesk_core)
