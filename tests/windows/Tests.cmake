# The Windows programs under Wine, checked against the Linux programs of the same sources
# (TESK_LINUX_BUILD, default ./build) and installed by the installer. Registered in the Windows
# build only (scripts/build-windows.sh); scripts/run-tests.sh runs them after the Linux tests.
set(TESK_LINUX_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH "The Linux build the Windows programs are compared with")
set(windows_test_dir ${CMAKE_CURRENT_LIST_DIR})
set(wine_run ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)

add_test(NAME windows_tool_matches_linux
         COMMAND python3 ${windows_test_dir}/test_tool_matches_linux.py
                 --tesk-linux ${TESK_LINUX_BUILD}/bin/tesk --tesk-windows $<TARGET_FILE:tesk> --wine ${wine_run})
set_tests_properties(windows_tool_matches_linux PROPERTIES TIMEOUT 600 LABELS windows)

add_test(NAME windows_installer
         COMMAND python3 ${windows_test_dir}/test_installer.py --installer ${TESK_INSTALLER_FILE}
                 --wine ${wine_run} --version "${TESK_APPLICATION_NAME} V${PROJECT_VERSION} (build ${TESK_BUILD})")
set_tests_properties(windows_installer PROPERTIES TIMEOUT 600 LABELS windows)

add_test(NAME windows_editor_sends_like_linux
         COMMAND python3 ${windows_test_dir}/test_editor_sends_like_linux.py
                 --tesk-linux ${TESK_LINUX_BUILD}/bin/tesk --app-linux ${TESK_LINUX_BUILD}/bin/KelvoProX
                 --app-windows $<TARGET_FILE:KelvoProX> --wine ${wine_run})
set_tests_properties(windows_editor_sends_like_linux PROPERTIES TIMEOUT 600 LABELS windows)
