# Windows: Velmora.exe with its shipped files in one folder, as a zip to unpack and run (the portable
# layout) and as an installer with a Start-menu entry (data then in %APPDATA%\Velmora).
#
#   cd build-windows/velmora && cpack -G "ZIP;NSIS64"

set_target_properties(velmora PROPERTIES WIN32_EXECUTABLE ON OUTPUT_NAME Velmora)
# One file to carry: the C, C++ and thread runtimes are linked in.
target_link_options(velmora PRIVATE -static)

# Qt's own dialogs in Chinese: there is no system Qt to take the catalogue from.
qt_add_resources(velmora qt_translations PREFIX /velmora/translations BASE /usr/share/qt6/translations
  FILES /usr/share/qt6/translations/qtbase_zh_CN.qm)

# The program's icon, made from the same pictures as the Linux one.
set(icon ${CMAKE_BINARY_DIR}/packaging/velmora.ico)
set(icon_sizes 16 32 48 64 256)
list(TRANSFORM icon_sizes REPLACE "(.+)" "${CMAKE_SOURCE_DIR}/packaging/icons/velmora-\\1.png" OUTPUT_VARIABLE icon_pngs)
add_custom_command(OUTPUT ${icon} COMMAND icotool -c -o ${icon} ${icon_pngs} DEPENDS ${icon_pngs})
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/velmora.rc.in ${CMAKE_BINARY_DIR}/packaging/velmora.rc @ONLY)
# The icon is made in this folder while the program is built in src/, so a target carries it across.
add_custom_target(velmora_icon DEPENDS ${icon})
add_dependencies(velmora velmora_icon)
target_sources(velmora PRIVATE ${CMAKE_BINARY_DIR}/packaging/velmora.rc)

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "end-of-term comments for a homeroom teacher's class")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Velmora)
set(CPACK_PACKAGE_EXECUTABLES Velmora Velmora)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_NSIS_PACKAGE_NAME Velmora)
set(CPACK_NSIS_DISPLAY_NAME Velmora)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${icon})
set(CPACK_NSIS_MUI_UNIICON ${icon})
set(CPACK_NSIS_INSTALLED_ICON_NAME Velmora.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_URL_INFO_ABOUT ${PROJECT_HOMEPAGE_URL})
# A 64-bit Unicode installer: it runs wherever Velmora.exe runs and speaks the system's language,
# Chinese included, whatever the system's code page.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/packaging/windows/license.txt)
# The zip and the installer are named apart: velmora-<version>-win64.zip, velmora-<version>-setup.exe.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/windows/CPackNames.cmake)
include(CPack)
