# `cmake --install` puts the program, the clips and pictures it made at build time, a desktop
# entry and its icon under the prefix; the installed program finds its assets in
# <prefix>/share/xray-scanner. `cpack -G DEB` makes a Debian package of the same files whose
# dependencies are the runtime packages of the libraries it links (dpkg-shlibdeps) and the data
# packages it reads (fonts, icon theme).
if(NOT TARGET xray)
  return()
endif()
set(CMAKE_INSTALL_DOCDIR share/doc/xray-scanner)
include(GNUInstallDirs)

install(TARGETS xray RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/audio/ DESTINATION ${CMAKE_INSTALL_DATADIR}/xray-scanner/audio
        FILES_MATCHING PATTERN "*.wav")
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/pictures/ DESTINATION ${CMAKE_INSTALL_DATADIR}/xray-scanner/pictures
        FILES_MATCHING PATTERN "*.png")
# The desktop entry, the icon at every size of the theme layout and the software-centre listing
# share one name, the app id.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${QZ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${QZ_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor FILES_MATCHING PATTERN "*.png")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${QZ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# What a Debian package carries beside the program: the copyright, the changelog and the manual
# page, the last two compressed without a time stamp so that builds repeat.
set(QZ_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${QZ_PACKAGING_OUT})
foreach(doc changelog xray.1)
  add_custom_command(
    OUTPUT ${QZ_PACKAGING_OUT}/${doc}.gz
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/packaging/${doc} ${QZ_PACKAGING_OUT}/${doc}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${doc}
    VERBATIM)
endforeach()
add_custom_target(qz_packaging_docs ALL DEPENDS ${QZ_PACKAGING_OUT}/changelog.gz ${QZ_PACKAGING_OUT}/xray.1.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${QZ_PACKAGING_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME changelog.gz)
install(FILES ${QZ_PACKAGING_OUT}/xray.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME "xray-scanner")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prank X-ray camera: point, scan, save or share")
# Lines of the long description, each under 80 characters as Debian's tools want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "X-ray Scanner shows the live camera picture in grey. A scan freezes the"
  "picture, gives it the blue glow of an X-ray and lays the bones of the chosen"
  "item over it (a hand, a foot, a skull, a chest, a phone or a bag). The result"
  "is saved to an album of the Pictures folder or shared. It is a prank: nothing"
  "is really seen through."
  "."
  "It runs with a webcam, a still picture or a built-in demo camera, in a window"
  "of any shape or headless, and shows ads from an offline sandbox: nothing"
  "leaves the computer.")
set(CPACK_PACKAGE_CONTACT "X-ray Scanner developers <xray-scanner@example.com>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://xray-scanner-app.storage.example/")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "xray-scanner")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, adwaita-icon-theme")
include(CPack)
