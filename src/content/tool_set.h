// Which cleaning tool sits in each of the room's three tool-bar slots.
#pragma once
#include <array>

#include "content/item_data.h"

namespace game {

inline constexpr int kToolSlots = 3;
using ToolSet = std::array<ToolType, kToolSlots>;

// Slot k (1..3) is position k-1. Rooms 1 to 8 all offer duster, brush, sponge, matching the tool
// templates the room puts in the bar; any other room number gets three empty slots.
ToolSet ReturnRoomTools(int room);

}  // namespace game
