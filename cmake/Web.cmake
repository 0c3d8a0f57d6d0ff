# The browser build (configured with emcmake): the same engine, game and SDL platform, linked with
# the static WebAssembly libraries that tools/web-libs builds, into tidyrooms.js, .wasm and .data.
# No fontconfig (the font is bundled), no JVM, no tests, benchmarks or fuzz targets, no threads.
set(TR_WEB_PREFIX "" CACHE PATH "Where tools/web-libs installed the wasm libraries")
set(TR_WEB_SOUND_DIR "" CACHE PATH "The baked sounds to pack (built by the native build)")
set(TR_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are")
if(NOT TR_WEB_PREFIX OR NOT TR_WEB_SOUND_DIR)
  message(FATAL_ERROR "The web build needs TR_WEB_PREFIX and TR_WEB_SOUND_DIR (tools/build-web sets both)")
endif()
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

# C++ exceptions are caught where stored files are parsed (a corrupt preferences file is set aside),
# so they stay on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# A routine resuming the one that awaited it is a tail call, which WebAssembly has as a feature of
# its own (in browsers since 2023-2024).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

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

add_library(tr_warnings INTERFACE)
# This compiler finds the coroutine types under std::experimental and says so at every routine.
target_compile_options(tr_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-deprecated-experimental-coroutine
                       $<$<BOOL:${TR_WERROR}>:-Werror>)

function(tr_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

tr_sources(ENGINE_SRC src/engine)
add_library(tr_engine STATIC ${ENGINE_SRC})
target_include_directories(tr_engine PUBLIC src)
target_link_libraries(tr_engine PUBLIC nlohmann_json::nlohmann_json PRIVATE tr_warnings)

file(GLOB SYNTH_SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/audio/synth*.cpp)
add_library(tr_synth STATIC ${SYNTH_SRC})
target_include_directories(tr_synth PUBLIC src)
target_link_libraries(tr_synth PRIVATE tr_warnings)

tr_sources(GAME_SRC src/state src/content src/room src/frontend src/audio src/ads src/scenes)
list(REMOVE_ITEM GAME_SRC ${SYNTH_SRC})
add_library(tr_game STATIC ${GAME_SRC})
target_link_libraries(tr_game PUBLIC tr_engine tr_synth PRIVATE tr_warnings)
# Paths inside the preloaded data.
target_compile_definitions(tr_game PUBLIC TR_ASSET_DIR="/assets" TR_SOUND_DIR="/sounds")

tr_sources(PLATFORM_SRC src/platform/headless src/platform/host src/platform/ads)
add_library(tr_platform STATIC ${PLATFORM_SRC})
target_link_libraries(tr_platform PUBLIC tr_engine PRIVATE tr_warnings)

tr_sources(SDL_SRC src/platform/sdl src/platform/web)
add_library(tr_platform_sdl STATIC ${SDL_SRC})
target_link_libraries(tr_platform_sdl PUBLIC tr_engine tr_platform SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static
                      SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static PRIVATE tr_warnings)
target_compile_definitions(tr_platform_sdl PUBLIC TR_HAVE_SDL=1 TR_WEB=1 TR_FONT_DIR="/fonts")

tr_sources(APP_SRC src/app)
add_library(tr_app STATIC ${APP_SRC})
target_link_libraries(tr_app PUBLIC tr_game tr_platform tr_platform_sdl CLI11::CLI11 PRIVATE tr_warnings)

add_executable(tidyrooms src/main.cpp)
target_link_libraries(tidyrooms PRIVATE tr_app tr_warnings ${TR_VORBISFILE} ${TR_VORBIS} ${TR_OGG} Freetype::Freetype)
set(TR_WEB_EXPORTS _main _malloc _free _tr_grant_hint _tr_grant_time _tr_state_dump _tr_locate _tr_frames _tr_storage_ready
    _tr_storage_persisted)
string(REPLACE ";" "," TR_WEB_EXPORTS "${TR_WEB_EXPORTS}")
set(TR_WEB_DATA
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets/rooms@/assets/rooms"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets/art@/assets/art"
  "SHELL:--preload-file ${TR_WEB_SOUND_DIR}@/sounds"
  "SHELL:--preload-file ${TR_WEB_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${TR_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
target_link_options(tidyrooms PRIVATE
  "SHELL:-s ENVIRONMENT=web" "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=67108864"
  "SHELL:-s EXIT_RUNTIME=0"
  "SHELL:-s EXPORTED_FUNCTIONS=[${TR_WEB_EXPORTS}]"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[ccall,cwrap,UTF8ToString,FS,IDBFS]"
  "SHELL:--js-library ${CMAKE_CURRENT_SOURCE_DIR}/web/library_tidyrooms.js"
  -lidbfs.js ${TR_WEB_DATA})
set_target_properties(tidyrooms PROPERTIES SUFFIX ".js")
# The data is packed again when an asset changes.
file(GLOB_RECURSE TR_WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/rooms/* ${CMAKE_CURRENT_SOURCE_DIR}/assets/art/*
     ${TR_WEB_SOUND_DIR}/*)
set_property(TARGET tidyrooms APPEND PROPERTY LINK_DEPENDS ${TR_WEB_ASSET_FILES} ${CMAKE_CURRENT_SOURCE_DIR}/web/library_tidyrooms.js)
