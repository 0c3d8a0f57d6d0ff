// The scenes before a room: the intro (which creates every object kept across loads), "Splash"
// with its loading bar, "Home" (the title screen with its pop-ups and the daily-reward panel) and
// "Map" (a snapping carousel of the eight room cards).
#pragma once

namespace engine {
class Engine;
}

namespace scenes {

inline constexpr const char* kIntroScene = "Intro";

// `reviewMode` and `showFps` are the command line's switches.
void RegisterFrontScenes(engine::Engine& engine, bool reviewMode, bool showFps);

}  // namespace scenes
