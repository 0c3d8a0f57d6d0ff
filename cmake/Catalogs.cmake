# The game's texts in other languages: po/languages.tsv lists them, po/CODE.po holds each one's
# translations (gettext's format, for translators' tools), and msgfmt compiles them into
# DATADIR/tidyrooms/locale/CODE.mo, which the game reads (src/engine/core/catalog.h).
#
# po/tidyrooms.pot, the template, is made from the code: `cmake --build --preset release --target
# tr_pot` runs xgettext over src/ with the keywords Tr and TrN, and over the desktop entry and the
# AppStream data, whose translations msgfmt merges into them at build time.

file(STRINGS ${CMAKE_SOURCE_DIR}/po/languages.tsv _tr_language_lines ENCODING UTF-8 REGEX "^[^#]")
set(TR_LANGUAGES)
set(_tr_language_table "")
foreach(line IN LISTS _tr_language_lines)
  if(NOT line MATCHES "^([A-Za-z_]+)\t(.+)$")
    message(FATAL_ERROR "po/languages.tsv: a line is not CODE<TAB>NAME: '${line}'")
  endif()
  list(APPEND TR_LANGUAGES ${CMAKE_MATCH_1})
  string(APPEND _tr_language_table "    {\"${CMAKE_MATCH_1}\", \"${CMAKE_MATCH_2}\"},\n")
endforeach()
set(TR_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${TR_GENERATED_DIR}/languages.inc CONTENT "${_tr_language_table}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/languages.tsv)

find_program(TR_MSGFMT msgfmt REQUIRED)
set(TR_TRANSLATED_DATA data/io.github.tidyrooms.TidyRooms.desktop data/io.github.tidyrooms.TidyRooms.metainfo.xml)
set(TR_LOCALE_DIR ${TR_STAGE_DATA_DIR}/locale)
set(TR_CATALOGS)
foreach(code IN LISTS TR_LANGUAGES)
  if(code STREQUAL "en")
    continue()
  endif()
  set(po ${CMAKE_SOURCE_DIR}/po/${code}.po)
  set(mo ${TR_LOCALE_DIR}/${code}.mo)
  # --check: the header, the format strings and the plural forms are checked as the file compiles.
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TR_LOCALE_DIR}
    COMMAND ${TR_MSGFMT} --check-header --check-domain -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${code} texts"
    VERBATIM)
  list(APPEND TR_CATALOGS ${mo})
endforeach()
add_custom_target(tr_catalogs ALL DEPENDS ${TR_CATALOGS})

# The fonts the game brings, cut down to the catalogues' glyphs (tools/make-fonts): the Japanese and
# Chinese faces of Noto Sans CJK on every build, DejaVu Sans too in the browser, which has no
# system font. A text with a character none of them has stops the build.
set(TR_CJK_FONT_DIR "/usr/share/fonts/opentype/noto" CACHE PATH "Where NotoSansCJK-Regular.ttc and NotoSansCJK-Bold.ttc are")
set(TR_DEJAVU_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are")
# Debian's own interpreter, whose fontTools (python3-fonttools) the tool uses.
find_program(TR_FONT_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TR_FONT_PYTHON)
  find_program(TR_FONT_PYTHON NAMES python3 REQUIRED)
endif()
execute_process(COMMAND ${TR_FONT_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE _tr_fonttools OUTPUT_QUIET ERROR_QUIET)
if(NOT _tr_fonttools EQUAL 0)
  message(FATAL_ERROR "${TR_FONT_PYTHON} has no fontTools: install python3-fonttools (tools/install-deps does)")
endif()
foreach(f NotoSansCJK-Regular.ttc NotoSansCJK-Bold.ttc)
  if(NOT EXISTS ${TR_CJK_FONT_DIR}/${f})
    message(FATAL_ERROR "${TR_CJK_FONT_DIR}/${f} is missing: install fonts-noto-cjk (tools/install-deps does), or set TR_CJK_FONT_DIR")
  endif()
endforeach()
set(TR_CJK_FONT_COPYRIGHT "/usr/share/doc/fonts-noto-cjk/copyright" CACHE FILEPATH "The CJK font's notice and licence, installed beside the game's")
set(TR_FONT_OUT ${TR_STAGE_DATA_DIR}/fonts)
set(TR_FONTS)
foreach(face JP SC)
  foreach(weight Regular Bold)
    list(APPEND TR_FONTS ${TR_FONT_OUT}/NotoSansCJK-${face}-${weight}.otf)
  endforeach()
endforeach()
set(_tr_font_args)
if(EMSCRIPTEN)
  list(APPEND TR_FONTS ${TR_FONT_OUT}/DejaVuSans.ttf ${TR_FONT_OUT}/DejaVuSans-Bold.ttf)
  set(_tr_font_args --with-dejavu)
endif()
set(_tr_po_files ${CMAKE_SOURCE_DIR}/po/tidyrooms.pot ${CMAKE_SOURCE_DIR}/po/languages.tsv)
foreach(code IN LISTS TR_LANGUAGES)
  if(NOT code STREQUAL "en")
    list(APPEND _tr_po_files ${CMAKE_SOURCE_DIR}/po/${code}.po)
  endif()
endforeach()
add_custom_command(OUTPUT ${TR_FONTS}
  COMMAND ${TR_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make-fonts --po-dir ${CMAKE_SOURCE_DIR}/po --dejavu-dir ${TR_DEJAVU_FONT_DIR}
          --cjk-dir ${TR_CJK_FONT_DIR} --out ${TR_FONT_OUT} ${_tr_font_args}
  DEPENDS ${_tr_po_files} ${CMAKE_SOURCE_DIR}/tools/make-fonts ${CMAKE_SOURCE_DIR}/tools/catalogues.py
  COMMENT "Cutting the fonts down to the texts' glyphs"
  VERBATIM)
add_custom_target(tr_fonts ALL DEPENDS ${TR_FONTS})

find_program(TR_XGETTEXT xgettext REQUIRED)
if(TR_XGETTEXT)
  file(GLOB_RECURSE _tr_text_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
  list(SORT _tr_text_sources)
  set(_tr_pot_header --add-comments=TRANSLATORS: --sort-by-file --add-location=file --no-wrap --package-name=tidyrooms
      --package-version=${PROJECT_VERSION} --msgid-bugs-address=maintainers@tidyrooms.invalid)
  set(TR_XGETTEXT_ARGS --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr:1 --keyword=TrN:1,2 ${_tr_pot_header})
  # The code's texts, then the desktop entry's and the AppStream data's, then the web page's own
  # (its script's pageText() calls).
  add_custom_target(tr_pot
    COMMAND ${TR_XGETTEXT} ${TR_XGETTEXT_ARGS} -o po/tidyrooms.pot ${_tr_text_sources}
    COMMAND ${TR_XGETTEXT} --join-existing ${_tr_pot_header} -o po/tidyrooms.pot ${TR_TRANSLATED_DATA}
    COMMAND ${TR_XGETTEXT} --join-existing ${_tr_pot_header} --language=JavaScript --from-code=UTF-8 --keyword= --keyword=pageText
            -o po/tidyrooms.pot web/index.html
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Making po/tidyrooms.pot from the code"
    VERBATIM)
endif()
