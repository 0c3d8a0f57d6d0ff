# The browser build (configured with emcmake by tools/build-web): the same engine, game and SDL
# platform as the desktop, linked with the static WebAssembly libraries that tools/web-libs builds,
# into tidyrooms.js, .wasm and .data. No fontconfig (the font is bundled), no JVM, no tests,
# benchmarks or fuzz targets, no threads.
set(TR_WEB_PREFIX "" CACHE PATH "Where tools/web-libs installed the wasm libraries")
set(TR_WEB_SOUND_DIR "" CACHE PATH "The baked sounds to pack (rendered by a native build)")
set(TR_WEB_ART_DIR "${CMAKE_CURRENT_SOURCE_DIR}/assets/art" CACHE PATH "The art to pack (tools/build-web packs a minified copy)")
if(NOT TR_WEB_PREFIX OR NOT TR_WEB_SOUND_DIR)
  message(FATAL_ERROR "The web build needs TR_WEB_PREFIX and TR_WEB_SOUND_DIR (tools/build-web sets both)")
endif()
set(TR_TESTS OFF CACHE BOOL "" FORCE)
set(TR_BENCH OFF CACHE BOOL "" FORCE)
set(TR_FUZZ OFF CACHE BOOL "" FORCE)

# Ours first: the compiler's own folder has a stand-in SDL2 package that would fetch SDL from the net.
list(PREPEND CMAKE_FIND_ROOT_PATH "${TR_WEB_PREFIX}")
set(SDL2_DIR "${TR_WEB_PREFIX}/lib/cmake/SDL2")
find_package(SDL2 CONFIG REQUIRED)
# SDL2_image reads PNG with its built-in decoder, yet its package file asks for libpng all the same:
# an empty target answers that.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(Freetype REQUIRED)
find_library(TR_VORBISFILE vorbisfile REQUIRED)
find_library(TR_VORBIS vorbis REQUIRED)
find_library(TR_OGG ogg REQUIRED)
add_library(tr_web_sdl INTERFACE)
target_link_libraries(tr_web_sdl INTERFACE SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static
                      SDL2::SDL2-static Freetype::Freetype ${TR_VORBISFILE} ${TR_VORBIS} ${TR_OGG})

# C++ exceptions are caught where stored files are parsed (a corrupt preferences file is set aside),
# so they stay on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# A routine resuming the one that awaited it is a tail call, which WebAssembly has as a feature of
# its own (in browsers since 2023-2024).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# This compiler finds the coroutine types under std::experimental and says so at every routine.
target_compile_options(tr_warnings INTERFACE -Wno-deprecated-experimental-coroutine)

# The header-only libraries (JSON, command line) are the system's, copied on their own into the
# build: the system include folder itself must not be searched by the wasm compiler.
set(TR_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(dir nlohmann CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (install nlohmann-json3-dev and libcli11-dev)")
  endif()
  file(COPY /usr/include/${dir} DESTINATION ${TR_WEB_HEADERS})
endforeach()
add_library(tr_web_headers INTERFACE)
target_include_directories(tr_web_headers SYSTEM INTERFACE ${TR_WEB_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS tr_web_headers)
add_library(CLI11::CLI11 ALIAS tr_web_headers)

# The page's program: the functions the page calls, the packed data, the page-side helpers.
function(tr_web_executable target)
  set(exports _main _malloc _free _tr_grant_hint _tr_grant_time _tr_state_dump _tr_locate _tr_frames _tr_storage_ready
      _tr_storage_persisted _tr_page_visibility _tr_data_arrived _tr_pads)
  string(REPLACE ";" "," exports "${exports}")
  set(src ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_options(${target} PRIVATE
    "SHELL:-s ENVIRONMENT=web" "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=67108864"
    "SHELL:-s EXIT_RUNTIME=0"
    "SHELL:-s EXPORTED_FUNCTIONS=[${exports}]"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=[ccall,cwrap,UTF8ToString,FS,IDBFS,ENV]"
    "SHELL:--js-library ${src}/web/library_tidyrooms.js"
    -lidbfs.js
    "SHELL:--preload-file ${src}/assets/rooms@/data/rooms"
    "SHELL:--preload-file ${TR_WEB_ART_DIR}@/data/art"
    "SHELL:--preload-file ${TR_WEB_SOUND_DIR}@/data/sounds"
    # The fonts, cut down to the texts' glyphs (cmake/Catalogs.cmake).
    "SHELL:--preload-file ${TR_FONT_OUT}@/fonts")
  # The compiled catalogues and the cut-down fonts (cmake/Catalogs.cmake), made before the page's
  # program is linked.
  target_link_options(${target} PRIVATE "SHELL:--preload-file ${TR_LOCALE_DIR}@/data/locale")
  add_dependencies(${target} tr_catalogs tr_fonts)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TR_CATALOGS} ${TR_FONTS})
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # The data is packed again when an asset changes.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${src}/assets/rooms/* ${TR_WEB_ART_DIR}/* ${TR_WEB_SOUND_DIR}/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed} ${src}/web/library_tidyrooms.js)
endfunction()
