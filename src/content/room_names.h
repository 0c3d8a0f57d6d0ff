// The names the room's pieces find each other by: the collision layers of the trash bins and of
// each tool slot's dirt, the bins and tool slots as objects, and the scenes. The scene layouts make
// the layers and objects under these names; the room, its tools, the goal outlines, the tutorial
// and the autoplayer look them up by them. Item template paths are beside TemplateName
// (content/item_key.h).
#pragma once
#include <string>

namespace game::names {

// The scenes, as registered and loaded.
inline constexpr const char* kIntroScene = "Intro";
inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kHomeScene = "Home";
inline constexpr const char* kMapScene = "Map";
inline constexpr const char* kRoomScene = "Room";
inline constexpr const char* kDemoScene = "Demo";

// The tool slots, 1 to kToolSlots.
inline constexpr int kToolSlots = 3;

// The collision layer of the trash bins.
inline constexpr const char* kTrashLayer = "Trash";
// The collision layer of the dirt that slot `slot`'s tool cleans: "Tool1Interact", ...
inline std::string ToolLayer(int slot) { return "Tool" + std::to_string(slot) + "Interact"; }
// The slot (1 to kToolSlots) whose dirt lies on the layer named `name`; 0 for any other layer.
inline int ToolSlotOfLayer(const std::string& name) {
  for (int k = 1; k <= kToolSlots; ++k)
    if (name == ToolLayer(k)) return k;
  return 0;
}

// A room's container in the room scene, holding its anchors and bins: "Room1", ...
inline std::string RoomContainer(int room) { return "Room" + std::to_string(room); }

// The bins of a room, the first "Trash", then "Trash2", "Trash3", ... (`index` from 0).
inline std::string TrashBin(size_t index) { return index == 0 ? std::string("Trash") : "Trash" + std::to_string(index + 1); }

// A tool slot's object on the tool bar ("Tool01"), and its mask, under which the slot's tool rests
// ("Tool01Mask").
inline std::string ToolSlot(int slot) { return "Tool0" + std::to_string(slot); }
inline std::string ToolSlotMask(int slot) { return ToolSlot(slot) + "Mask"; }

}  // namespace game::names
