# Installing the game (cmake --install build --prefix DIR) and packaging it
# (cpack -G DEB). The program finds out that it runs installed from this very
# layout, bin/tarrik beside share/tarrik, so the folder names are fixed here
# rather than taken from GNUInstallDirs, which a packager could change.

# Installing and packaging take the program as built and build nothing
# else: cpack would otherwise build every test and benchmark first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS tarrik RUNTIME DESTINATION bin)
install(FILES assets/help/box.html DESTINATION share/tarrik)
install(FILES assets/desktop/tarrik.desktop DESTINATION share/applications)
install(FILES assets/desktop/org.tarrik.Tarrik.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES assets/icons/hicolor/${size}x${size}/apps/tarrik.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarrik)
set(CPACK_PACKAGE_VENDOR "Tarrik")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "push-the-boxes puzzle game")
set(CPACK_PACKAGE_DESCRIPTION "Walk the man over a walled grid and push every box onto a goal. \
100 built-in levels, a level editor, recordings, picture and sound schemes. \
All texts in the game are Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarrik developers <tarrik@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links give their packages (dpkg-shlibdeps);
# without a Chinese font every caption shows as boxes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk")
# Qt's own dialog buttons in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
