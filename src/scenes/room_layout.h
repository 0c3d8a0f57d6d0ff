// The "Room" scene: the camera with the room controller, the room picture with every room's anchor
// set, the hint layer, the HUD and tool bar, the tutorial overlay, the pop-ups and the blockers,
// each wired to the components that find them.
#pragma once

#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace scenes {

// Registers the room content, the collision layers, the room's dump values and the scene "Room".
void RegisterRoomScene(engine::Engine& engine);
// Builds the scene's objects (what loading "Room" does).
void BuildRoomScene(engine::Engine& engine);

namespace room_layout {

// The room picture is designed at 1920 x 1080 and drawn with a bleed around it, so that the
// vertical shift the controller gives each room and wide screens show no edge.
inline constexpr engine::Vec2 kPictureSize{1920, 1080};
inline constexpr engine::Vec2 kPictureBleedSize{2600, 1300};

// HUD geometry in reference units: the top strip the items keep clear of, and the tool bar in the
// bottom-left corner.
inline constexpr float kMargin = 20;
inline constexpr float kTopStrip = 140;
inline constexpr float kSlotSize = 130;
inline constexpr float kSlotPitch = 140;

// Used when a room file gives no drag border.
inline constexpr engine::Vec2 kDefaultDragBorder{-710, 340};

}  // namespace room_layout
}  // namespace scenes
