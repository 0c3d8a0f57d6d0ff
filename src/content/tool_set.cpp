// The tool set of a room.
#include "content/tool_set.h"

#include "content/items_data.h"

namespace game {

ToolSet ReturnRoomTools(int room) {
  ToolSet tools{ToolType::none, ToolType::none, ToolType::none};
  if (room >= ItemsData::kFirstRoom && room <= ItemsData::kLastRoom) {
    tools = {ToolType::duster, ToolType::brush, ToolType::sponge};
  }
  return tools;
}

}  // namespace game
