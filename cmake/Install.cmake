# What `cmake --install` puts in place, and the Debian package made from it (cpack -G DEB).
#
# Layout (GNU install directories, so that -DCMAKE_INSTALL_BINDIR=games
# -DCMAKE_INSTALL_DATADIR=share/games gives Debian's games layout):
#   BINDIR/tidyrooms                         the game
#   DATADIR/tidyrooms/                       rooms, art, sounds, icon, java/tidyrooms-host.jar
#   DATAROOTDIR/applications/ID.desktop      desktop entry
#   DATAROOTDIR/icons/hicolor/scalable/apps/ID.svg
#   DATAROOTDIR/icons/hicolor/NxN/apps/ID.png  N = 48, 64, 128, 256 (rendered from the SVG)
#   DATAROOTDIR/metainfo/ID.metainfo.xml     AppStream
#   MANDIR/man6/tidyrooms.6.gz
#   DATAROOTDIR/doc/tidyrooms/               copyright, changelog.gz

set(TR_APP_ID io.github.tidyrooms.TidyRooms)

install(TARGETS tidyrooms RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TR_PACKAGE)
  # Stripped as Debian's own packaging tools strip: symbols, and the compiler's notes a player's
  # program does not need.
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --strip-unneeded --remove-section=.comment --remove-section=.note
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tidyrooms\" COMMAND_ERROR_IS_FATAL ANY)")
endif()
install(DIRECTORY assets/rooms assets/art DESTINATION ${TR_DATA_SUBDIR})
install(FILES ${TR_CATALOGS} DESTINATION ${TR_DATA_SUBDIR}/locale)
install(FILES ${TR_FONTS} DESTINATION ${TR_DATA_SUBDIR}/fonts)
# The bundled font's own notice and licence, as its Debian package has them.
install(FILES ${TR_CJK_FONT_COPYRIGHT} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tidyrooms RENAME copyright.NotoSansCJK)
install(FILES assets/icon/tidyrooms.svg DESTINATION ${TR_DATA_SUBDIR}/icon)
install(FILES assets/icon/tidyrooms.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
        RENAME ${TR_APP_ID}.svg)
foreach(size IN LISTS TR_ICON_SIZES)
  install(FILES ${TR_ICON_DIR}/${size}x${size}/apps/tidyrooms.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME ${TR_APP_ID}.png)
endforeach()

set(TR_META_DIR ${CMAKE_BINARY_DIR}/meta)
set(VERSION ${PROJECT_VERSION})
set(DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/tidyrooms)
configure_file(data/${TR_APP_ID}.metainfo.xml ${TR_META_DIR}/untranslated/${TR_APP_ID}.metainfo.xml @ONLY)
# The desktop entry and the AppStream data in every language of the catalogues.
set(_tr_translated_languages ${TR_LANGUAGES})
list(REMOVE_ITEM _tr_translated_languages en)
set(_tr_po_files)
foreach(code IN LISTS _tr_translated_languages)
  list(APPEND _tr_po_files ${CMAKE_SOURCE_DIR}/po/${code}.po)
endforeach()
add_custom_command(OUTPUT ${TR_META_DIR}/${TR_APP_ID}.desktop ${TR_META_DIR}/${TR_APP_ID}.metainfo.xml
  COMMAND sh ${CMAKE_SOURCE_DIR}/tools/merge-translations desktop ${TR_MSGFMT} ${CMAKE_SOURCE_DIR}/data/${TR_APP_ID}.desktop
          ${TR_META_DIR}/${TR_APP_ID}.desktop ${CMAKE_SOURCE_DIR}/po ${_tr_translated_languages}
  COMMAND sh ${CMAKE_SOURCE_DIR}/tools/merge-translations xml ${TR_MSGFMT} ${TR_META_DIR}/untranslated/${TR_APP_ID}.metainfo.xml
          ${TR_META_DIR}/${TR_APP_ID}.metainfo.xml ${CMAKE_SOURCE_DIR}/po ${_tr_translated_languages}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/${TR_APP_ID}.desktop ${TR_META_DIR}/untranslated/${TR_APP_ID}.metainfo.xml ${_tr_po_files}
          ${CMAKE_SOURCE_DIR}/tools/merge-translations
  COMMENT "Translating the desktop entry and the AppStream data"
  VERBATIM)
add_custom_target(tr_meta_translations ALL DEPENDS ${TR_META_DIR}/${TR_APP_ID}.desktop ${TR_META_DIR}/${TR_APP_ID}.metainfo.xml)
install(FILES ${TR_META_DIR}/${TR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${TR_META_DIR}/${TR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The manual page and the changelog, compressed as Debian keeps them (no name or time in the header).
configure_file(data/tidyrooms.6 ${TR_META_DIR}/tidyrooms.6 @ONLY)
configure_file(data/changelog.in ${TR_META_DIR}/changelog @ONLY)
find_program(TR_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${TR_META_DIR}/tidyrooms.6.gz ${TR_META_DIR}/changelog.gz
  COMMAND sh -c "'${TR_GZIP}' -9nc tidyrooms.6 > tidyrooms.6.gz"
  COMMAND sh -c "'${TR_GZIP}' -9nc changelog > changelog.gz"
  WORKING_DIRECTORY ${TR_META_DIR}
  DEPENDS ${TR_META_DIR}/tidyrooms.6 ${TR_META_DIR}/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(tr_docs ALL DEPENDS ${TR_META_DIR}/tidyrooms.6.gz ${TR_META_DIR}/changelog.gz)
install(FILES ${TR_META_DIR}/tidyrooms.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES data/copyright ${TR_META_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tidyrooms)

# The Debian package. Its library dependencies come from dpkg-shlibdeps; the font the game draws its
# text with is a dependency too (found through fontconfig), not a copy inside the package. A Java
# runtime is only suggested: the game opens one for --host java alone.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tidyrooms)
set(CPACK_PACKAGE_VENDOR "The Tidy Rooms developers")
set(CPACK_PACKAGE_CONTACT "The Tidy Rooms developers <maintainers@tidyrooms.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "room-tidying puzzle game against the clock")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/tidyrooms/tidyrooms)
# The long description; CPack puts the summary above it as the synopsis.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Eight rooms are the levels: drag things back where they belong, straighten\n"
    "crooked pictures, swap broken things for whole ones, throw rubbish away and\n"
    "wipe cobwebs, dirt and stains with a duster, a brush and a sponge, all before\n"
    "the clock runs out. One free hint per room shows the tidy room for a moment;\n"
    "a guided tutorial runs in the first room.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL_mixer is opened at run time, after the first frame, so dpkg-shlibdeps cannot see it: it is
# named here, at the version the game was built against.
if(SDL2_MIXER_VERSION)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-mixer-2.0-0 (>= ${SDL2_MIXER_VERSION})")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "default-jre-headless")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
