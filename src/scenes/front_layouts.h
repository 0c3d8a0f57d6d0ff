// The scenes before a room: the intro (which creates every object kept across loads), "Splash"
// with its loading bar, "Home" (the title screen with its pop-ups and the daily-reward panel) and
// "Map" (a snapping carousel of the eight room cards).
#pragma once
#include <functional>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {
class Engine;
}

namespace scenes {

// How far down the map's background its bunting hangs (the lowest pennant's tip), as a share of the
// background's height: the title stays under it.
inline constexpr float kMapBuntingDepth = 146.0f / 1080;

// `reviewMode` and `showFps` are the command line's switches.
// While the intro and the loading bar play, the window makes the loading bar's, the title
// screen's and the map's pictures at the sizes those draw them at (see FrontArtLists).
void RegisterFrontScenes(engine::Engine& engine, bool reviewMode, bool showFps);

// The draw list of a scene's first frame at a screen size, from its builder: the scene is built
// into an engine of its own and laid out, but never woken, so none of its hooks runs and nothing
// of the game changes; the commands name no object (they are gone). The current engine stays
// the current one.
engine::DrawList LaidOutFirstFrame(const std::function<void(engine::Engine&)>& build, int width, int height);

// The first draw lists of "Splash", "Home" and "Map", in that order, at a screen size.
std::vector<engine::DrawList> FrontArtLists(int width, int height, bool showFps);

}  // namespace scenes
