// The per-room fill functions (one file per room) and the shorthand their rows are written in.
// Only the content folder and its tests include this.
#pragma once
#include <string>

#include "content/items_data.h"

namespace game {

// Rows are written in table order, naming only the fields they set. House rules kept by every
// room (and proved by the content tests):
// - A goal turn of "straight" is written 0.01: 39 rows in all, per room 8, 1, 2, 6, 7, 6, 4, 5.
//   Every rotate row that should end level uses it (chandeliers end at -2, the clock at -5);
//   the others are things put back level (pillows, candles, books, doors, lids, the towel, the
//   fallen stool).
//   Room 6's Book_A alone writes a plain 0.
// - Nothing writes END_ROT -999: a row that keeps its start rotation leaves END_ROT unset.
// - END_SCALE_FACTOR is set only where the goal look is drawn at another size: things shrunk
//   into a holder or onto a shelf, cloths and blankets opened out.
void FillRoom1(RoomTable& t);
void FillRoom2(RoomTable& t);
void FillRoom3(RoomTable& t);
void FillRoom4(RoomTable& t);
void FillRoom5(RoomTable& t);
void FillRoom6(RoomTable& t);
void FillRoom7(RoomTable& t);
void FillRoom8(RoomTable& t);

namespace rows {

// Short names so a row reads like the designer's sheet. ItemActionType::none and ToolType::none
// are left out on purpose: no row uses them, and a bare "none" would be ambiguous.
inline constexpr ItemActionType rotate = ItemActionType::rotate;
inline constexpr ItemActionType move = ItemActionType::move;
inline constexpr ItemActionType moveAndChangeSprite = ItemActionType::moveAndChangeSprite;
inline constexpr ItemActionType dispose = ItemActionType::dispose;
inline constexpr ItemActionType clean = ItemActionType::clean;
inline constexpr ItemActionType changeSprite = ItemActionType::changeSprite;
inline constexpr ItemActionType eraseSprite = ItemActionType::eraseSprite;

inline constexpr ToolType duster = ToolType::duster;
inline constexpr ToolType sponge = ToolType::sponge;
inline constexpr ToolType brush = ToolType::brush;

inline void Add(RoomTable& t, std::string key, ItemData row) { t.Add(std::move(key), std::move(row)); }

}  // namespace rows
}  // namespace game
