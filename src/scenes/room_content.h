// The room layouts in assets/rooms/roomN.json, read once per process when a room is first wanted,
// and the resources built from them: item templates "Items/Room<N>/<name>", the tool templates
// "Prefabs/Tools/<tool>" and the room pictures "BGCompressed/Room<N>".
//
// File format (one file per room). Positions and sizes are in reference units (the screen is 1080
// tall) with the origin at the centre of the room picture, x to the right and y up; picture paths
// are relative to the assets folder.
//
//   {
//     "room": 1,                               the file's own number
//     "theme": "nursery",                      for people
//     "background": "art/room1/BG.svg",        the room picture
//     "pictureShift": -50,                     the vertical offset the room controller gives the picture;
//                                              the art lines its furniture up with the anchors by it
//     "furniture": [{"name": "bed", "rect": [cx, cy, w, h]}, ...],
//                                              where the picture's furniture stands (centre and size),
//                                              in anchor space, so the art can be drawn around the anchors
//     "anchors": {"A1": [x, y], ..., "E1": [x, y]},
//                                              start ("A") and goal ("E") anchors, in drawing order
//     "trash": [{"pos": [x, y], "size": [w, h], "collider": [w, h], "sprite": "art/common/TrashBin.svg"}],
//     "dragBorder": {"left": x, "top": y},     items cannot be dragged left of x or above y
//     "templates": {
//       "Pillow_A": {"sprite": "art/room1/Pillow_A.svg",
//                    "size": [w, h],           the picture at scale 1: an item placed with SCALE 35
//                                              shows 35 times this many reference units
//                    "collider": [w, h],       optional, same units; 82% of the size when left out
//                    "colliderOffset": [x, y], optional
//                    "pivot": [px, py],        optional, 0..1 (default the centre)
//                    "order": 0,               optional sorting order of the sprite
//                    "snap": 1.13,             optional snap distance in world units
//                    "children": [{"name": "Chandelier", "sprite": "...", "size": [w, h],
//                                  "offset": [x, y], "order": 1}]}   optional extra sprites
//     }
//   }
//
// A file that cannot be read or parsed, any field that is missing or of the wrong kind, and
// anything the room's table needs that the file lacks or puts out of reach, is logged with the file
// and the field; a room with any of these is not played.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/items_data.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace scenes {

inline constexpr int kRoomCount = game::ItemsData::kLastRoom;

struct Furniture {
  std::string name;
  engine::Vec2 center;
  engine::Vec2 size;
};

struct TrashBin {
  engine::Vec2 pos;
  engine::Vec2 size;
  engine::Vec2 collider;
  std::string sprite;
};

struct ChildSprite {
  std::string name;
  std::string sprite;
  engine::Vec2 size{1, 1};
  engine::Vec2 offset;
  int order = 1;
};

struct ItemTemplate {
  std::string sprite;
  engine::Vec2 size{1, 1};
  engine::Vec2 collider{1, 1};
  engine::Vec2 colliderOffset;
  engine::Vec2 pivot{0.5f, 0.5f};
  int order = 0;
  std::optional<float> snap;
  std::vector<ChildSprite> children;
};

struct RoomLayout {
  int room = 0;
  std::string file;  // where it came from, for messages
  std::string theme;
  std::string background;
  std::optional<float> pictureShift;
  std::vector<Furniture> furniture;
  std::vector<std::pair<std::string, engine::Vec2>> anchors;  // in file order
  std::vector<TrashBin> trash;
  std::optional<engine::Vec2> dragBorder;  // (left, top)
  std::vector<std::pair<std::string, ItemTemplate>> templates;
  std::vector<std::string> errors;  // one line per problem, "file: field: what"

  const engine::Vec2* Anchor(std::string_view name) const;
  const ItemTemplate* Template(std::string_view name) const;
};

// Reads a layout from JSON text; never throws. `file` names the source in the messages.
RoomLayout ParseRoomLayout(std::string_view text, const std::string& file, int room);
// Checks a layout that read cleanly against its room's table (every layout a room is played from
// is): the templates every item is made of or changes into, the anchors each starts on or goes
// to, and, for the items a player drags, their anchors and a bin inside the drag border. What is
// short is added to its errors, which refuse the room.
void CheckRoomLayout(RoomLayout& layout);

std::filesystem::path RoomLayoutFile(int room);

// Room n's layout (1..8), read from its file the first time it is asked for; the problems found are
// logged once, then. Outside 1..8: an empty layout.
const RoomLayout& RoomLayoutOf(int room);
// Reads every room's layout file on a thread of its own, from now; each layout's problems are
// still logged when it is first asked for, by RoomLayoutOf.
void ReadRoomLayoutsAhead();
// Room n's layout read from `text` instead of its file, from now on in this process (a content
// author trying an edit, the fuzzers); its problems are logged. Outside 1..8: nothing happens.
void UseRoomLayoutText(int room, std::string_view text, const std::string& file);

// Registers every room's item templates and picture, and the three tool templates.
void RegisterRoomContent(engine::Engine& engine);


}  // namespace scenes
