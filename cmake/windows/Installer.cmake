# The Windows installer, KelvoPro-XS-Tesk-<version>-setup.exe in the build folder, made by NSIS's
# makensis from resources/windows/installer.nsi.in: `cmake --build build-windows --target installer`.
find_program(TESK_MAKENSIS makensis)
find_program(TESK_CONVERT convert)

set(TESK_INSTALLER_FILE ${PROJECT_BINARY_DIR}/KelvoPro-XS-Tesk-${PROJECT_VERSION}-setup.exe)
set(TESK_BIN_DIR ${PROJECT_BINARY_DIR}/bin)
set(installer_dir ${PROJECT_BINARY_DIR}/installer)
set(TESK_INSTALLER_ICON ${installer_dir}/KelvoProX.ico)
set(TESK_FILE_ICON ${installer_dir}/tesk-file.ico)
# Both programs and the icon, rounded up: what Windows' list of programs shows as the size.
set(TESK_INSTALLED_KB 20480)

configure_file(${PROJECT_SOURCE_DIR}/resources/windows/installer.nsi.in ${installer_dir}/installer.nsi @ONLY)

# Windows icons of the program and of a .tesk file, from the same pictures as the desktop's.
set(icon_sizes 16 32 48 256)
set(app_pngs)
set(file_pngs)
foreach(size IN LISTS icon_sizes)
    list(APPEND app_pngs ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/com.norviksound.KelvoProX.png)
    list(APPEND file_pngs ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/mimetypes/application-x-kelvopro-tesk.png)
endforeach()

add_custom_command(OUTPUT ${TESK_INSTALLER_ICON} ${TESK_FILE_ICON}
    COMMAND ${TESK_CONVERT} ${app_pngs} ${TESK_INSTALLER_ICON}
    COMMAND ${TESK_CONVERT} ${file_pngs} ${TESK_FILE_ICON}
    DEPENDS ${app_pngs} ${file_pngs}
    COMMENT "Windows icons")

add_custom_command(OUTPUT ${TESK_INSTALLER_FILE}
    COMMAND ${TESK_MAKENSIS} -V2 -NOCD ${installer_dir}/installer.nsi
    DEPENDS ${installer_dir}/installer.nsi ${TESK_INSTALLER_ICON} ${TESK_FILE_ICON} KelvoProX tesk
    WORKING_DIRECTORY ${installer_dir}
    COMMENT "Windows installer ${TESK_INSTALLER_FILE}")

add_custom_target(installer DEPENDS ${TESK_INSTALLER_FILE})
