// Lazy, once-per-process filling of the room tables and the active-room reference.
#include "content/items_data.h"

#include <stdexcept>
#include <string>

#include "content/room_tables.h"

namespace game {

RoomTable ItemsData::Room1, ItemsData::Room2, ItemsData::Room3, ItemsData::Room4;
RoomTable ItemsData::Room5, ItemsData::Room6, ItemsData::Room7, ItemsData::Room8;
RoomTable ItemsData::emptyRoom;
// Points at a real table from the start, so ActiveRoom() can dereference it before any Init.
RoomTable* ItemsData::activeRoom = &ItemsData::emptyRoom;

namespace {
using FillFn = void (*)(RoomTable&);
// Indexed by room - kFirstRoom, so the order must match the table list in TableOf: room 3 uses
// slot 2 in both.
constexpr FillFn kFill[] = {FillRoom1, FillRoom2, FillRoom3, FillRoom4,
                            FillRoom5, FillRoom6, FillRoom7, FillRoom8};
}  // namespace

RoomTable* ItemsData::TableOf(int room) {
  RoomTable* const tables[] = {&Room1, &Room2, &Room3, &Room4, &Room5, &Room6, &Room7, &Room8};
  if (room < kFirstRoom || room > kLastRoom) return nullptr;
  return tables[room - kFirstRoom];
}

void ItemsData::Init(int room) {
  RoomTable* table = TableOf(room);
  if (table == nullptr) return;
  // Being non-empty is the only record that a table was filled, so a repeated Init keeps its
  // entries and references to them stay valid. Filling comes before the switch, so the active
  // table is complete once it is selected.
  if (table->empty()) kFill[room - kFirstRoom](*table);
  activeRoom = table;
}

RoomTable ItemsData::Written(int n) {
  RoomTable table;
  // TableOf serves only as the range check here: it takes the static tables' addresses without
  // reading their contents, which keeps this call independent of a concurrent Init.
  if (TableOf(n) == nullptr) throw std::out_of_range("no room " + std::to_string(n));
  kFill[n - kFirstRoom](table);
  return table;
}

const RoomTable& ItemsData::Room(int n) {
  const RoomTable* table = TableOf(n);
  if (table == nullptr) throw std::out_of_range("no room " + std::to_string(n));
  return *table;
}

}  // namespace game
