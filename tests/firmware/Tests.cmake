# The firmware upgrader: products, loader protocol and upload, catalogue service, upgrade steps.
set(firmware_test_dir ${CMAKE_CURRENT_LIST_DIR})

tesk_add_gtest(firmware_tests
    SOURCES
        ${firmware_test_dir}/ProductTests.cpp
        ${firmware_test_dir}/ProtocolTests.cpp
        ${firmware_test_dir}/SimulatedLoaderTests.cpp
        ${firmware_test_dir}/UploadTests.cpp
        ${firmware_test_dir}/SessionTests.cpp
    LIBS norvik_firmware)
target_include_directories(firmware_tests PRIVATE ${firmware_test_dir})
