# The game's texts in other languages: po/languages.tsv lists them, po/CODE.po holds each one's
# translations (gettext's format, for translators' tools), and msgfmt compiles them into
# DATADIR/tidyrooms/locale/CODE.mo, which the game reads (src/engine/core/catalog.h).
#
# po/tidyrooms.pot, the template, is made from the code: `cmake --build --preset release --target
# tr_pot` runs xgettext over src/ with the keywords Tr and TrN.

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

find_program(TR_XGETTEXT xgettext)
if(TR_XGETTEXT)
  file(GLOB_RECURSE _tr_text_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
  list(SORT _tr_text_sources)
  set(TR_XGETTEXT_ARGS --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr:1 --keyword=TrN:1,2
      --add-comments=TRANSLATORS: --sort-by-file --no-wrap --package-name=tidyrooms --package-version=${PROJECT_VERSION}
      --msgid-bugs-address=maintainers@tidyrooms.invalid)
  add_custom_target(tr_pot
    COMMAND ${TR_XGETTEXT} ${TR_XGETTEXT_ARGS} -o po/tidyrooms.pot ${_tr_text_sources}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Making po/tidyrooms.pot from the code"
    VERBATIM)
endif()
