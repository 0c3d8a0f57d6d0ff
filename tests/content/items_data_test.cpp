// Building the room tables: lazily, once, in table order, and pointing the active table at the
// very table of the room asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "content/items_data.h"

namespace game {
namespace {

TEST(ItemsDataTest, InitTwiceAddsNothingAndKeepsTheSameRecords) {
  ItemsData::Init(1);
  const ItemData* first = &ItemsData::Room1.front().value;
  ItemsData::Init(1);
  EXPECT_EQ(ItemsData::Room1.size(), 24u);
  EXPECT_EQ(&ItemsData::Room1.front().value, first);
  EXPECT_EQ(&ItemsData::ActiveRoom(), &ItemsData::Room1);
}

TEST(ItemsDataTest, ActiveRoomFollowsTheLastValidRoom) {
  ItemsData::Init(3);
  EXPECT_EQ(&ItemsData::ActiveRoom(), &ItemsData::Room3);
  ItemsData::Init(1);
  EXPECT_EQ(&ItemsData::ActiveRoom(), &ItemsData::Room1);
  EXPECT_EQ(ItemsData::Room3.size(), 30u);

  ItemsData::Init(2);
  for (int outside : {9, 0, -3}) {
    ItemsData::Init(outside);
    EXPECT_EQ(&ItemsData::ActiveRoom(), &ItemsData::Room2) << outside;
  }
  EXPECT_FALSE(ItemsData::IsActiveRoomEmptyDefault());
}

TEST(ItemsDataTest, EnumeratesInTableOrder) {
  ItemsData::Init(1);
  EXPECT_EQ(ItemsData::ActiveRoom().front().key, "Cobweb*1");
  EXPECT_EQ(ItemsData::ActiveRoom().back().key, "PictureFrame");
  ItemsData::Init(8);
  EXPECT_EQ(ItemsData::ActiveRoom().front().key, "Cobweb*1");
  EXPECT_EQ(ItemsData::ActiveRoom().back().key, "Tiara");
}

TEST(ItemsDataTest, RoomOutsideTheEightThrows) {
  EXPECT_THROW(ItemsData::Room(0), std::out_of_range);
  EXPECT_THROW(ItemsData::Room(9), std::out_of_range);
}

// Runs in a freshly started copy of the test program, where no room has been asked for yet.
bool NoRoomBeforeFirstValidInit() {
  bool ok = ItemsData::IsActiveRoomEmptyDefault() && ItemsData::ActiveRoom().empty();
  ItemsData::Init(0);
  ItemsData::Init(9);
  ok = ok && ItemsData::IsActiveRoomEmptyDefault() && ItemsData::ActiveRoom().empty();
  for (int room = ItemsData::kFirstRoom; room <= ItemsData::kLastRoom; ++room) {
    ok = ok && ItemsData::Room(room).empty();  // an invalid number fills nothing either
  }
  ItemsData::Init(4);
  ok = ok && &ItemsData::ActiveRoom() == &ItemsData::Room4 && ItemsData::Room4.size() == 35 &&
       ItemsData::Room(5).empty();
  return ok;
}

TEST(ItemsDataDeathTest, BeforeAnyRoomTheActiveTableIsItsOwnEmptyOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(NoRoomBeforeFirstValidInit() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace game
