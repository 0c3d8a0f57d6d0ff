# The include rule between the layers of the code, checked over src/ (run by ctest):
#   engine <- game <- scenes <- app, and the platform backends -> engine only;
#   inside the game, each folder includes only the folders below it
#     (content, state < audio < frontend, ads < room < playtest);
#   inside the engine, each folder includes only the folders on the levels below its own
#     (core < calls, prefs, ports < scene, routine < physics, audio < render < ui, input, resources
#     < anim), the frame (engine/scene/engine.cpp) only the parts it drives;
#   SDL only in platform/sdl, JNI only in platform/jni, Emscripten only in platform/web;
#   the browser's parts (platform/web) may include platform/sdl, whose window they complete;
#   a header of ours only as "its/path/from/src.h": neither <room/item.h> nor "../room/item.h".
# Usage: cmake -DSRC_DIR=<src> -P LayerCheck.cmake        checks the tree, fails on any breach
#        cmake -DSELF_TEST=<scratch dir> -P LayerCheck.cmake  proves the check finds breaches
cmake_minimum_required(VERSION 3.25)

set(GAME_ORDER content state audio frontend ads room playtest)
set(allowed_content "")
set(allowed_state content)
set(allowed_audio content state)
set(allowed_frontend content state audio)
set(allowed_ads content state audio)
set(allowed_room content state audio frontend ads)
set(allowed_playtest content state audio frontend ads room)

# Inside the engine, levels from the bottom: a folder includes the folders on lower levels only.
# The core (math, log, time, the platform interface) includes only itself. The scene's object model
# and the routines are one level: a component owns its routines and a routine knows its owner. The
# renderer is below what it draws: UI elements and particle systems implement its Drawable.
set(ENGINE_LEVELS "core" "calls prefs ports" "scene routine" "physics audio" "render" "ui input resources" "anim")
set(ENGINE_ORDER)
set(below)
foreach(level IN LISTS ENGINE_LEVELS)
  separate_arguments(folders UNIX_COMMAND "${level}")
  foreach(f IN LISTS folders)
    set(allowed_engine_${f} ${below})
  endforeach()
  list(APPEND ENGINE_ORDER ${folders})
  list(APPEND below ${folders})
endforeach()
list(APPEND allowed_engine_scene routine)
list(APPEND allowed_engine_routine scene)
# The frame, Engine::Frame's file, steps through the parts it drives; it reaches what is drawn or
# animated (ui, anim) only through their components' hooks.
set(ENGINE_FRAME engine/scene/engine.cpp)
set(allowed_engine_frame ${allowed_engine_scene} physics audio render input resources)

# The layer a path inside src/ belongs to: engine, platform/<name>, game/<folder>, scenes, app, main.
function(layer_of path out)
  string(REGEX MATCH "^[^/]+" top "${path}")
  if(top STREQUAL "engine" OR top STREQUAL "scenes" OR top STREQUAL "app")
    set(${out} ${top} PARENT_SCOPE)
  elseif(top STREQUAL "platform")
    string(REGEX MATCH "^platform/[^/]+" sub "${path}")
    set(${out} ${sub} PARENT_SCOPE)
  elseif(top IN_LIST GAME_ORDER)
    set(${out} game/${top} PARENT_SCOPE)
  elseif(path STREQUAL "main.cpp")
    set(${out} main PARENT_SCOPE)
  else()
    set(${out} unknown PARENT_SCOPE)
  endif()
endfunction()

# Appends "<file>: <include>: <why>" to `breaches` for every include in `file` against the rule.
function(check_file root file outvar)
  file(RELATIVE_PATH rel "${root}" "${file}")
  layer_of("${rel}" from)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(found ${${outvar}})
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*$" "\\1\\2" inc "${line}")
    string(SUBSTRING "${inc}" 0 1 kind)
    string(SUBSTRING "${inc}" 1 -1 name)
    set(why "")
    if(kind STREQUAL "<")
      string(TOLOWER "${name}" lower)
      if(lower MATCHES "^sdl2?/|^sdl[_.]" AND NOT from STREQUAL "platform/sdl")
        set(why "SDL is used only in platform/sdl")
      elseif(lower MATCHES "^jni[._]" AND NOT from STREQUAL "platform/jni")
        set(why "JNI is used only in platform/jni")
      elseif(lower MATCHES "^emscripten" AND NOT from STREQUAL "platform/web")
        set(why "Emscripten is used only in platform/web")
      else()
        # Ours in angle brackets would pass every rule below unseen.
        layer_of("${name}" to)
        if(NOT to STREQUAL "unknown")
          set(why "a header of ours is included in quotes by its path from src/")
        endif()
      endif()
    elseif(name MATCHES "(^|/)\\.\\.?/")
      # A path relative to the including file names no layer the rules can see.
      set(why "a header of ours is included by its path from src/, not relative to the file")
    else()
      layer_of("${name}" to)
      string(REGEX MATCH "^engine/([^/]+)/" from_engine "${rel}")
      set(from_folder "${CMAKE_MATCH_1}")
      string(REGEX MATCH "^engine/([^/]+)/" to_engine "${name}")
      set(to_folder "${CMAKE_MATCH_1}")
      if(from_engine AND to_engine AND NOT from_folder STREQUAL to_folder)
        if(from_folder STREQUAL "core")
          set(why "the engine's core includes only the core")
        elseif(NOT from_folder IN_LIST ENGINE_ORDER)
          set(why "engine folder ${from_folder} has no level in the engine's order")
        elseif(NOT to_folder IN_LIST ENGINE_ORDER)
          set(why "engine folder ${to_folder} has no level in the engine's order")
        elseif(rel STREQUAL ENGINE_FRAME)
          if(NOT to_folder IN_LIST allowed_engine_frame)
            string(REPLACE ";" ", " below "${allowed_engine_frame}")
            set(why "the frame may include only: ${below}")
          endif()
        elseif(NOT to_folder IN_LIST allowed_engine_${from_folder})
          string(REPLACE ";" ", " below "${allowed_engine_${from_folder}}")
          set(why "engine folder ${from_folder} may include only: ${below}")
        endif()
      elseif(to STREQUAL "unknown" OR to STREQUAL from)
        # a header of the same folder, or one that is not ours
      elseif(from STREQUAL "engine")
        set(why "the engine includes only the engine")
      elseif(from MATCHES "^platform/")
        if(NOT to STREQUAL "engine" AND NOT to MATCHES "^platform/")
          set(why "a platform backend includes only the engine")
        elseif(to STREQUAL "platform/sdl" AND from STREQUAL "platform/web")
          # the browser's window is the SDL backend with the web's own parts in place of the desktop's
        elseif(to STREQUAL "platform/sdl" OR to STREQUAL "platform/jni" OR to STREQUAL "platform/web")
          set(why "${to} is included only by itself and the app")
        endif()
      elseif(from MATCHES "^game/")
        string(REGEX REPLACE "^game/" "" folder "${from}")
        string(REGEX REPLACE "^game/" "" target "${to}")
        if(to STREQUAL "engine")
        elseif(NOT to MATCHES "^game/")
          set(why "the game includes only the engine and the game")
        elseif(NOT target IN_LIST allowed_${folder})
          string(REPLACE ";" ", " below "${allowed_${folder}}")
          set(why "game folder ${folder} may include only the engine and: ${below}")
        endif()
      elseif(from STREQUAL "scenes")
        if(NOT to STREQUAL "engine" AND NOT to MATCHES "^game/")
          set(why "the scenes include only the engine and the game")
        endif()
      elseif(from STREQUAL "main")
        if(NOT to STREQUAL "app")
          set(why "main includes only the app")
        endif()
      endif()
    endif()
    if(why)
      list(APPEND found "${rel}: ${name}: ${why}")
    endif()
  endforeach()
  set(${outvar} ${found} PARENT_SCOPE)
endfunction()

function(check_tree root out)
  file(GLOB_RECURSE files "${root}/*.h" "${root}/*.cpp")
  set(breaches)
  foreach(f IN LISTS files)
    check_file("${root}" "${f}" breaches)
  endforeach()
  set(${out} ${breaches} PARENT_SCOPE)
endfunction()

if(SELF_TEST)
  # A small tree with one breach of each kind, and includes that are fine.
  set(t "${SELF_TEST}/layer-check-src")
  file(REMOVE_RECURSE "${t}")
  file(WRITE "${t}/engine/core/a.h" "#include \"engine/core/m.h\"\n#include <vector>\n#include \"room/item.h\"\n")
  file(WRITE "${t}/engine/core/p.h" "#include \"engine/audio/c.h\"\n")
  file(WRITE "${t}/engine/scene/s.h" "#include \"engine/audio/c.h\"\n#include \"engine/core/p.h\"\n#include \"engine/routine/r.h\"\n")
  file(WRITE "${t}/engine/scene/engine.cpp" "#include \"engine/render/r.h\"\n#include \"engine/audio/c.h\"\n#include \"engine/ui/u.h\"\n")
  file(WRITE "${t}/engine/routine/r.h" "#include \"engine/scene/s.h\"\n#include \"engine/calls/c.h\"\n")
  file(WRITE "${t}/engine/render/r.cpp" "#include \"engine/physics/p.h\"\n#include \"engine/ui/u.h\"\n#include \"engine/anim/a.h\"\n")
  file(WRITE "${t}/engine/ui/u.cpp" "#include \"engine/render/r.h\"\n#include \"engine/anim/a.h\"\n#include \"engine/input/e.h\"\n")
  file(WRITE "${t}/engine/anim/a.cpp" "#include \"engine/ui/u.h\"\n#include \"engine/render/r.h\"\n#include \"engine/scene/s.h\"\n")
  file(WRITE "${t}/engine/gadgets/g.h" "#include \"engine/core/m.h\"\n")
  file(WRITE "${t}/platform/host/h.cpp" "#include \"engine/core/a.h\"\n#include \"platform/ads/n.h\"\n#include \"ads/x.h\"\n#include \"platform/sdl/s.h\"\n")
  file(WRITE "${t}/platform/sdl/s.cpp" "#include <SDL.h>\n#include \"engine/core/a.h\"\n#include \"platform/web/w.h\"\n")
  file(WRITE "${t}/platform/web/w.cpp" "#include <emscripten/html5.h>\n#include \"platform/sdl/s.h\"\n")
  file(WRITE "${t}/room/forms.cpp"
       "#include <room/item.h>\n#include <playtest/autoplayer.h>\n#include \"../playtest/autoplayer.h\"\n#include \"./item.h\"\n#include <vector>\n#include \"room/item.h\"\n")
  file(WRITE "${t}/state/g.cpp" "#include \"content/c.h\"\n#include \"room/tutorial.h\"\n")
  file(WRITE "${t}/room/r.cpp" "#include \"frontend/m.h\"\n#include \"ads/x.h\"\n#include <SDL2/SDL.h>\n")
  file(WRITE "${t}/frontend/f.cpp" "# include \"room/room_scene.h\"\n")
  file(WRITE "${t}/scenes/s.cpp" "#include \"playtest/p.h\"\n#include \"platform/host/h.h\"\n")
  file(WRITE "${t}/app/app.cpp" "#include \"platform/sdl/s.h\"\n#include \"scenes/s.h\"\n#include <jni.h>\n")
  check_tree("${t}" got)
  set(want
    "app/app.cpp: jni.h: JNI is used only in platform/jni"
    "engine/core/a.h: room/item.h: the engine includes only the engine"
    "engine/core/p.h: engine/audio/c.h: the engine's core includes only the core"
    "engine/scene/s.h: engine/audio/c.h: engine folder scene may include only: core, calls, prefs, ports, routine"
    "engine/scene/engine.cpp: engine/ui/u.h: the frame may include only: core, calls, prefs, ports, routine, physics, audio, render, input, resources"
    "engine/render/r.cpp: engine/ui/u.h: engine folder render may include only: core, calls, prefs, ports, scene, routine, physics, audio"
    "engine/render/r.cpp: engine/anim/a.h: engine folder render may include only: core, calls, prefs, ports, scene, routine, physics, audio"
    "engine/ui/u.cpp: engine/anim/a.h: engine folder ui may include only: core, calls, prefs, ports, scene, routine, physics, audio, render"
    "engine/ui/u.cpp: engine/input/e.h: engine folder ui may include only: core, calls, prefs, ports, scene, routine, physics, audio, render"
    "engine/gadgets/g.h: engine/core/m.h: engine folder gadgets has no level in the engine's order"
    "frontend/f.cpp: room/room_scene.h: game folder frontend may include only the engine and: content, state, audio"
    "platform/host/h.cpp: ads/x.h: a platform backend includes only the engine"
    "platform/host/h.cpp: platform/sdl/s.h: platform/sdl is included only by itself and the app"
    "room/r.cpp: SDL2/SDL.h: SDL is used only in platform/sdl"
    "platform/sdl/s.cpp: platform/web/w.h: platform/web is included only by itself and the app"
    "room/forms.cpp: room/item.h: a header of ours is included in quotes by its path from src/"
    "room/forms.cpp: playtest/autoplayer.h: a header of ours is included in quotes by its path from src/"
    "room/forms.cpp: ../playtest/autoplayer.h: a header of ours is included by its path from src/, not relative to the file"
    "room/forms.cpp: ./item.h: a header of ours is included by its path from src/, not relative to the file"
    "scenes/s.cpp: platform/host/h.h: the scenes include only the engine and the game"
    "state/g.cpp: room/tutorial.h: game folder state may include only the engine and: content")
  list(SORT got)
  list(SORT want)
  file(REMOVE_RECURSE "${t}")
  if(NOT got STREQUAL want)
    string(REPLACE ";" "\n  " got_text "${got}")
    string(REPLACE ";" "\n  " want_text "${want}")
    message(FATAL_ERROR "The layer check found:\n  ${got_text}\nbut should have found:\n  ${want_text}")
  endif()
  message(STATUS "The layer check finds every planted breach and nothing else")
  return()
endif()

if(NOT SRC_DIR)
  message(FATAL_ERROR "LayerCheck.cmake: pass -DSRC_DIR=<the src folder> or -DSELF_TEST=<scratch dir>")
endif()
get_filename_component(SRC_DIR "${SRC_DIR}" ABSOLUTE)
check_tree("${SRC_DIR}" breaches)
if(breaches)
  list(LENGTH breaches n)
  string(REPLACE ";" "\n  " text "${breaches}")
  message(FATAL_ERROR "${n} include(s) against the layers:\n  ${text}")
endif()
message(STATUS "Every include in ${SRC_DIR} follows the layers")
