// Tap to place: a tap lifts what a drag would carry, the next tap places it by the drop's rules or
// puts it back, and the taps that already meant something keep their meaning.
#include <gtest/gtest.h>

#include "content/room_names.h"
#include "engine/prefs/prefs_store.h"
#include "room/goal_outlines.h"
#include "room/hand.h"
#include "room/item_fixture.h"
#include "room/room_test_fixture.h"
#include "state/prefs_keys.h"

namespace itemtest {
namespace {

using game::GameData;
using game::Hand;

class HandTest : public ItemRoomTest {
 protected:
  HandTest() {
    engine::Prefs::SetInt(game::prefs_keys::kTapToPlace, 1);
    // As the room's picture does: the floor takes the taps that reach no item, for the hand.
    canvas->GetComponent<engine::Canvas>()->sortingLayerName = "BG";
    SceneObject* layer = E().Find("ImageBG");
    hand = &layer->AddComponent<Hand>();
    SceneObject& floor = E().CreateUIObject("BG", layer);
    floor.transform().Stretch();
    floor.SetSiblingIndex(0);
    floor.AddComponent<engine::Image>().color = {1, 1, 1, 0};
    layer->transform().Stretch();
    Anchor("A1", {-5, 2, 0});
    Anchor("A2", {-5, 0, 0});
    Anchor("A3", {-5, -2, 0});
    Anchor("E1", {2, 2, 0});
    Anchor("E2", {2, 0, 0});
  }
  Vec3 At(const std::string& anchor) { return anchors.at(anchor)->transform().Position(); }
  void TapAt(Vec3 world) { h.Tap(ScreenOf(world)); }

  Hand* hand = nullptr;
};

TEST_F(HandTest, ATapLiftsAndATapOnTheGoalPlacesItByTheSnapDistance) {
  Item& pillow = Place("Pillow", {.start = "A1", .goal = "E1"});
  Item& towel = Place("Towel", {.start = "A2", .goal = "E2"});
  Boot();

  Tap(pillow);
  EXPECT_TRUE(pillow.bDrag);
  EXPECT_EQ(hand->HeldItem(), &pillow);
  EXPECT_TRUE(GlowShown());
  EXPECT_EQ(SpriteOf(pillow.gameObject()).sortingLayerName, "MOVE");
  EXPECT_EQ(Played("toolClick"), 1);
  h.Seconds(1);  // it stays lifted, where it was, until the next tap
  EXPECT_TRUE(pillow.bDrag);
  ExpectNear(pillow.transform().Position(), At("A1"));

  TapAt(At("E1") + Vec3{1.12f, 0, 0});
  EXPECT_TRUE(pillow.bTaskCompleted);
  h.Seconds(0.5f);
  ASSERT_EQ(tasks->reports.size(), 1u);
  EXPECT_EQ(pillow.gameObject().parent(), anchors["E1"]);
  EXPECT_FALSE(hand->Holding());

  // Outside the snap distance is not at the goal: the towel is put back, without a sound.
  Tap(towel);
  TapAt(At("E2") + Vec3{1.2f, 0, 0});
  EXPECT_FALSE(towel.bDrag);
  EXPECT_FALSE(towel.bTaskCompleted);
  h.Seconds(0.4f);
  ExpectNear(towel.transform().Position(), At("A2"));
  EXPECT_EQ(Played("error"), 0);
}

TEST_F(HandTest, ATapOnATakenGoalIsRefusedAsADropIsAndTheItemOrTheFloorPutsItBack) {
  Item& pillow = Place("Pillow", {.start = "A1", .goal = "E1"});
  Item& towel = Place("Towel", {.start = "A2", .goal = "E1"});
  Boot();
  Tap(pillow);
  TapAt(At("E1"));
  h.Seconds(0.5f);

  // The goal has a child now: a tap there is judged as a drop there, with the error sound.
  Tap(towel);
  TapAt(At("E1"));
  EXPECT_EQ(Played("error"), 1);
  EXPECT_TRUE(towel.bMovingBack);
  h.Seconds(0.4f);
  ExpectNear(towel.transform().Position(), At("A2"));

  Tap(towel);
  Tap(towel);  // the item again
  EXPECT_FALSE(towel.bDrag);
  EXPECT_FALSE(hand->Holding());
  h.Seconds(0.4f);
  Tap(towel);
  TapAt({0, -4, 0});  // the floor
  EXPECT_FALSE(towel.bDrag);
  h.Seconds(0.4f);
  ExpectNear(towel.transform().Position(), At("A2"));
  EXPECT_EQ(Played("error"), 1);
  EXPECT_FALSE(towel.bTaskCompleted);
}

TEST_F(HandTest, TapsOfTurnsAndSwapsKeepTheirMeaningButGoToTheHandWhileSomethingIsHeld) {
  Item& pillow = Place("Pillow", {.start = "A1", .goal = "E1"});
  Item& picture = Place("Picture", {.action = ItemActionType::rotate, .start = "A3", .startRot = 20});
  Item& towel = Place("Towel", {.start = "A2", .goal = "E2"});
  Boot();

  Tap(pillow);
  Tap(picture);  // not near the pillow's goal: the pillow goes back, the picture stays crooked
  EXPECT_FALSE(pillow.bDrag);
  EXPECT_FALSE(picture.bRotated);
  h.Seconds(0.4f);

  // A held item keeps every other item from being lifted or dragged.
  Tap(pillow);
  DragTo(towel, At("E2"));
  EXPECT_FALSE(towel.bTaskCompleted);
  EXPECT_TRUE(pillow.bDrag);
  Tap(pillow);
  h.Seconds(0.4f);

  Tap(picture);
  EXPECT_TRUE(picture.bRotated);
  h.Seconds(0.5f);
  EXPECT_EQ(tasks->reports.size(), 1u);
}

TEST_F(HandTest, TheDragBorderBoundsATapAndAPauseOrTimeUpPutsTheHeldItemBack) {
  Item& pillow = Place("Pillow", {.start = "A1", .goal = "E1"});
  anchors["E1"]->transform().SetPosition({2, kTopBorder - 0.7f, 0});
  Boot();
  // Tapped above the border, the pillow is judged where a drag would have held it: on the border,
  // 0.7 over its goal, near enough to snap (the tap itself is 1.15 away).
  Item& towel = Place("Towel", {.start = "A2", .goal = "E2"});
  Tap(towel);
  TapAt({2, kTopBorder + 0.45f, 0});  // far from its own goal
  EXPECT_FALSE(towel.bDrag);
  Tap(pillow);
  TapAt({2, kTopBorder + 0.45f, 0});
  EXPECT_TRUE(pillow.bTaskCompleted);
  h.Seconds(0.5f);
  pillow.gameObject().SetParent(nullptr);  // the goal is free again for the rest
  Item& second = Place("Pillow2", {.start = "A1", .goal = "E2"});
  h.Frames(1);
  Item& held = second;
  Tap(held);
  game::RoomScene::bPause = true;
  h.Frames(1);
  EXPECT_FALSE(held.bDrag);
  EXPECT_FALSE(hand->Holding());
  game::RoomScene::bPause = false;
  h.Seconds(0.4f);

  Tap(held);
  EXPECT_TRUE(held.bDrag);
  GameData::bOutOfTime = true;
  h.Frames(2);
  EXPECT_FALSE(held.bDrag);
  h.Seconds(0.4f);
  ExpectNear(held.transform().Position(), At("A1"));
}

TEST_F(HandTest, WithTheOptionOffATapOnADraggableItemDoesNothing) {
  engine::Prefs::SetInt(game::prefs_keys::kTapToPlace, 0);
  Item& pillow = Place("Pillow", {.start = "A1", .goal = "E1"});
  Boot();
  Tap(pillow);
  EXPECT_FALSE(pillow.bDrag);
  EXPECT_EQ(Played("toolClick"), 0);
}

}  // namespace
}  // namespace itemtest

namespace handroom {
namespace {

// Tools in the real room: a tap lifts one, a tap on its dirt cleans, on other dirt it is refused.
TEST(HandInTheRoom, ATappedToolCleansTheDirtItIsForAndIsRefusedOnOtherDirt) {
  roomtest::RoomWorld w({.room = 1});
  engine::Prefs::SetInt(game::prefs_keys::kTapToPlace, 1);
  w.PastStartPause();
  engine::Engine& e = w.engine();
  engine::Physics2D& physics = e.physics();
  game::CleaningTool* duster = nullptr;
  for (game::CleaningTool* t : e.FindComponents<game::CleaningTool>())
    if (t->ToolNo == 1) duster = t;
  ASSERT_TRUE(duster);
  auto dirtOn = [&](int slot) -> game::Item* {
    for (game::Item* it : e.FindComponents<game::Item>())
      if (it->itemActionType == game::ItemActionType::clean && physics.LayerToName(it->gameObject().layer) == game::names::ToolLayer(slot))
        return it;
    return nullptr;
  };
  game::Item* cobweb = dirtOn(1);
  game::Item* other = dirtOn(2) ? dirtOn(2) : dirtOn(3);
  ASSERT_TRUE(cobweb && other);
  const int errors = w.Played("error");

  w.h.Tap(duster->gameObject());
  EXPECT_TRUE(duster->bDrag);
  EXPECT_EQ(game::CleaningTool::activeToolNo, 1);
  w.h.Tap(other->gameObject());
  EXPECT_EQ(w.Played("error"), errors + 1);
  EXPECT_FALSE(duster->bDrag);
  w.h.Seconds(1);
  EXPECT_EQ(game::CleaningTool::activeToolNo, 0);

  // Tapped again, it goes back without a sound.
  w.h.Tap(duster->gameObject());
  w.h.Tap(duster->gameObject());
  w.h.Seconds(1);
  EXPECT_EQ(game::CleaningTool::activeToolNo, 0);
  EXPECT_EQ(w.Played("error"), errors + 1);

  const int left = game::RoomScene::ToolActionsLeft[0];
  w.h.Tap(duster->gameObject());
  w.h.Tap(cobweb->gameObject());
  EXPECT_EQ(game::RoomScene::ToolActionsLeft[0], left - 1);
  EXPECT_FALSE(cobweb->gameObject().GetComponent<engine::Collider2D>()->enabled());
}

}  // namespace
}  // namespace handroom
