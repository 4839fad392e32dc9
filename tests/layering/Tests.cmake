# The layers keep to themselves: no GUI-free layer (model, platform, core, the upgrader's
# logic, the tool) includes a GUI header or a layer above it, and every include names its folder.
add_test(NAME layering COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_check_layers.py)
set_tests_properties(layering PROPERTIES TIMEOUT 60 LABELS unit)
