# End-to-end tests: the real programs, under virtual displays where they need one.
# Screenshots and logs go to ${CMAKE_BINARY_DIR}/artefacts.
set(TESK_E2E_ENV "TESK_ARTEFACTS=${CMAKE_BINARY_DIR}/artefacts")

add_test(NAME e2e_app COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_app.py --app $<TARGET_FILE:KelvoProX> --tesk $<TARGET_FILE:tesk>)
set_tests_properties(e2e_app PROPERTIES TIMEOUT 180 LABELS e2e ENVIRONMENT "${TESK_E2E_ENV}")

add_test(NAME e2e_editor COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_editor.py --app $<TARGET_FILE:KelvoProX>)
set_tests_properties(e2e_editor PROPERTIES TIMEOUT 240 LABELS e2e ENVIRONMENT "${TESK_E2E_ENV}")

add_test(NAME e2e_hostile_input
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_hostile_input.py --tesk $<TARGET_FILE:tesk> --app $<TARGET_FILE:KelvoProX>)
set_tests_properties(e2e_hostile_input PROPERTIES TIMEOUT 180 LABELS e2e)

add_test(NAME e2e_daily_use
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_daily_use.py --app $<TARGET_FILE:KelvoProX> --tesk $<TARGET_FILE:tesk>)
set_tests_properties(e2e_daily_use PROPERTIES TIMEOUT 240 LABELS e2e ENVIRONMENT "${TESK_E2E_ENV}")

add_test(NAME e2e_live_surface
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_live_surface.py --app $<TARGET_FILE:KelvoProX> --tesk $<TARGET_FILE:tesk>)
set_tests_properties(e2e_live_surface PROPERTIES TIMEOUT 240 LABELS e2e ENVIRONMENT "${TESK_E2E_ENV}")

add_test(NAME e2e_export_picture
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_export_picture.py --app $<TARGET_FILE:KelvoProX> --tesk $<TARGET_FILE:tesk>)
set_tests_properties(e2e_export_picture PROPERTIES TIMEOUT 180 LABELS e2e ENVIRONMENT "${TESK_E2E_ENV}")

# One map, one transfer: a User Defined edit sent the same before and after R on another mode's
# map, and after a restart.
add_test(NAME e2e_one_map_one_transfer
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_one_map_one_transfer.py --app $<TARGET_FILE:KelvoProX>)
set_tests_properties(e2e_one_map_one_transfer PROPERTIES TIMEOUT 240 LABELS e2e ENVIRONMENT "${TESK_E2E_ENV}")

# The editor's face: alerts closed with Return, the status badge in each state of the surface,
# Tab through every list and button, zoom.
add_test(NAME e2e_editor_face
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_editor_face.py --app $<TARGET_FILE:KelvoProX>)
set_tests_properties(e2e_editor_face PROPERTIES TIMEOUT 300 LABELS e2e ENVIRONMENT "${TESK_E2E_ENV}")

# A failing end-to-end test keeps a screenshot and every program's output.
add_test(NAME e2e_failure_evidence COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_failure_evidence.py)
set_tests_properties(e2e_failure_evidence PROPERTIES TIMEOUT 120 LABELS e2e)
