// Starting the game on an engine, shared by the desktop, headless and browser frame loops.
#pragma once

#include "app/options.h"

namespace engine {
class Engine;
struct AdSimulation;
}  // namespace engine

namespace app {

// Registers the scenes, creates the objects kept across scenes and loads the first scene; false,
// with nothing created, when --scene names no scene.
bool StartGame(engine::Engine& engine, const Options& o, const engine::AdSimulation& ads);

#if defined(__EMSCRIPTEN__)
// The browser's frame loop (web_loop.cpp); returns at once, the browser then calls each frame.
int RunWeb(const Options& o, const engine::AdSimulation& ads);
#endif

}  // namespace app
