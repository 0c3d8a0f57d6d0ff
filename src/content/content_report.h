// Prints a room's table for `tidyrooms content --room N [--json]`, so the content can be
// reviewed and diffed without starting the game.
#pragma once
#include <ostream>

namespace game {

inline constexpr int kContentBadRoom = 2;

// Builds the table through ItemsData::Init(room) and prints every record in table order: one
// line per record as text, or a JSON array of objects. A room outside 1..8 is reported on err
// and gives kContentBadRoom; success gives 0.
int PrintRoomTable(int room, bool json, std::ostream& out, std::ostream& err);

}  // namespace game
