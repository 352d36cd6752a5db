# Installing Velmora like any desktop program, and the Debian package made from that install.
#
#   cmake --install build [--prefix DIR]   the program and its shipped files (InstallProgram.cmake),
#                                          menu entry, icon, metainfo
#   cd build && cpack                      velmora_<version>_amd64.deb

install(FILES ${CMAKE_SOURCE_DIR}/packaging/velmora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${VELMORA_APP_ID}.desktop)
configure_file(${CMAKE_SOURCE_DIR}/packaging/velmora.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/velmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/velmora-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velmora.png)
endforeach()

# Debian wants the copyright, a compressed changelog and a compressed manual page.
set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${packaging_dir}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/velmora.1 ${packaging_dir}/velmora.1 COPYONLY)
add_custom_command(OUTPUT ${packaging_dir}/changelog.gz ${packaging_dir}/velmora.1.gz
  COMMAND gzip -9 -n -f -k ${packaging_dir}/changelog ${packaging_dir}/velmora.1
  DEPENDS ${packaging_dir}/changelog ${packaging_dir}/velmora.1)
add_custom_target(packaging_docs ALL DEPENDS ${packaging_dir}/changelog.gz ${packaging_dir}/velmora.1.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${packaging_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)
install(FILES ${packaging_dir}/velmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT ${VELMORA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "end-of-term comments for a homeroom teacher's class")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora helps a homeroom teacher write the end-of-term comment for every
student of a class. It keeps the class roster and one comment per student,
offers eight editable sentence libraries, and can compose a fresh comment for
the whole class from groups of students that the teacher marks. Every
keystroke is stored at once.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows name their faces (宋体, 黑体, 楷体); these packages hold the faces they fall back to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-arphic-ukai, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
