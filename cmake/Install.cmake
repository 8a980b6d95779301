# Installs the game as a desktop application: the program in bin, its cooked data in
# share/dashbrawlers (found from the program's own place), a menu entry, icons, AppStream
# metainfo and a man page; and packs the same as a .deb.
include(GNUInstallDirs)

set(DB_APP_ID com.morvel.dashbrawlers)
set(DB_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging)
set(DB_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(DB_ICON_SIZES 16 24 32 48 64 128 256 512)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

# The icon is the brawler's head from the art, on a square page.
file(READ ${DB_ASSETS_SOURCE_DIR}/art/characters/intro/intro-tete.svg DB_ICON_SVG)
string(REGEX REPLACE "width=\"[0-9.]+\" height=\"[0-9.]+\" viewBox=\"[^\"]*\""
                     "width=\"256\" height=\"256\" viewBox=\"-3 -2.625 5.75 5.75\"" DB_ICON_SVG "${DB_ICON_SVG}")
file(WRITE ${DB_PACKAGING_OUT}/${DB_APP_ID}.svg "${DB_ICON_SVG}")

set(DB_ICON_PNGS)
foreach(size ${DB_ICON_SIZES})
  set(png ${DB_PACKAGING_OUT}/icons/${size}/${DB_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DB_PACKAGING_OUT}/icons/${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${DB_PACKAGING_OUT}/${DB_APP_ID}.svg -o ${png}
    DEPENDS ${DB_ASSETS_SOURCE_DIR}/art/characters/intro/intro-tete.svg
    VERBATIM)
  list(APPEND DB_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants man pages and the changelog compressed, reproducibly (-n: no name, no time).
add_custom_command(
  OUTPUT ${DB_PACKAGING_OUT}/dashbrawlers.6.gz
  COMMAND ${GZIP} -9n -c ${DB_PACKAGING_DIR}/dashbrawlers.6 > ${DB_PACKAGING_OUT}/dashbrawlers.6.gz
  DEPENDS ${DB_PACKAGING_DIR}/dashbrawlers.6)
add_custom_command(
  OUTPUT ${DB_PACKAGING_OUT}/changelog.gz
  COMMAND ${GZIP} -9n -c ${DB_PACKAGING_DIR}/changelog > ${DB_PACKAGING_OUT}/changelog.gz
  DEPENDS ${DB_PACKAGING_DIR}/changelog)
add_custom_target(packaging_files ALL DEPENDS ${DB_ICON_PNGS} ${DB_PACKAGING_OUT}/dashbrawlers.6.gz
                                              ${DB_PACKAGING_OUT}/changelog.gz)

install(TARGETS dashbrawlers RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Stripped whichever way it is installed: the debug build stays in the build tree.
if(CMAKE_STRIP)
  install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/dashbrawlers\")")
endif()
# The sandbox's atlas is the engine's test art and stays in the build tree.
install(DIRECTORY ${DB_COOKED_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dashbrawlers
        PATTERN sandbox EXCLUDE)
install(FILES ${DB_PACKAGING_DIR}/${DB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DB_PACKAGING_DIR}/${DB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DB_PACKAGING_OUT}/${DB_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${DB_PACKAGING_OUT}/dashbrawlers.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${DB_PACKAGING_DIR}/copyright ${DB_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dashbrawlers)

set(CPACK_PACKAGE_NAME dashbrawlers)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR Morvel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "endless side-scrolling run-and-shoot game")
set(CPACK_PACKAGE_CONTACT "Dash Brawlers developers <dashbrawlers@morvel.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small brawler runs across ever-changing stages: jump the gaps, shoot\nthe enemies on the platforms ahead, and see how far a run goes. Plays\nwith the mouse, a touch screen, the keyboard or a game pad.")
# The libraries come from the program's own links; the font is read by path from settings.json.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
