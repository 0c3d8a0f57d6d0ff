// The record that describes one interactive thing of a room, and the two enumerations it uses.
// Tables of these records are the whole content of a level; nothing changes them once built.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace game {

enum class ItemActionType : int32_t {
  rotate = 0,
  move,
  moveAndChangeSprite,
  dispose,
  clean,
  changeSprite,
  eraseSprite,
  hide,
  none
};

enum class ToolType : int32_t { mop = 0, cloth, glass, duster, sponge, broom, brush, none };

std::string_view ToString(ItemActionType action);
std::string_view ToString(ToolType tool);

// An END_ROT of this value means "end where you started": the room resolves it to START_ROT
// when it copies the record into the item.
inline constexpr float kKeepStartRotation = -999.0f;
inline constexpr float kDefaultItemScale = 45.0f;

// Field names and their order are those of the level tables; rows are written with designated
// initialisers, so a row names only the fields it changes.
struct ItemData {
  ItemActionType ACTION = ItemActionType::rotate;
  engine::Vec2 SCALE{kDefaultItemScale, kDefaultItemScale};
  float END_SCALE_FACTOR = 1.0f;
  std::string END_POS_ANCHOR{};
  std::string START_POS_ANCHORS{};
  int32_t START_ROT = 0;
  float END_ROT = kKeepStartRotation;
  ToolType TOOL = ToolType::none;
  std::string ITEM_HOLDER{};
  bool DESTROY_WITH_I_H = false;
  std::string ITEMS_LIST{};
  std::string END_POS_ANCHOR2{};
  std::string PREFAB2{};

  // The rotation the item has once finished, with the "keep start rotation" marker resolved.
  float ResolvedEndRotation() const {
    return END_ROT == kKeepStartRotation ? static_cast<float>(START_ROT) : END_ROT;
  }

  bool operator==(const ItemData&) const = default;
};

// Writes every field as NAME=value, in record order, on one line (no line break).
std::ostream& operator<<(std::ostream& out, const ItemData& data);

// Shortest text that reads back as the same float ("0.01", not "0.00999999977").
std::string FormatFloat(float value);

}  // namespace game
