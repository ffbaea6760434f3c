# `cmake --install` puts the program, the clips and pictures it made at build time, a desktop
# entry and its icon under the prefix; the installed program finds its assets in
# <prefix>/share/xray-scanner. `cpack -G DEB` makes a Debian package of the same files whose
# dependencies are the runtime packages of the libraries it links (dpkg-shlibdeps) and the data
# packages it reads (fonts, icon theme).
if(NOT TARGET xray)
  return()
endif()
include(GNUInstallDirs)

install(TARGETS xray RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/audio/ DESTINATION ${CMAKE_INSTALL_DATADIR}/xray-scanner/audio
        FILES_MATCHING PATTERN "*.wav")
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/pictures/ DESTINATION ${CMAKE_INSTALL_DATADIR}/xray-scanner/pictures
        FILES_MATCHING PATTERN "*.png" PATTERN "xray-scanner.png" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/xray-scanner.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/assets/pictures/xray-scanner.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_PACKAGE_NAME "xray-scanner")
set(CPACK_PACKAGE_VERSION "1.0.0")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Prank X-ray camera: point, scan, save or share")
set(CPACK_PACKAGE_CONTACT "X-ray scanner maintainers <maintainers@localhost>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "xray-scanner")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, adwaita-icon-theme")
include(CPack)
