# A developer's program that opens the firmware wizard on its own, and the wizard's end-to-end
# test: the real window under Xvfb, driven with xdotool through all five steps.
add_executable(wizard_demo ${CMAKE_CURRENT_LIST_DIR}/WizardDemo.cpp)
target_link_libraries(wizard_demo PRIVATE tesk::firmware_ui tesk::simulator tesk::warnings)
set_target_properties(wizard_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME firmware_wizard_xvfb
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/wizard_e2e.py
                 --demo $<TARGET_FILE:wizard_demo>)
set_tests_properties(firmware_wizard_xvfb PROPERTIES TIMEOUT 300 LABELS e2e
                     ENVIRONMENT "TESK_ARTEFACTS=${CMAKE_BINARY_DIR}/artefacts")

# The same in online mode, against an HTTPS catalogue server on 127.0.0.1.
add_test(NAME firmware_wizard_online_xvfb
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/wizard_online_e2e.py --demo $<TARGET_FILE:wizard_demo>)
set_tests_properties(firmware_wizard_online_xvfb PROPERTIES TIMEOUT 300 LABELS e2e
                     ENVIRONMENT "TESK_ARTEFACTS=${CMAKE_BINARY_DIR}/artefacts")

# A device waiting in its firmware loader, recovered from the wizard as it opens; then the same
# with the first upload broken off at a silent block and sent again with Try again.
add_test(NAME firmware_wizard_recovery_xvfb
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/wizard_recovery_e2e.py --demo $<TARGET_FILE:wizard_demo>)
add_test(NAME firmware_wizard_try_again_xvfb
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/wizard_recovery_e2e.py --demo $<TARGET_FILE:wizard_demo>
                 --silent-block 1)
set_tests_properties(firmware_wizard_recovery_xvfb firmware_wizard_try_again_xvfb PROPERTIES TIMEOUT 300 LABELS e2e
                     ENVIRONMENT "TESK_ARTEFACTS=${CMAKE_BINARY_DIR}/artefacts")

# The wizard's questions stay above it and keep the input on a display without a window manager.
add_test(NAME firmware_wizard_modal_xvfb
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/wizard_modal_e2e.py --demo $<TARGET_FILE:wizard_demo>)
set_tests_properties(firmware_wizard_modal_xvfb PROPERTIES TIMEOUT 300 LABELS e2e
                     ENVIRONMENT "TESK_ARTEFACTS=${CMAKE_BINARY_DIR}/artefacts")
