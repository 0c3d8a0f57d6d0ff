// The room controller: set-up from the tables, task counting and level end, the out-of-time and
// video flows, hints, pause and the in-room menu, in the game's room scene.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "content/item_key.h"
#include "content/items_data.h"
#include "engine/physics/physics2d.h"
#include "room/messages.h"
#include "room_test_fixture.h"

using namespace roomtest;
using engine::Vec3;
using game::GameData;
using game::RoomScene;

namespace {

// Stands in for the ad manager, which the scene layout may place in the room: the availability
// check either plays a video to the end or reports that none is available.
class FakeAdsManager : public engine::Component {
 public:
  std::string_view TypeName() const override { return "AdsManager"; }
  // Methods are reached by name through this table: SendMessage can call only what the table
  // lists, so a new callback needs an entry below as well as a definition.
  static const engine::CallTable<FakeAdsManager> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }
  bool videoReady = true;
  int checks = 0;
  // The reply goes out inside this call, with no frame in between. That is why the thirty-seconds
  // test can read a TimeLeft of 30 right after btnWatchVideoTime.
  void IsVideoRewardAvailable() {
    ++checks;
    GameData::bWatchVideoReady = videoReady;
    // Without a video asked for, the call only publishes availability; a reply here would finish a
    // video nobody started.
    if (!GameData::bWatchVideoStart) return;
    if (SceneObject* cam = game::MainCameraObject())
      cam->SendMessage(videoReady ? "FinishWatchingVideo" : "FinishWatchingVideoError", true);
  }
};
const engine::CallTable<FakeAdsManager> FakeAdsManager::calls = {
    {"IsVideoRewardAvailable", &FakeAdsManager::IsVideoRewardAvailable},
};

// Looks exactly two levels down, layer to anchor to child, and keeps the children that carry an
// Item, so anything nested deeper is not found. The order is that of the anchors, then of the
// children on each. The pointers belong to the scene and last no longer than it does.
std::vector<SceneObject*> ItemsUnder(SceneObject& layer) {
  std::vector<SceneObject*> out;
  for (SceneObject* anchor : layer.children())
    for (SceneObject* child : anchor->children())
      if (child->GetComponent<game::Item>()) out.push_back(child);
  return out;
}

// An empty reference gives -1, which is neither 0 nor 1, so a lost sprite makes both HintShown and
// HintHidden fail instead of passing unnoticed.
float Alpha(const Ref<engine::SpriteRenderer>& sr) { return sr ? sr->color.a : -1; }

}  // namespace

class RoomSceneTest : public RoomFixture {
 protected:
  // Reports straight to the camera, past the items, so a level can be finished without moving
  // anything. The expected 1 means that one receiver took the message. A failed ASSERT leaves only
  // this helper; the calling test runs on.
  void CompleteTasks(int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(obj().camera->SendMessage("TaskCompleted", Vec3{1, 2, 0}), 1);
  }
  // Leaves one second on the clock and plays it out. The clock has to be running, so the callers
  // first go through PastStartPause.
  void TimeOut() {
    GameData::TimeLeft = 1;
    h().Seconds(1);
  }
  // A running total since the room was built; tests take it before a press and compare it with the
  // value after.
  int Clicks() { return w().Played("buttonClick"); }
  // Counts as shown only at full strength: the layer is active, and its background and every copy
  // have an alpha of exactly 1. A fade that is still running gives false.
  bool HintShown() {
    if (!w().Active(obj().helpImageBg) || room().HintBg->alpha != 1) return false;
    for (const auto& sr : room().HintSprites)
      if (Alpha(sr) != 1) return false;
    return true;
  }
  // Looks at the alphas alone and not at whether the layer is active, because the copies are
  // invisible about half a second before the layer is switched off.
  bool HintHidden() {
    for (const auto& sr : room().HintSprites)
      if (Alpha(sr) != 0) return false;
    return room().HintBg->alpha == 0;
  }
  // From a room whose free hint is used up and whose display has ended.
  void UseFreeHint() {
    room().ShowHint();
    // Two seconds of display and about half a second of closing, with a little to spare; while
    // bHintActivated is still set, another press would only click.
    h().Seconds(2.6f);
    ASSERT_FALSE(room().bHintActivated);
  }
};

// ---- set-up ----

TEST_F(RoomSceneTest, SetUpPlacesEveryItemOfTheTableOnOneOfItsStartAnchors) {
  const game::RoomTable& table = game::ItemsData::Room(1);
  EXPECT_EQ(GameData::TotalTasks, static_cast<int>(table.size()));
  // The literal holds the table itself in place: the line above would still pass if an entry were
  // dropped from it.
  EXPECT_EQ(GameData::TotalTasks, 24);
  EXPECT_EQ(obj().txtAllTasks->text, "24");
  EXPECT_EQ(obj().txtCompletedTasks->text, "0");

  std::map<std::string, std::set<std::string>> startsOf;
  // Several entries can share one template, and the placed object carries only the template's
  // name. Their start anchors are therefore merged into one set per name, and an item may stand on
  // any anchor of its set.
  for (const auto& e : table)
    for (const auto& a : game::SplitList(e.value.START_POS_ANCHORS, true)) startsOf[game::TemplateName(e.key)].insert(a);
  std::vector<SceneObject*> items = ItemsUnder(*obj().imageBg->Find("Room1"));
  ASSERT_EQ(items.size(), table.size());
  for (SceneObject* item : items) {
    SCOPED_TRACE(item->name);
    ASSERT_TRUE(startsOf.count(item->name));
    EXPECT_TRUE(startsOf[item->name].count(item->parent()->name)) << item->parent()->name;
    // A local position of zero means that the item lies exactly on the anchor it is a child of.
    EXPECT_EQ(item->transform().LocalPosition().xy(), (engine::Vec2{0, 0}));
    EXPECT_TRUE(h().Logged(item->name));
  }

  // Finds the first item of that name. A reference has to be returned even when there is none, so
  // the failure is recorded and the first item is handed out; the size check above ensures that
  // there is one.
  auto item = [&](const char* name) -> game::Item& {
    for (SceneObject* o : items)
      if (o->name == name) return *o->GetComponent<game::Item>();
    ADD_FAILURE() << name;
    return *items.front()->GetComponent<game::Item>();
  };
  game::Item& sweater = item("Sweater");
  EXPECT_EQ(sweater.itemActionType, game::ItemActionType::move);
  EXPECT_EQ(sweater.endRotation, 0);  // END_ROT -999 keeps the start rotation
  EXPECT_FLOAT_EQ(sweater.endScaleFactor, 0.6f);
  EXPECT_EQ(sweater.itemHolder, "Drawer");
  EXPECT_TRUE(sweater.destroyWithItemHolder);
  ASSERT_TRUE(sweater.EndPosition);
  EXPECT_EQ(sweater.EndPosition->name, "E1");
  EXPECT_EQ(sweater.StartPosition, sweater.transform().Position());
  game::Item& drawer = item("Drawer");
  // The link is kept on both sides: the drawer lists the sweater among its dependents, and the
  // sweater names the drawer as its holder.
  EXPECT_EQ(drawer.DepnedentItemsList, "Benkica;Sweater;Sock2;Sock1;Shorts");
  EXPECT_EQ(drawer.endRotation, 90);
  EXPECT_FLOAT_EQ(drawer.transform().LocalRotation(), 90);
  EXPECT_EQ(drawer.transform().LocalScale(), (Vec3{37, 35, 1}));

  // Dirt goes on the collision layer of the slot whose tool cleans it.
  auto& physics = w().engine().physics();
  EXPECT_EQ(item("Cobweb").gameObject().layer, physics.NameToLayer("Tool1Interact"));
  EXPECT_EQ(item("Dirt").gameObject().layer, physics.NameToLayer("Tool2Interact"));
  EXPECT_EQ(item("Stain").gameObject().layer, physics.NameToLayer("Tool3Interact"));
  // Each slot counts the cleaning still to be done with its tool, here two for each of the three.
  EXPECT_EQ(RoomScene::ToolActionsLeft, (std::array<int32_t, 3>{2, 2, 2}));

  const char* slots[] = {"Tool01Mask", "Tool02Mask", "Tool03Mask"};
  for (int k = 1; k <= 3; ++k) {
    SceneObject* slot = w().engine().Find(slots[k - 1]);
    // The child count is asserted before Child(0) is read, so an empty slot stops the test with
    // the slot's name.
    ASSERT_TRUE(slot && slot->ChildCount() == 1) << slots[k - 1];
    auto* tool = slot->Child(0)->GetComponent<game::CleaningTool>();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->ToolNo, k);
  }
}

// The twelve copies are half of the room's 24 items. The other twelve are six pieces of dirt, two
// for each tool, the drawer, and the five clothes in the drawer's list.
TEST_F(RoomSceneTest, SetUpMakesHiddenHintCopiesOfWhatIsMovedTurnedOrSwapped) {
  // Room 1: three pictures to turn, two swaps, five moves, two moves that change; none for dirt,
  // the drawer to erase or the clothes that go into it.
  EXPECT_EQ(room().HintSprites.size(), 12u);
  EXPECT_FALSE(w().Active(obj().helpImageBg));
  EXPECT_TRUE(HintHidden());

  // Copies hang on the hint layer's own anchors, which have the same names as those of the played
  // layer. The pillow's copy is at its goal, since the hint shows the room as solved.
  SceneObject* pillowGoal = w().HintAnchor("E2");
  ASSERT_TRUE(pillowGoal && pillowGoal->ChildCount() == 1);
  SceneObject* pillow = pillowGoal->Child(0);
  EXPECT_EQ(pillow->name, "HLP_Pillow_B");
  EXPECT_EQ(pillow->transform().LocalScale(), (Vec3{35, 35, 1}));
  EXPECT_EQ(pillow->GetComponent<engine::SpriteRenderer>()->sortingLayerName, "HINT");
  // With the collider and the Item both off, the copy is only a picture: it can't be picked up or
  // take a touch meant for the real item.
  EXPECT_FALSE(pillow->GetComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_FALSE(pillow->GetComponent<game::Item>()->enabled());

  SceneObject* pictureStart = w().HintAnchor("A15");  // a picture's copy hangs at its start, turned straight
  ASSERT_TRUE(pictureStart && pictureStart->ChildCount() == 1);
  EXPECT_EQ(pictureStart->Child(0)->name, "HLP_Picture1");
  // The expected angle is 0.01 and not 0: the tolerance is a hundred times smaller, so a rotation
  // of exactly zero would fail here.
  EXPECT_NEAR(pictureStart->Child(0)->transform().LocalRotation(), 0.01f, 1e-4f);

  // The sweater does have E1 as its EndPosition, yet it gets no copy there, because having a goal
  // is not enough for an item that ends in a holder.
  EXPECT_EQ(w().HintAnchor("E1")->ChildCount(), 0);  // the sweater goes into the drawer
}

TEST_F(RoomSceneTest, SetUpKeepsOnlyThisRoomsLayersAndHoldsTheLevelForTwoSeconds) {
  // The fixture comes with a booted room; booting again builds one with other options. Read obj(),
  // w() and room() after this call, not before it.
  Boot({.leftovers = true});
  for (SceneObject* layer : {obj().imageBg.get(), obj().helpImageBg.get()}) {
    std::vector<std::string> names;
    for (SceneObject* c : layer->children()) names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::string>{"BG", "Room1"})) << layer->name;
  }
  EXPECT_FALSE(obj().placeholder);  // anchors lose what the layout left on them
  ASSERT_TRUE(obj().levelBg->sprite);
  EXPECT_EQ(obj().levelBg->sprite, w().engine().resources().LoadSprite("BGCompressed/Room1"));
  EXPECT_EQ(obj().levelBg->transform().AnchoredPosition(), (engine::Vec2{0, -50}));
  auto* hintPicture = obj().helpImageBg->Find("BG")->GetComponent<engine::Image>();
  EXPECT_TRUE(hintPicture->enabled());
  EXPECT_EQ(hintPicture->sprite, obj().levelBg->sprite);
  EXPECT_EQ(hintPicture->transform().AnchoredPosition(), (engine::Vec2{0, -50}));

  // The marker gives both limits of a drag: its height is the top border and its x the left one.
  // They are statics of Item, so they hold for every item in the room.
  Vec3 border = w().engine().Find("TopLeftBorder")->transform().Position();
  EXPECT_EQ(game::Item::TopBorder, border.y);
  EXPECT_EQ(game::Item::LeftBorder, border.x);
  EXPECT_FALSE(h().platform.multiTouch);
  EXPECT_FALSE(obj().tutorial->enabled());
  EXPECT_FALSE(game::Tutorial::bTutorial);
  // Badge pictures are indexed by the number of hints, and a new room starts with one free hint.
  EXPECT_EQ(obj().imgHintsLeft->sprite, w().hintBadges[1]);
  EXPECT_EQ(obj().soundIcon->sprite, w().soundOnSprite);

  // 1.9 and then 2.1 seconds enclose the two-second hold. The clock is held too: it still reads
  // 285 seconds, which is 4 × 60 + 45.
  h().Seconds(1.9f);
  EXPECT_TRUE(RoomScene::bPause);
  EXPECT_EQ(obj().txtTimeLeft->text, "4:45");
  EXPECT_EQ(GameData::TimeLeft, 285);
  h().Seconds(0.2f);
  EXPECT_FALSE(RoomScene::bPause);
}

TEST(RoomSceneLayout, RoomPictureIsScaledToTheScreenShape) {
  struct Case {
    int width, height;
    float scale;
  };
  for (const Case c : {Case{1280, 720, 1}, Case{1024, 768, 0.968889f}, Case{1280, 800, 0.987556f},
                       Case{1440, 720, 1.015556f}, Case{1950, 900, 1.027222f}}) {
    RoomWorld world({.width = c.width, .height = c.height});
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_NEAR(world.objects.imageBg->transform().LocalScale().x, c.scale, 1e-5f);
    EXPECT_NEAR(world.objects.helpImageBg->transform().LocalScale().y, c.scale, 1e-5f);
  }
}

TEST(RoomSceneLayout, EveryRoomBuildsWholeFromItsTable) {
  // Vertical offset of each room's picture, indexed by room − 1: room 1 is moved by -50 and room 4
  // by 58.
  const float shift[] = {-50, -20, -30, 58, 0, -30, -40, 58};
  for (int room = 1; room <= 8; ++room) {
    RoomWorld world({.room = room});
    SCOPED_TRACE("room " + std::to_string(room));
    const game::RoomTable& table = game::ItemsData::Room(room);
    EXPECT_EQ(GameData::TotalTasks, static_cast<int>(table.size()));
    // Each room gives 15 seconds less than the one before: 285 in room 1, down to 180 in room 8.
    EXPECT_EQ(GameData::TimeLeft, 300 - 15 * room);
    // Missing templates and anchors don't stop the building, so a table that names something
    // absent would show up here as logged errors.
    EXPECT_EQ(world.ErrorLines(), 0);
    EXPECT_EQ(world.objects.levelBg->transform().AnchoredPosition().y, shift[room - 1]);
    // The chandelier's arm is drawn in its hint copy as well.
    EXPECT_EQ(world.h.Logged("SP SL"), table.Contains("Chandelier"));
  }
}

TEST(RoomSceneLayout, ARoomWithoutTablesIsBuiltEmptyAndSaysSo) {
  RoomWorld world({.room = 8});
  world.PastStartPause();
  // Taken through the button so that selectedRoom is raised the way play raises it, from 8 to 9.
  world.room().btnNextLevelClick();  // the ninth room does not exist
  // The new scene is not there at once after the click; two frames let it load and set itself up.
  world.h.Frames(2);
  EXPECT_EQ(RoomScene::selectedRoom, 9);
  EXPECT_TRUE(world.h.Logged("There is no room 9 to build"));
  EXPECT_EQ(GameData::TotalTasks, 0);
  EXPECT_EQ(world.objects.txtAllTasks->text, "0");
}

TEST(RoomSceneLayout, WithoutItsTutorialComponentTheRoomPlaysWithoutTutorial) {
  // tutorialDone = false would normally start the tutorial; without the component the flag has to
  // stay off, or the room would wait for steps that never come.
  RoomWorld world({.tutorialDone = false, .withTutorial = false});
  EXPECT_FALSE(game::Tutorial::bTutorial);
  EXPECT_TRUE(world.h.Logged("The room has no Tutorial component; the tutorial is skipped"));
  world.PastStartPause();
  world.h.Seconds(2);
  // A falling clock is the proof that the level really runs and isn't held by a tutorial.
  EXPECT_LT(GameData::TimeLeft, 285);
}

TEST(RoomSceneLayout, StartAnchorIsDrawnAmongTheListedOnes) {
  std::set<std::string> seen;
  // Twelve fixed seeds are enough to draw each of the three anchors at least once. The outcome is
  // the same on every run, so the exact comparison below can't fail by chance.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    RoomWorld world({.seed = seed});
    for (SceneObject* item : ItemsUnder(*world.objects.imageBg->Find("Room1")))
      if (item->name == "Sock1") seen.insert(item->parent()->name);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"A27", "A28", "A33"}));
}

TEST(RoomSceneLayout, ASeedPlacesItsRoomAsItAlwaysHasOnEveryPlatform) {
  // Scripts, recordings and tests name items by where a seed puts them, and a recording made on
  // the desktop replays in the browser: these rooms are the ones the seeds have always given.
  // Only items with a choice of start anchor are listed, in the order the room places them.
  struct Case {
    // Seeds use the full 64 bits; the last case is the largest value there is, so a seed cut to a
    // narrower type would place its room differently.
    uint64_t seed;
    int room;
    const char* placed;
  };
  const Case kCases[] = {
      {7, 2,
       "SoapBotle@A20 Towel_A@A21 HairBrushRound@A23 ShampooPurple@A28 HairCurlers@A36 HairDryer@A37"},
      {1, 1,
       "Pillow_A@A18 Shorts@A19 Knob_A@A21 Sock2@A26 Sock1@A27 Rocket@A29 Sweater@A32"},
      {3, 5,
       "Cobweb@A2 Cobweb@A3 Cobweb@A6 Stain@A7 Stain@A9 Stain@A10 Dirt@A13 Dirt@A14 Dirt@A16 Pen_A@A17 Pencil_A@A20 Box@A25 Quill@A26 PinkCandle@A27 BlueCandle@A30"},
      {18446744073709551615u, 6,
       "Stain@A5 Stain@A7 TeaPot@A21 FlowerPot1@A24 FlowerPot2@A27 Lego2@A29 LetterBricks@A35 TeaCup1@A37 TeaCup2@A39"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", room " + std::to_string(c.room));
    RoomWorld world({.room = c.room, .seed = c.seed});
    std::map<std::string, size_t> choices;
    // Items with a single start anchor are left out below, since no seed can move them. Entries
    // that share a template also share one slot in this map, and the last of them decides.
    for (const auto& e : game::ItemsData::Room(c.room))
      choices[game::TemplateName(e.key)] = game::SplitList(e.value.START_POS_ANCHORS, true).size();
    // Builds one line such as "SoapBotle@A20 Towel_A@A21". The names come anchor by anchor, as
    // ItemsUnder walks them, so a changed order of anchors changes the text even when each item
    // stays where it was.
    std::string placed;
    for (SceneObject* item : ItemsUnder(*world.objects.imageBg->Find("Room" + std::to_string(c.room))))
      if (choices[item->name] > 1) placed += (placed.empty() ? "" : " ") + item->name + "@" + item->parent()->name;
    EXPECT_EQ(placed, c.placed);
  }
}

TEST_F(RoomSceneTest, MissingContentIsReportedOnceAndTheRoomGoesOnWithoutIt) {
  // One item template, one tool template, one anchor and one tool slot are taken away, so each
  // kind of missing content is met in the same room.
  Boot({.missingTemplates = {"Items/Room1/Candle", "Prefabs/Tools/Brush"}, .missingObjects = {"A15", "Tool03Mask"}});
  EXPECT_EQ(h().log->Count("Missing template 'Items/Room1/Candle'"), 1);
  EXPECT_EQ(h().log->Count("Missing anchor 'ImageBG/Room1/A15'"), 1);
  EXPECT_EQ(h().log->Count("Missing template 'Prefabs/Tools/Brush'"), 1);
  EXPECT_EQ(h().log->Count("Missing scene object 'Tool03Mask'"), 1);
  EXPECT_EQ(w().engine().Find("Tool01Mask")->ChildCount(), 1);
  // The second slot is there but empty, because its Brush could not be made; the third slot is
  // missing altogether.
  EXPECT_EQ(w().engine().Find("Tool02Mask")->ChildCount(), 0);
  // The candle and the first picture are left out, and the room can still be won without them.
  EXPECT_EQ(GameData::TotalTasks, 22);
  w().PastStartPause();
  CompleteTasks(22);
  h().Seconds(1.1f);
  EXPECT_TRUE(w().Active(obj().popUpLevelCompleted));
}

// ---- tasks and level end ----

TEST_F(RoomSceneTest, LastTaskEndsTheLevelAndOpensTheCompletedPopUpASecondLater) {
  w().PastStartPause();
  // One short of 24, so that the ordinary report and the closing one can be told apart: only the
  // last pauses the room and sets tAllTasksCompleted.
  CompleteTasks(23);
  EXPECT_EQ(obj().txtCompletedTasks->text, "23");
  EXPECT_TRUE(obj().animTasks->IsTriggerSet("tTaskCompleted"));
  EXPECT_FALSE(obj().animTasks->IsTriggerSet("tAllTasksCompleted"));
  EXPECT_FALSE(RoomScene::bPause);
  EXPECT_EQ(w().Played("taskCompleted"), 23);

  CompleteTasks(1);
  EXPECT_EQ(obj().txtCompletedTasks->text, "24");
  EXPECT_TRUE(RoomScene::bPause);
  EXPECT_TRUE(obj().animTasks->IsTriggerSet("tAllTasksCompleted"));
  EXPECT_FALSE(w().timer().IsInvoking("TimerTick"));  // the clock shows what was left
  // Kept to show further down that the clock stands still during the second before the pop-up.
  const int timeLeft = GameData::TimeLeft;
  // 0.9 seconds is still too early and 1.05 is late enough, which puts the pop-up at one second.
  // The ad comes with it and not with the last task.
  h().Seconds(0.9f);
  EXPECT_FALSE(w().Active(obj().popUpLevelCompleted));
  EXPECT_EQ(w().HostCalls("ShowAD"), 0);
  h().Seconds(0.15f);
  EXPECT_TRUE(w().Active(obj().popUpLevelCompleted));
  EXPECT_EQ(w().HostCalls("ShowAD"), 1);
  // Finishing room 1 unlocks room 2, in memory and in the stored preferences, so the unlock
  // outlives the session.
  EXPECT_EQ(GameData::LastLevel, 2);
  EXPECT_EQ(engine::Prefs::GetInt(game::prefs_keys::kLastLevel), 2);
  EXPECT_EQ(GameData::TimeLeft, timeLeft);

  // A late report never counts past the total.
  CompleteTasks(1);
  EXPECT_EQ(GameData::CompletedTasks, 24);
  EXPECT_EQ(obj().txtCompletedTasks->text, "24");
}

TEST_F(RoomSceneTest, LastRoomEndsWithTheWinPopUpWithoutAdOrUnlock) {
  Boot({.room = 8});
  // Everything is already unlocked, so a ninth level would show up as a changed value here or as a
  // written key below.
  GameData::LastLevel = 8;
  w().PastStartPause();
  CompleteTasks(GameData::TotalTasks);
  h().Seconds(1.1f);
  EXPECT_TRUE(w().Active(obj().popUpWIN));
  EXPECT_FALSE(w().Active(obj().popUpLevelCompleted));
  EXPECT_EQ(w().HostCalls("ShowAD"), 0);
  EXPECT_EQ(GameData::LastLevel, 8);
  EXPECT_FALSE(engine::Prefs::HasKey(game::prefs_keys::kLastLevel));
}

TEST_F(RoomSceneTest, TimeOutWithoutAReadyVideoFailsTheLevelAtOnce) {
  w().PastStartPause();
  TimeOut();
  EXPECT_TRUE(RoomScene::bPause);
  EXPECT_TRUE(GameData::bOutOfTime);
  EXPECT_TRUE(w().Active(obj().popUpLevelFailed));
  EXPECT_FALSE(w().Active(obj().popUpWatchVideoForTime));
  EXPECT_EQ(w().HostCalls("ShowAD"), 1);
}

TEST_F(RoomSceneTest, TimeOutWithAReadyVideoMakesTheOfferOnceAndDecliningFailsHalfASecondLater) {
  w().PastStartPause();
  // Set by hand in place of an ad manager's answer: out of time, the room reads this flag to
  // choose between the offer and immediate failure.
  GameData::bWatchVideoReady = true;
  TimeOut();
  EXPECT_TRUE(w().Active(obj().popUpWatchVideoForTime));
  EXPECT_FALSE(w().Active(obj().popUpLevelFailed));
  EXPECT_EQ(room().videoBonusTime, 1);
  EXPECT_EQ(w().HostCalls("ShowAD"), 0);

  const int clicks = Clicks();
  room().btnTimeNoThanksClick();
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_TRUE(obj().blockAll->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
  EXPECT_FALSE(w().timer().IsInvoking("TimerTick"));
  // 0.45 and 0.55 seconds enclose the half second between the offer closing and the failure
  // opening; in between neither pop-up is up.
  h().Seconds(0.45f);
  EXPECT_FALSE(w().Active(obj().popUpWatchVideoForTime));
  EXPECT_FALSE(w().Active(obj().popUpLevelFailed));
  h().Seconds(0.1f);
  EXPECT_TRUE(w().Active(obj().popUpLevelFailed));
  // Failing by way of the declined offer shows no ad; the direct failure below does, which brings
  // the count to 1.
  EXPECT_EQ(w().HostCalls("ShowAD"), 0);

  // Once made, the offer is not made again in this level.
  room().OutOfTime();
  EXPECT_FALSE(w().Active(obj().popUpWatchVideoForTime));
  EXPECT_EQ(w().HostCalls("ShowAD"), 1);
}

TEST_F(RoomSceneTest, VideoForTimeWithoutAnAdManagerSaysSoAndThenFailsTheLevel) {
  w().PastStartPause();
  GameData::bWatchVideoReady = true;
  TimeOut();
  // No AdsManager object exists in this room, so the request has nobody to go to and takes the
  // error path.
  room().btnWatchVideoTime();
  EXPECT_TRUE(h().Logged("ERROR Time"));
  EXPECT_TRUE(GameData::bWatchVideoStart);
  h().Seconds(0.45f);
  EXPECT_FALSE(w().Active(obj().popUpWatchVideoForTime));
  EXPECT_FALSE(w().Active(obj().popUpMessage));
  h().Seconds(0.1f);
  ASSERT_TRUE(w().Active(obj().popUpMessage));
  EXPECT_EQ(obj().messageHeader->text, "");
  EXPECT_EQ(obj().messageBody->text, "Video not available at the moment");

  // Closing the message carries on from what the video was wanted for: after a video for time the
  // level fails, while after a hint video play resumes.
  room().btnClosePopUpVideoNotAvailable();
  EXPECT_EQ(room().menuWatchVideoName, "");
  h().Seconds(0.55f);
  EXPECT_FALSE(w().Active(obj().popUpMessage));
  EXPECT_TRUE(w().Active(obj().popUpLevelFailed));
  h().Seconds(1);
  EXPECT_TRUE(RoomScene::bPause);  // the failed level stays paused
  EXPECT_FALSE(w().timer().IsInvoking("TimerTick"));
}

TEST_F(RoomSceneTest, WatchedVideoForTimePutsThirtySecondsOnTheClockAndResumes) {
  // Created before the time runs out, under the name the room asks for, so that the request finds
  // it.
  SceneObject& ads = w().engine().CreateObject("AdsManager");
  auto& manager = ads.AddComponent<FakeAdsManager>();
  w().PastStartPause();
  GameData::bWatchVideoReady = true;
  TimeOut();
  room().btnWatchVideoTime();
  EXPECT_EQ(manager.checks, 1);
  EXPECT_EQ(GameData::TimeLeft, 30);
  EXPECT_FALSE(GameData::bOutOfTime);
  EXPECT_EQ(room().menuWatchVideoName, "");
  // 0.65 seconds is still paused and 0.75 is not: play resumes 0.7 seconds after the video, once
  // the pop-up has had time to close. The clock then loses two of its thirty seconds.
  h().Seconds(0.65f);
  EXPECT_TRUE(RoomScene::bPause);
  h().Seconds(0.1f);
  EXPECT_FALSE(RoomScene::bPause);
  EXPECT_FALSE(w().Active(obj().popUpWatchVideoForTime));
  h().Seconds(2);
  EXPECT_EQ(GameData::TimeLeft, 28);
}

TEST_F(RoomSceneTest, LeavingTheLevelLoadsTheRightScene) {
  struct Case {
    const char* button;
    int room;
    const char* scene;
    int roomAfter;
  };
  for (const Case c : {Case{"btnNextLevelClick", 3, "Room", 4}, Case{"btnReplayClick", 3, "Room", 3},
                       Case{"btnHomeClick", 3, "Map", 3}}) {
    SCOPED_TRACE(c.button);
    Boot({.room = c.room});
    w().PastStartPause();
    const int clicks = Clicks();
    // Sent by name, as the scene's buttons do it, so a handler missing from the room's call table
    // fails here with 0.
    ASSERT_EQ(obj().camera->SendMessage(c.button), 1);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_TRUE(obj().blockAll->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
    if (std::string(c.button) != "btnNextLevelClick") {
      EXPECT_FALSE(w().timer().IsInvoking("TimerTick"));
    }
    h().Frames(2);
    EXPECT_EQ(w().engine().ActiveSceneName(), c.scene);
    EXPECT_EQ(RoomScene::selectedRoom, c.roomAfter);
    // Only the Room scene builds a level, so the table of the room that follows is compared for
    // the next and replay buttons, not for the map.
    if (std::string(c.scene) == "Room") {
      EXPECT_EQ(GameData::CurrentLevel, c.roomAfter);
      EXPECT_EQ(GameData::TotalTasks, static_cast<int>(game::ItemsData::Room(c.roomAfter).size()));
    }
  }
}

// ---- hints ----

TEST_F(RoomSceneTest, FirstHintIsFreeAndShowsTheSolvedRoomForTwoSeconds) {
  w().PastStartPause();
  const int clicks = Clicks();
  room().ShowHint();
  EXPECT_EQ(Clicks(), clicks + 1);
  // The hint is spent at the press, not when the display ends.
  EXPECT_EQ(GameData::HintsLeft, 0);
  EXPECT_FALSE(obj().imgHintsLeft->enabled());
  EXPECT_EQ(obj().btnHintsImage->sprite, w().hintBadges[0]);
  auto* blocker = obj().blockAll->GetComponent<engine::CanvasGroup>();
  EXPECT_TRUE(blocker->blocksRaycasts);
  // The picture appears with the next frame, not inside the press.
  h().Frames(1);
  EXPECT_TRUE(HintShown());
  h().Seconds(1.9f);
  EXPECT_TRUE(HintShown());
  // At 2.1 seconds the copies are invisible but the hint isn't over: the flag and the blocker stay
  // on until the layer is switched off about half a second later, which keeps touches from
  // reaching the room too early.
  h().Seconds(0.2f);
  EXPECT_TRUE(HintHidden());
  EXPECT_TRUE(room().bHintActivated);
  EXPECT_TRUE(blocker->blocksRaycasts);
  h().Seconds(0.5f);
  EXPECT_FALSE(w().Active(obj().helpImageBg));
  EXPECT_FALSE(room().bHintActivated);
  EXPECT_FALSE(blocker->blocksRaycasts);
}

TEST_F(RoomSceneTest, WithoutFreeHintsThePressAsksTheHostAndItsAnswerShowsOne) {
  w().PastStartPause();
  UseFreeHint();
  room().ShowHint();
  EXPECT_EQ(w().HostCalls("GetTips"), 1);
  EXPECT_TRUE(GameData::bWatchVideoStart);
  EXPECT_EQ(room().menuWatchVideoName, "HintsButton");
  EXPECT_TRUE(h().Logged("看视频获得提示"));
  EXPECT_FALSE(room().bHintActivated);

  // The host's answer adds a hint and, with no display running, spends it at once, so the count is
  // back at 0.
  room().AddHintCallback();
  EXPECT_EQ(GameData::HintsLeft, 0);
  h().Frames(1);
  EXPECT_TRUE(HintShown());
  // A press while the room is shown only clicks.
  const int clicks = Clicks();
  room().ShowHint();
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(w().HostCalls("GetTips"), 1);
}

TEST_F(RoomSceneTest, VideoHintsShowFiveSecondsAndTheThirdTurnsTheButtonOff) {
  w().PastStartPause();
  UseFreeHint();
  // Each round lasts 5.7 seconds: 4.9 with the hint still shown, 0.2 to pass the five-second end,
  // and 0.6 for the closing. The button has to be usable after the first and second video and off
  // after the third.
  for (int video = 1; video <= 3; ++video) {
    SCOPED_TRACE(video);
    room().ShowHint();
    ASSERT_EQ(room().menuWatchVideoName, "HintsButton");
    ASSERT_EQ(obj().camera->SendMessage("FinishWatchingVideo", true), 1);
    EXPECT_TRUE(h().Logged("GOTOV VIDEO"));
    EXPECT_EQ(room().menuWatchVideoName, "");
    EXPECT_EQ(GameData::HintsLeft, 0);
    h().Seconds(4.9f);
    EXPECT_TRUE(HintShown());
    h().Seconds(0.2f);
    EXPECT_TRUE(HintHidden());
    h().Seconds(0.6f);
    EXPECT_EQ(obj().btnHints->interactable, video < 3);
  }
  ASSERT_TRUE(w().hintOffSprite);
  EXPECT_EQ(obj().btnHintsImage->sprite, w().hintOffSprite);
  const int clicks = Clicks();
  room().ShowHint();
  EXPECT_EQ(Clicks(), clicks + 1);
  // One request for each of the three videos; the fourth press clicks and asks for nothing.
  EXPECT_EQ(w().HostCalls("GetTips"), 3);
}

// The hint button looks used up only when the game switches it off: tapped, then passed by on the
// way to the pause button, it is drawn as before.
TEST_F(RoomSceneTest, OnlyTheSwitchedOffHintButtonLooksDisabled) {
  w().PastStartPause();
  SceneObject* hints = &obj().btnHints->gameObject();
  // Reads the colour the renderer last drew for the button, tint included, and not a field of the
  // button. If it wasn't drawn, the answer is fully transparent and the check of normal.a fails.
  auto drawn = [&] {
    const engine::DrawCommand* c = w().engine().renderer().last().FindBySource(hints);
    return c ? c->color : engine::Color{0, 0, 0, 0};
  };
  const engine::Color normal = drawn();
  ASSERT_EQ(normal.a, 1.0f);
  h().Tap(*hints);
  // Longer than the whole display, so the blocker is gone and the next tap can reach the pause
  // button.
  h().Seconds(3.2f);
  ASSERT_EQ(GameData::HintsLeft, 0);
  h().Tap(*w().engine().Find("btnPause"));
  h().Seconds(1);
  ASSERT_TRUE(w().Active(obj().popUpPause));
  EXPECT_EQ(drawn(), normal);
  obj().btnHints->interactable = false;  // as the last video hint does
  h().Frames(1);
  EXPECT_LT(drawn().a, normal.a);
}

TEST_F(RoomSceneTest, HintsGrantedDuringADisplayAreKeptForLaterPresses) {
  // The layout's badge has a picture for each count up to 3; one with pictures for 0 and 1 only
  // shows its highest.
  for (const size_t badges : {size_t{0}, size_t{2}}) {
    SCOPED_TRACE(badges);
    Boot({.hintBadges = badges});
    w().PastStartPause();
    room().ShowHint();
    // The hint is already on screen, so the three answers can't be shown and add up to 3.
    for (int i = 0; i < 3; ++i) room().AddHintCallback();
    EXPECT_EQ(GameData::HintsLeft, 3);
    h().Seconds(2.6f);
    ASSERT_FALSE(room().bHintActivated);
    room().ShowHint();
    EXPECT_EQ(GameData::HintsLeft, 2);
    EXPECT_EQ(obj().txtHintsLeft->text, "2");
    ASSERT_EQ(w().hintBadges.size(), badges == 0 ? 4u : badges);
    // Two hints are left. With four pictures the badge is number 2; with only two pictures the
    // index is held at the last one, 1.
    EXPECT_EQ(obj().imgHintsLeft->sprite, w().hintBadges[badges == 0 ? 2 : 1]);
    EXPECT_TRUE(room().bHintActivated);
  }
}

TEST_F(RoomSceneTest, UnderThreeSecondsTheHintButtonDoesNothing) {
  w().PastStartPause();
  // A display takes about two and a half seconds, more than is left on the clock. The press is
  // refused before the click and before a hint is spent.
  GameData::TimeLeft = 2;
  const int clicks = Clicks();
  room().ShowHint();
  EXPECT_EQ(Clicks(), clicks);
  EXPECT_EQ(GameData::HintsLeft, 1);
  EXPECT_FALSE(room().bHintActivated);
}

TEST_F(RoomSceneTest, TutorialHintIsFreeShowsFourSecondsAndEndsTheTutorial) {
  w().PastStartPause();
  game::Tutorial::bTutorial = true;
  GameData::TutorialShown = 0;
  // The tutorial is put straight at the step that waits for the hint button, without playing the
  // steps before it.
  game::Tutorial::TutorialPhase = game::TutorialStep::WaitHint;
  room().ShowHint();
  EXPECT_EQ(GameData::HintsLeft, 1);
  EXPECT_EQ(game::Tutorial::TutorialPhase, game::TutorialStep::HintPressed);
  // Shown at 3.9 seconds, hidden at 4.1 and closed by 4.6. The tutorial ends with the closing, not
  // with the fade, and only then is it stored as done.
  h().Seconds(3.9f);
  EXPECT_TRUE(HintShown());
  h().Seconds(0.2f);
  EXPECT_TRUE(HintHidden());
  EXPECT_TRUE(game::Tutorial::bTutorial);
  h().Seconds(0.5f);
  EXPECT_FALSE(game::Tutorial::bTutorial);
  EXPECT_EQ(game::Tutorial::TutorialPhase, game::TutorialStep::Over);
  EXPECT_EQ(GameData::TutorialShown, 1);
  EXPECT_EQ(engine::Prefs::GetInt(game::prefs_keys::kTutorial), 1);
}

TEST_F(RoomSceneTest, VideoErrorShowsAMessageThatClosesItselfAndPlayResumes) {
  w().PastStartPause();
  // With the free hint gone, the next press asks for a video, which gives the error something to
  // answer.
  UseFreeHint();
  room().ShowHint();
  ASSERT_EQ(obj().camera->SendMessage("FinishWatchingVideoError", true), 1);
  EXPECT_TRUE(RoomScene::bPause);
  EXPECT_TRUE(h().Logged("ERROR HintsButton"));
  EXPECT_EQ(room().menuWatchVideoName, "");
  EXPECT_TRUE(w().Active(obj().popUpMessage));
  EXPECT_EQ(obj().messageBody->text, "Video not available at the moment");
  // The message is open at 2.4 seconds, closed at 2.9, and play is back by 3.3; the pause outlasts
  // the message so that no item is touched while it closes.
  h().Seconds(2.4f);
  EXPECT_TRUE(w().Active(obj().popUpMessage));
  h().Seconds(0.5f);
  EXPECT_FALSE(w().Active(obj().popUpMessage));
  EXPECT_TRUE(RoomScene::bPause);
  h().Seconds(0.4f);
  EXPECT_FALSE(RoomScene::bPause);
}

TEST_F(RoomSceneTest, ClosingTheVideoErrorByItsButtonResumesPlay) {
  w().PastStartPause();
  UseFreeHint();
  room().ShowHint();
  room().FinishWatchingVideoError();
  // One second in, well before the message would close by itself.
  h().Seconds(1);
  room().btnClosePopUpVideoNotAvailable();
  h().Seconds(0.65f);
  EXPECT_TRUE(RoomScene::bPause);
  EXPECT_FALSE(w().Active(obj().popUpMessage));
  h().Seconds(0.1f);
  EXPECT_FALSE(RoomScene::bPause);
  // The self-closing routine was stopped with the press.
  RoomScene::bPause = true;
  // Left running, the routine would have ended the pause about 3.3 seconds after the error; this
  // wait reaches 3.75, so a pause that still holds shows that it was stopped.
  h().Seconds(2);
  EXPECT_TRUE(RoomScene::bPause);
}

// ---- pause and the in-room menu ----

TEST_F(RoomSceneTest, PauseIsRefusedWhenTheLevelCannotBePaused) {
  room().btnPauseClick();  // the start pause
  EXPECT_FALSE(w().Active(obj().popUpPause));
  w().PastStartPause();
  struct Case {
    const char* what;
    bool* flag;
  };
  // Each condition is raised alone for one press and lowered again before the check, so a refusal
  // can be laid to that flag only.
  for (const Case c : {Case{"tutorial", &game::Tutorial::bTutorial}, Case{"task animation", &RoomScene::bTaskAnim},
                       Case{"paused", &RoomScene::bPause}}) {
    SCOPED_TRACE(c.what);
    *c.flag = true;
    room().btnPauseClick();
    *c.flag = false;
    EXPECT_FALSE(w().Active(obj().popUpPause));
  }
  // After the last task the level is ending, and a pause pop-up would get in the way of the one
  // that closes it.
  GameData::CompletedTasks = GameData::TotalTasks;
  room().btnPauseClick();
  EXPECT_FALSE(w().Active(obj().popUpPause));
  EXPECT_FALSE(RoomScene::bPause);
  EXPECT_EQ(w().HostCalls("ShowAD"), 0);
}

TEST_F(RoomSceneTest, PauseAndResumeTimings) {
  w().PastStartPause();
  auto* blocker = obj().blockAll->GetComponent<engine::CanvasGroup>();
  // Made visible by hand: its release sets the alpha to 0, and that change marks the moment.
  blocker->alpha = 1;
  h().KeyPress(engine::KeyCode::Escape);  // the back key pauses the room
  ASSERT_TRUE(w().Active(obj().popUpPause));
  EXPECT_TRUE(RoomScene::bPause);
  EXPECT_EQ(w().HostCalls("ShowAD"), 1);
  EXPECT_EQ(w().Played("buttonClick"), 0);  // pausing itself does not click
  const int timeLeft = GameData::TimeLeft;
  h().Seconds(2.8f);
  EXPECT_EQ(GameData::TimeLeft, timeLeft);
  EXPECT_EQ(blocker->alpha, 1);
  h().Seconds(0.3f);
  EXPECT_EQ(blocker->alpha, 0);  // released 3 s after the press
  EXPECT_FALSE(blocker->blocksRaycasts);

  blocker->alpha = 1;
  room().btnResumeGameClick();
  EXPECT_EQ(w().Played("buttonClick"), 1);
  EXPECT_TRUE(blocker->blocksRaycasts);
  h().Seconds(0.65f);
  EXPECT_TRUE(RoomScene::bPause);
  h().Seconds(0.1f);
  EXPECT_FALSE(RoomScene::bPause);
  EXPECT_FALSE(w().Active(obj().popUpPause));
  // 2.85 seconds after the resume press and then 3.05, so the blocker is again released after
  // three seconds, long after play itself has resumed at 0.7.
  h().Seconds(2.1f);
  EXPECT_EQ(blocker->alpha, 1);
  h().Seconds(0.2f);
  EXPECT_EQ(blocker->alpha, 0);
  EXPECT_LT(GameData::TimeLeft, timeLeft);
}

TEST_F(RoomSceneTest, PauseWithTheMenuOpenClosesTheMenuWithOneClick) {
  w().PastStartPause();
  room().btnMenuClick();
  ASSERT_TRUE(RoomScene::bMoreOptionsMenu);
  // The menu's background is mirrored while the menu is open; a scale of 1 means closed.
  EXPECT_EQ(obj().menuBg->transform().LocalScale().x, -1);
  EXPECT_TRUE(obj().animMoreOptionsMenu->IsTriggerSet("tShow"));
  room().btnPauseClick();
  EXPECT_FALSE(RoomScene::bMoreOptionsMenu);
  EXPECT_EQ(obj().menuBg->transform().LocalScale().x, 1);
  EXPECT_TRUE(obj().animMoreOptionsMenu->IsTriggerSet("tHide"));
  EXPECT_FALSE(obj().animMoreOptionsMenu->IsTriggerSet("tShow"));
  // One click for opening the menu and one for closing it. The pause adds none of its own.
  EXPECT_EQ(w().Played("buttonClick"), 2);
}

TEST_F(RoomSceneTest, MenuHidesItselfAfterFiveSecondsOfPlay) {
  w().PastStartPause();
  room().btnMenuClick();
  h().Seconds(4.9f);
  EXPECT_TRUE(RoomScene::bMoreOptionsMenu);
  h().Seconds(0.2f);
  EXPECT_FALSE(RoomScene::bMoreOptionsMenu);
  EXPECT_TRUE(h().Logged("HIDE MORE OPTIONS"));
  EXPECT_EQ(obj().menuBg->transform().LocalScale(), (Vec3{1, 1, 1}));
  // The menu's animator has taken the hide trigger and slides the menu out.
  EXPECT_EQ(obj().animMoreOptionsMenu->CurrentStateName(), "Hide");
  h().Seconds(0.3f);
  EXPECT_EQ(obj().animMoreOptionsMenu->CurrentStateName(), "Hidden");
}

TEST_F(RoomSceneTest, PausedTimeDoesNotCountTowardsTheMenusAutoHide) {
  room().btnMenuClick();  // during the start pause: about 2 s do not count
  // Counting starts with play at about 2 seconds, so five more end at about 7: at 6.5 the menu is
  // still open, at 7.5 it is closed.
  h().Seconds(6.5f);
  EXPECT_TRUE(RoomScene::bMoreOptionsMenu);
  h().Seconds(1);
  EXPECT_FALSE(RoomScene::bMoreOptionsMenu);
}

TEST_F(RoomSceneTest, SecondMenuPressClosesItAndStopsTheAutoHide) {
  w().PastStartPause();
  room().btnMenuClick();
  room().btnMenuClick();
  EXPECT_FALSE(RoomScene::bMoreOptionsMenu);
  EXPECT_EQ(obj().menuBg->transform().LocalScale().x, 1);
  // Past the five seconds: a routine left running would have hidden the menu again and logged it.
  h().Seconds(6);
  EXPECT_FALSE(h().Logged("HIDE MORE OPTIONS"));
}

TEST_F(RoomSceneTest, MoreAppsOpensUnderThePauseAndItsCloseTakesItsBackKeyEntry) {
  auto& stack = game::EscapeButtonManager::EscapeButonFunctionStack;
  w().PastStartPause();
  game::Tutorial::bTutorial = true;
  room().btnMoreAppsClick();
  game::Tutorial::bTutorial = false;
  EXPECT_FALSE(w().Active(obj().popUpCrossPromotion));

  room().btnPauseClick();
  room().btnMoreAppsClick();
  EXPECT_TRUE(w().Active(obj().popUpCrossPromotion));
  // The bottom entry is the room's own and is there before any pop-up opens; More Apps puts its
  // close button on top, so the back key closes the topmost pop-up first.
  EXPECT_EQ(stack, (std::vector<std::string>{"btnPauseClick", "btnCloseMoreAppsClick"}));

  room().btnCloseMoreAppsClick();
  EXPECT_TRUE(h().Logged("btnCloseMoreAppsClick"));
  EXPECT_EQ(stack, (std::vector<std::string>{"btnPauseClick"}));
  h().Seconds(0.65f);
  EXPECT_TRUE(RoomScene::bPause);
  h().Seconds(0.1f);
  EXPECT_FALSE(RoomScene::bPause);
  EXPECT_FALSE(w().Active(obj().popUpCrossPromotion));
}

TEST_F(RoomSceneTest, BackKeyClosesMoreAppsWithoutTouchingTheStackBelow) {
  auto& stack = game::EscapeButtonManager::EscapeButonFunctionStack;
  w().PastStartPause();
  room().btnMoreAppsClick();
  h().KeyPress(engine::KeyCode::Escape);
  // The key itself takes an entry off and the close button does too when pressed by hand. Together
  // they may remove only one, or the back key could no longer pause the room.
  EXPECT_EQ(stack, (std::vector<std::string>{"btnPauseClick"}));
  h().Seconds(0.8f);
  EXPECT_FALSE(w().Active(obj().popUpCrossPromotion));
  EXPECT_FALSE(RoomScene::bPause);
}

TEST_F(RoomSceneTest, SoundButtonSwitchesSoundAndShowsTheNewState) {
  ASSERT_TRUE(w().soundOnSprite && w().soundOffSprite);
  ASSERT_NE(w().soundOnSprite, w().soundOffSprite);
  room().btnSoundClick();
  EXPECT_EQ(game::SoundManager::soundOn, 0);
  EXPECT_EQ(engine::Prefs::GetInt(game::prefs_keys::kSoundOn), 0);
  EXPECT_EQ(obj().soundIcon->sprite, w().soundOffSprite);
  // Switching off is silent because the sound is already off when the click would play; switching
  // on is heard.
  EXPECT_EQ(w().Played("buttonClick"), 0);
  room().btnSoundClick();
  EXPECT_EQ(game::SoundManager::soundOn, 1);
  EXPECT_EQ(obj().soundIcon->sprite, w().soundOnSprite);
  EXPECT_EQ(w().Played("buttonClick"), 1);
}

TEST_F(RoomSceneTest, WithoutItsBlockerTheRoomReleasesTheForegroundOne) {
  // Without a blocker of its own the room falls back on the foreground's. It is made visible and
  // blocking by hand below, so that its release can be seen.
  Boot({.roomBlockAll = false});
  auto* foreground = obj().foregroundBlockAll->GetComponent<engine::CanvasGroup>();
  foreground->blocksRaycasts = true;
  foreground->alpha = 1;
  w().PastStartPause();
  room().btnPauseClick();
  EXPECT_TRUE(w().Active(obj().popUpPause));
  h().Seconds(3.1f);
  EXPECT_EQ(room().BlockAll.get(), foreground);
  EXPECT_FALSE(foreground->blocksRaycasts);
  EXPECT_EQ(foreground->alpha, 0);
}

// Room 8's make-up brush, a thin item, on a phone (915 x 412 CSS pixels): a press up to half a
// finger's width (24 px) off its line takes it, as one on the line does.
TEST_F(RoomSceneTest, AThinItemTakesAPressAFingerWideOnAPhone) {
  Boot({.room = 8, .width = 915, .height = 412});
  SceneObject* brush = nullptr;
  std::vector<SceneObject*> items = ItemsUnder(*obj().imageBg->Find("Room8"));
  for (SceneObject* o : items)
    if (o->name.rfind("Brush_A", 0) == 0) brush = o;
  ASSERT_TRUE(brush);
  auto* box = brush->GetComponent<engine::BoxCollider2D>();
  ASSERT_TRUE(box);
  engine::Renderer& r = w().engine().renderer();
  h().Frames(1);
  // The box's thin axis on screen, and its centre there (pixels, the origin at the lower left).
  const engine::Affine2 toScreen = r.WorldToScreen() * brush->transform().WorldMatrix();
  const engine::Vec2 across{box->size.x, box->size.y};
  // Compares how far the box's two sides reach on screen, after the item's own rotation and scale,
  // and takes the shorter. Adding the absolute parts is not a true length, but it is enough to
  // choose between them.
  const bool thinAlongX = std::abs(toScreen.a * across.x) + std::abs(toScreen.b * across.x) <
                          std::abs(toScreen.c * across.y) + std::abs(toScreen.d * across.y);
  // The first column of the matrix is where one unit along the box's x goes on screen, the second
  // one along its y.
  engine::Vec2 axis = thinAlongX ? engine::Vec2{toScreen.a, toScreen.b} : engine::Vec2{toScreen.c, toScreen.d};
  // The column's length is in pixels per unit, so it is multiplied by the box's size before it is
  // scaled to 1; afterwards the thickness could no longer be read from it.
  const float thinPixels = axis.Length() * (thinAlongX ? across.x : across.y);
  ASSERT_LT(thinPixels, 20) << "the brush is no longer thin";
  axis = axis / axis.Length();
  const engine::Vec2 centreTopLeft = toScreen.Apply(box->offset);
  // Goes px pixels from the centre across the brush, then turns the height over, because Pick
  // counts from the top: on this screen of 412, a point 100 from the bottom is 312 from the top.
  auto at = [&](float px) {
    const engine::Vec2 p = centreTopLeft + axis * px;
    return engine::Vec2{p.x, 412 - p.y};
  };
  // The brush is under 20 pixels thick, so its own box ends less than 10 from the centre line. The
  // presses at 12, -12 and 20 are therefore outside it and are taken only through the finger's
  // allowance of 24, on either side.
  for (float px : {0.0f, 5.0f, 8.0f, 12.0f, -12.0f, 20.0f}) EXPECT_EQ(r.Pick(at(px)), brush) << px << " px off its line";
}
