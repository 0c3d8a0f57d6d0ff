// Item keys and the ";" lists inside records: how a key names its template, where the items' and
// the tools' templates are, how a template name gives its changed look, and how list fields split.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace game {

// "Cobweb*2" -> "Cobweb"; a key without "*" is its own template name.
std::string TemplateName(std::string_view key);

// The path of room `room`'s item template `name`: "Items/Room<room>/<name>"; with an empty name,
// the prefix all of the room's item templates share.
std::string ItemTemplatePath(int room, std::string_view name);

// The path of room `room`'s picture: "BGCompressed/Room<room>".
std::string RoomPicturePath(int room);

// The cleaning tools' templates, by the slot each rests in.
inline constexpr const char* kDusterTemplate = "Prefabs/Tools/Duster";  // slot 1
inline constexpr const char* kBrushTemplate = "Prefabs/Tools/Brush";    // slot 2
inline constexpr const char* kSpongeTemplate = "Prefabs/Tools/Sponge";  // slot 3

// Every "_A" becomes "_B" ("Pillow_A" -> "Pillow_B"); a name without "_A" comes back unchanged.
std::string ChangedName(std::string_view name);

// Splits on ";". Without dropEmpty every piece is kept, so "" gives one empty entry and "A1;"
// gives "A1" and "" — start anchors are used as split; alternative goals drop the empty ones.
std::vector<std::string> SplitList(std::string_view value, bool dropEmpty);

}  // namespace game
