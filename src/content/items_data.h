// The eight room tables and the table of the room being played. A table is filled the first
// time its room is asked for and then lives, unchanged, for the rest of the process.
#pragma once
#include "content/item_data.h"
#include "content/ordered_table.h"

namespace game {

using RoomTable = OrderedTable<ItemData>;

class ItemsData {
 public:
  // The rooms are numbered kFirstRoom..kLastRoom, one table each: every other count of the rooms
  // (the map's cards, the unlocking, the layouts, the command line) is read from here.
  static constexpr int kFirstRoom = 1;
  static constexpr int kLastRoom = 8;

  static RoomTable Room1, Room2, Room3, Room4, Room5, Room6, Room7, Room8;

  // Fills room's table if it is still empty and makes it the active one. A number outside
  // 1..8 changes nothing: the active table stays whatever it was.
  static void Init(int room);

  // The very table of the last room passed to Init (not a copy); before any valid Init, an
  // empty table of its own, distinct from the eight.
  static const RoomTable& ActiveRoom() { return *activeRoom; }
  static bool IsActiveRoomEmptyDefault() { return activeRoom == &emptyRoom; }

  // Room n's table as it stands (filled only once Init(n) has run). Throws std::out_of_range
  // outside 1..8.
  static const RoomTable& Room(int n);
  // Room n's table as its fill function writes it, made afresh: touches no static, so any thread may
  // ask (the room layouts are checked against it as they are read, on a thread of their own).
  static RoomTable Written(int n);

 private:
  static RoomTable* TableOf(int room);

  static RoomTable emptyRoom;
  static RoomTable* activeRoom;
};

}  // namespace game
