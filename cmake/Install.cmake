# What `cmake --install` puts in place on Linux, and the Debian package made of it
# (`cmake --build build --target package`): the two programs, the desktop entry, the icons, the
# .tesk file type, the software centre's description, the manual pages and Tab completion for
# tesk. Every destination is relative to the prefix, so the same rules serve /usr (the package),
# /usr/local and ~/.local.

include(GNUInstallDirs)

set(TESK_PACKAGE_NAME kelvopro-tesk)
set(TESK_PACKAGE_MAINTAINER "Norvik Sound <support@norviksound.com>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")

# The release's moment (seconds since 1970, UTC), written as a date into the software centre's
# release list and the manual pages, and into the package's changelog: one number, so that they
# agree, and fixed, so that rebuilding gives the same files. CMake's TIMESTAMP reads it from
# SOURCE_DATE_EPOCH.
set(TESK_RELEASE_EPOCH 1797163200)  # 2026-12-13 12:00 UTC
set(previous_source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${TESK_RELEASE_EPOCH})
string(TIMESTAMP TESK_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP TESK_RELEASE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${previous_source_date_epoch}")

set(tesk_linux_sources ${PROJECT_SOURCE_DIR}/resources/linux)
set(tesk_icon_sources ${PROJECT_SOURCE_DIR}/resources/icons)
set(tesk_linux_generated ${PROJECT_BINARY_DIR}/linux)
set(tesk_docdir ${CMAKE_INSTALL_DATADIR}/doc/${TESK_PACKAGE_NAME})

# Folders made by the install are 0755 (the umask permitting; see the package's below).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS KelvoProX tesk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${tesk_linux_sources}/com.norviksound.KelvoProX.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${tesk_linux_sources}/com.norviksound.KelvoProX.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

configure_file(${tesk_linux_sources}/com.norviksound.KelvoProX.metainfo.xml.in
               ${tesk_linux_generated}/com.norviksound.KelvoProX.metainfo.xml @ONLY)
install(FILES ${tesk_linux_generated}/com.norviksound.KelvoProX.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The PNGs are rendered from the SVGs by scripts/make-icons.sh and kept in the theme's layout.
install(DIRECTORY ${tesk_icon_sources}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "*.png")
install(FILES ${tesk_icon_sources}/com.norviksound.KelvoProX.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${tesk_icon_sources}/application-x-kelvopro-tesk.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)

install(FILES ${tesk_linux_sources}/tesk.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tesk)

# Manual pages and the changelog go in gzipped, as Debian keeps them; -n leaves out the name and
# time, so the bytes depend on the text alone.
set(tesk_gzipped)
foreach(page tesk.1 KelvoProX.1 changelog)
    configure_file(${tesk_linux_sources}/${page}.in ${tesk_linux_generated}/${page} @ONLY)
    add_custom_command(
        OUTPUT ${tesk_linux_generated}/${page}.gz
        COMMAND gzip -9nkf ${page}
        DEPENDS ${tesk_linux_generated}/${page}
        WORKING_DIRECTORY ${tesk_linux_generated}
        COMMENT "Compressing ${page}"
        VERBATIM)
    list(APPEND tesk_gzipped ${tesk_linux_generated}/${page}.gz)
endforeach()
add_custom_target(tesk_gzipped_docs ALL DEPENDS ${tesk_gzipped})

install(FILES ${tesk_linux_generated}/tesk.1.gz ${tesk_linux_generated}/KelvoProX.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${tesk_linux_sources}/copyright ${tesk_linux_generated}/changelog.gz
        DESTINATION ${tesk_docdir})

# --- The Debian package -------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TESK_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Norvik Sound")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TESK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# CMake makes the folders it creates while staging with the builder's umask applied (0700 under
# umask 077), and dpkg would install them so. Before the package is made, every folder of the
# staging tree is set to 0755.
set(tesk_package_modes ${PROJECT_BINARY_DIR}/PackageFolderModes.cmake)
file(WRITE ${tesk_package_modes} [=[
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry IN LISTS folders)
    if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
        file(CHMOD "${entry}" DIRECTORY_PERMISSIONS
             OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${tesk_package_modes})

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for KelvoPro X and XS DAW control surfaces")
set(CPACK_PACKAGE_DESCRIPTION [=[
KelvoPro X/XS Tesk edits the MIDI maps of the KelvoPro X and KelvoPro XS
USB control surfaces: pick a control mode (MCP, Logic, HUI or User Defined),
click a control in the picture of the surface to see the message it sends,
remap the controls of the User Defined mode, save and load .tesk map files
and send a map to the surface. It follows the surface as it is played, shows
every MIDI message in a monitor, and upgrades the firmware of the maker's
MIDI products from its catalogue server or from a file.

The package also holds tesk, a command-line tool for scripts that shows,
compares, prints, sends and draws maps, watches a surface and upgrades or
recovers firmware.]=])

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.norviksound.com/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# The libraries the programs link come from dpkg-shlibdeps. The framework opens the X11
# libraries itself at run time, and the programs open the HTTPS library at their first request
# to the firmware server, where dpkg-shlibdeps cannot see them: neither can do without libX11,
# libXext and libcurl3-gnutls, and the others make the cursor, several screens and fonts work better.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libcurl3-gnutls")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libxcursor1, libxinerama1, libxrandr2, libxrender1, fonts-dejavu-core")

include(CPack)
