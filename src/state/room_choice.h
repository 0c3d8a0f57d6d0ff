// The room the player chose on the map, which the room scene builds next. It is kept with the game
// state, below the map and the room, so that the map writes it and the room reads it with neither
// knowing the other (the tutorial's flags are kept in TutorialState for the same reason); the room
// names it as its own (RoomScene::selectedRoom).
#pragma once
#include <cstdint>

namespace game {

class RoomChoice {
 public:
  // With its value at program start: `statics = {}` puts it back.
  struct Statics {
    int32_t selectedRoom = 1;
  };
  static Statics statics;
};

}  // namespace game
