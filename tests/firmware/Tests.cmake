# The firmware upgrader: products, loader protocol and upload, catalogue service, upgrade steps.
set(firmware_test_dir ${CMAKE_CURRENT_LIST_DIR})

tesk_add_gtest(firmware_tests
    SOURCES
        ${firmware_test_dir}/ProductTests.cpp
        ${firmware_test_dir}/ProtocolTests.cpp
        ${firmware_test_dir}/SimulatedLoaderTests.cpp
        ${firmware_test_dir}/UploadTests.cpp
        ${firmware_test_dir}/SessionTests.cpp
        ${firmware_test_dir}/UpgradeStateTests.cpp
    LIBS tesk::firmware tesk_test_core)

# The catalogue against a real HTTPS server: a program of its own, run by the harness that
# starts the server and lets the program trust the run's own certificate authority.
add_executable(firmware_server_tests ${firmware_test_dir}/CatalogueServerTests.cpp)
target_link_libraries(firmware_server_tests PRIVATE tesk_test_support tesk::firmware tesk::simulator tesk::warnings)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME firmware_catalogue_https
         COMMAND ${Python3_EXECUTABLE} ${firmware_test_dir}/catalogue_e2e.py
                 --tests $<TARGET_FILE:firmware_server_tests> --tesk $<TARGET_FILE:tesk>)
set_tests_properties(firmware_catalogue_https PROPERTIES TIMEOUT 400 LABELS e2e)

# The tesk tool upgrading the simulated device from a file, checked through the device's log.
add_test(NAME firmware_tool_upgrade
         COMMAND ${Python3_EXECUTABLE} ${firmware_test_dir}/tool_upgrade_e2e.py $<TARGET_FILE:tesk>)
set_tests_properties(firmware_tool_upgrade PROPERTIES TIMEOUT 300 LABELS e2e)

# The wizard's components, built and clicked without a display.
tesk_add_gtest(firmware_wizard_tests
    SOURCES ${firmware_test_dir}/WizardTests.cpp
    LIBS tesk::firmware_ui tesk_test_core)

# The tesk tool recovering the simulated device from its firmware loader, and its refusals.
add_test(NAME firmware_tool_recover
         COMMAND ${Python3_EXECUTABLE} ${firmware_test_dir}/tool_recover_e2e.py $<TARGET_FILE:tesk>)
set_tests_properties(firmware_tool_recover PROPERTIES TIMEOUT 300 LABELS e2e)

# The tool against a catalogue server on 127.0.0.1 over plain HTTP (no certificate, no root):
# catalogue text on the terminal, checksums that are no checksums, downloads ended by signals.
add_test(NAME firmware_tool_loopback
         COMMAND ${Python3_EXECUTABLE} ${firmware_test_dir}/tool_loopback_e2e.py $<TARGET_FILE:tesk>)
set_tests_properties(firmware_tool_loopback PROPERTIES TIMEOUT 300 LABELS e2e)
