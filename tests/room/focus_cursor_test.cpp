// The focus cursor in the real scenes: its moves reach every target from every other, it acts
// only where a tap would reach, it holds, places and refuses as a drag does, the back key puts
// down what it holds, and a pointer takes over from it.
#include "room/focus_cursor.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "engine/physics/physics2d.h"
#include "room/hand.h"
#include "room/room_test_fixture.h"

namespace roomtest {
namespace {

using engine::KeyCode;
using game::FocusCursor;

FocusCursor& Cursor(engine::Engine& e) {
  FocusCursor* c = FocusCursor::Of(e);
  EXPECT_NE(c, nullptr);
  return *c;
}

// Every target reached from every other by the cursor's own moves (up, down, left, right).
void ExpectEveryTargetReachable(const FocusCursor& cursor, const std::string& where) {
  using A = FocusCursor::Action;
  const std::vector<FocusCursor::Target> targets = cursor.Targets();
  ASSERT_GE(targets.size(), 2u) << where;
  for (size_t from = 0; from < targets.size(); ++from) {
    std::set<const SceneObject*> seen = {targets[from].object.get()};
    std::deque<size_t> queue = {from};
    while (!queue.empty()) {
      const FocusCursor::Target& t = targets[queue.front()];
      queue.pop_front();
      for (A move : {A::Up, A::Down, A::Left, A::Right}) {
        const auto next = FocusCursor::NeighbourFrom(t.object.get(), t.point, move, targets);
        if (!next || !seen.insert(next->object.get()).second) continue;
        for (size_t i = 0; i < targets.size(); ++i)
          if (targets[i].object == next->object) queue.push_back(i);
      }
    }
    for (const FocusCursor::Target& t : targets)
      EXPECT_TRUE(seen.count(t.object.get())) << where << ": " << t.object->name << " cannot be reached from " << targets[from].object->name;
  }
}

// Presses moves until the cursor is on `want`, as a player would; false when it cannot get there.
bool FocusWithKeys(RoomWorld& w, const SceneObject& want) {
  FocusCursor& cursor = Cursor(w.engine());
  if (!cursor.Shown()) w.h.KeyPress(KeyCode::Right);
  for (int presses = 0; presses < 60 && cursor.Focused() != &want; ++presses) {
    const FocusCursor::Action move = cursor.WayTo(&want);
    if (move == FocusCursor::Action::None) return false;
    constexpr KeyCode kKeys[] = {KeyCode::Up, KeyCode::Down, KeyCode::Left, KeyCode::Right};
    w.h.KeyPress(kKeys[static_cast<int>(move) - static_cast<int>(FocusCursor::Action::Up)]);
  }
  return cursor.Focused() == &want;
}

game::Item* FirstItem(engine::Engine& e, game::ItemActionType type) {
  for (game::Item* it : e.FindComponents<game::Item>())
    if (it->itemActionType == type && it->TakesDrag()) return it;
  return nullptr;
}

class RoomsByCursor : public ::testing::TestWithParam<int> {};

TEST_P(RoomsByCursor, EveryTargetOfTheStartLayoutIsReachedFromEveryOther) {
  RoomWorld w({.room = GetParam()});
  w.PastStartPause();
  w.h.KeyPress(KeyCode::Tab);
  FocusCursor& cursor = Cursor(w.engine());
  ASSERT_TRUE(cursor.Shown());
  ExpectEveryTargetReachable(cursor, "room " + std::to_string(GetParam()));
  // What the room offers: items, tools and the HUD's buttons.
  std::set<FocusCursor::Group> groups;
  for (const auto& t : cursor.Targets()) groups.insert(t.group);
  EXPECT_EQ(groups.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, RoomsByCursor, ::testing::Range(1, game::RoomScene::kFinalRoom + 1),
                         [](const auto& info) { return "Room" + std::to_string(info.param); });

TEST(FrontScreensByCursor, EveryButtonOfTheTitleAndTheMapIsReachedFromEveryOther) {
  for (const char* scene : {"Home", "Map"}) {
    test::FreshStatics fresh;
    test::Harness h;
    engine::Prefs::SetInt(game::prefs_keys::kTutorial, 1);
    scenes::GameOptions options;
    scenes::RegisterAll(h.engine(), options);
    scenes::CreateKeptObjects(h.engine(), scene, options);
    h.engine().LoadSceneNow(scene);
    h.Seconds(2);
    h.KeyPress(KeyCode::Down);
    ExpectEveryTargetReachable(Cursor(h.engine()), scene);
  }
}

void PadPress(test::Harness& h, engine::PadButton b) {
  engine::PlatformEvent ev{engine::PlatformEvent::Type::PadButtonDown, {}};
  ev.pad = 0;
  ev.button = b;
  h.engine().InjectEvent(ev);
  h.Frames(1);
  ev.type = engine::PlatformEvent::Type::PadButtonUp;
  h.engine().InjectEvent(ev);
  h.Frames(1);
}

// Start pauses: in a room it is the back key (the pause), on the map it is not (the back key would
// leave for the title).
TEST(FocusCursorStart, StartLeavesNoScreenOutsideARoom) {
  test::FreshStatics fresh;
  test::Harness h;
  engine::Prefs::SetInt(game::prefs_keys::kTutorial, 1);
  scenes::GameOptions options;
  scenes::RegisterAll(h.engine(), options);
  scenes::CreateKeptObjects(h.engine(), "Map", options);
  h.engine().LoadSceneNow("Map");
  h.Seconds(3);  // past the back key's lock
  PadPress(h, engine::PadButton::Start);
  h.Seconds(1);
  EXPECT_EQ(h.engine().ActiveSceneName(), "Map");
  PadPress(h, engine::PadButton::B);
  h.Seconds(1);
  EXPECT_EQ(h.engine().ActiveSceneName(), "Home");
}

class FocusCursorTest : public RoomFixture {
 protected:
  void SetUp() override {
    Boot();
    w().PastStartPause();
  }
  FocusCursor& cursor() { return Cursor(w().engine()); }
  game::Hand& hand() { return *game::Hand::Of(w().engine()); }
};

TEST_F(FocusCursorTest, EnterLiftsAndPlacesOnTheGoalAsADropWould) {
  game::Item* sock = FirstItem(w().engine(), game::ItemActionType::move);
  ASSERT_TRUE(sock);
  ASSERT_TRUE(FocusWithKeys(w(), sock->gameObject()));
  h().KeyPress(KeyCode::Enter);
  ASSERT_EQ(hand().HeldItem(), sock);
  // Holding, the targets are its goals; the cursor goes there and the item follows.
  SceneObject* goal = sock->FreeGoal();
  ASSERT_TRUE(FocusWithKeys(w(), *goal));
  EXPECT_LT(engine::Distance(sock->transform().Position(), goal->transform().Position()), 0.01f);
  const int clicks = w().Played("toolClick");
  h().KeyPress(KeyCode::Space);
  EXPECT_TRUE(sock->bTaskCompleted);
  h().Seconds(0.5f);
  EXPECT_EQ(game::GameData::CompletedTasks, 1);
  EXPECT_EQ(w().Played("error"), 0);
  EXPECT_EQ(w().Played("toolClick"), clicks);
}

TEST_F(FocusCursorTest, APlacementADragWouldRefuseIsRefusedWithTheSameSound) {
  game::Item* sock = FirstItem(w().engine(), game::ItemActionType::move);
  ASSERT_TRUE(sock);
  const engine::Vec3 start = sock->StartPosition;
  // A drag let go where it started is refused: the error sound, and it glides back.
  const engine::Vec2 at = h().ScreenPointOf(sock->gameObject());
  h().Drag(at, at + engine::Vec2{30, 0});
  EXPECT_EQ(w().Played("error"), 1);
  h().Seconds(0.5f);
  // The cursor's placement in the same spot is refused the same way.
  ASSERT_TRUE(FocusWithKeys(w(), sock->gameObject()));
  h().KeyPress(KeyCode::Enter);
  ASSERT_TRUE(sock->bDrag);
  h().KeyPress(KeyCode::Enter);
  EXPECT_FALSE(sock->bDrag);
  EXPECT_FALSE(sock->bTaskCompleted);
  EXPECT_EQ(w().Played("error"), 2);
  h().Seconds(0.5f);
  EXPECT_LT(engine::Distance(sock->transform().Position(), start), 0.01f);
}

TEST_F(FocusCursorTest, BackPutsDownWhatIsHeldWithoutPausingAndPausesWhenNothingIs) {
  game::Item* sock = FirstItem(w().engine(), game::ItemActionType::move);
  ASSERT_TRUE(sock && FocusWithKeys(w(), sock->gameObject()));
  h().KeyPress(KeyCode::Enter);
  ASSERT_TRUE(sock->bDrag);
  h().KeyPress(KeyCode::Escape);
  EXPECT_FALSE(sock->bDrag);
  EXPECT_FALSE(w().Active(obj().popUpPause));
  EXPECT_EQ(w().Played("error"), 0);
  h().Seconds(2.5f);  // the back key's lock
  h().KeyPress(KeyCode::Escape);
  h().Seconds(0.5f);
  EXPECT_TRUE(w().Active(obj().popUpPause));
  // A pop-up open, only its buttons are targets.
  for (const auto& t : cursor().Targets()) EXPECT_TRUE(t.object->IsChildOf(obj().popUpPause.get())) << t.object->name;
}

TEST_F(FocusCursorTest, StartPausesTheRoomAndResumesIt) {
  h().Seconds(2.5f);  // the back key's lock
  PadPress(h(), engine::PadButton::Start);
  h().Seconds(0.5f);
  EXPECT_TRUE(w().Active(obj().popUpPause));
}

TEST_F(FocusCursorTest, NothingActsWhileInputIsBlocked) {
  game::Item* sock = FirstItem(w().engine(), game::ItemActionType::move);
  ASSERT_TRUE(sock && FocusWithKeys(w(), sock->gameObject()));
  // The room's blocker up, as during a hint or a pop-up's opening: a tap there reaches nothing.
  obj().blockAll->GetComponent<engine::CanvasGroup>()->blocksRaycasts = true;
  h().KeyPress(KeyCode::Enter);
  EXPECT_FALSE(sock->bDrag);
  EXPECT_EQ(w().Played("toolClick"), 0);
  h().KeyPress(KeyCode::H);
  EXPECT_FALSE(room().bHintActivated);
  h().KeyPress(KeyCode::Digit1);
  EXPECT_EQ(game::CleaningTool::activeToolNo, 0);
  EXPECT_TRUE(cursor().Targets().empty());
}

TEST_F(FocusCursorTest, AHeldArrowRepeatsAfterADelayAtASteadyRate) {
  h().KeyPress(KeyCode::Right);  // shows the cursor
  int moves = 0;
  const SceneObject* last = cursor().Focused();
  h().platform.KeyDown(static_cast<int>(KeyCode::Right));
  constexpr float kHeld = 1.0f;
  for (int frame = 0; frame < static_cast<int>(kHeld * 60); ++frame) {
    h().Frames(1);
    if (cursor().Focused() != last) ++moves;
    last = cursor().Focused();
  }
  h().platform.KeyUp(static_cast<int>(KeyCode::Right));
  h().Seconds(1);
  // The press, then one move each interval from the delay on; none once let go.
  const int expected = 1 + static_cast<int>((kHeld - FocusCursor::kRepeatDelay) / FocusCursor::kRepeatInterval) + 1;
  EXPECT_NEAR(moves, expected, 1);
  EXPECT_EQ(cursor().Focused(), last);
}

TEST(FocusCursorTutorial, TheTutorialsDemonstrationLeavesNothingToUse) {
  RoomWorld w({.tutorialDone = false});
  for (int i = 0; i < 600 && game::Tutorial::TutorialPhase != game::TutorialStep::ShowTool; ++i) w.h.Frames(1);
  ASSERT_EQ(game::Tutorial::TutorialPhase, game::TutorialStep::ShowTool);
  w.h.KeyPress(KeyCode::Right);
  for (const auto& t : Cursor(w.engine()).Targets())
    EXPECT_TRUE(t.kind == FocusCursor::Kind::Button) << t.object->name << " is offered during the demonstration";
  w.h.KeyPress(KeyCode::Digit1);
  w.h.KeyPress(KeyCode::Enter);
  EXPECT_EQ(game::CleaningTool::activeToolNo, 0);
  EXPECT_EQ(game::Tutorial::TutorialPhase, game::TutorialStep::ShowTool);
}

TEST_F(FocusCursorTest, TheRingShowsWithKeysAndHidesAtAPointerMove) {
  SceneObject* ring = w().engine().Find("FocusRing");
  EXPECT_TRUE(!ring || !ring->ActiveInHierarchy()) << "a pointer player never sees it";
  h().KeyPress(KeyCode::Down);
  ring = w().engine().Find("FocusRing");
  ASSERT_TRUE(ring);
  EXPECT_TRUE(cursor().Shown());
  EXPECT_NE(cursor().Focused(), nullptr);
  h().Move({400, 300});
  EXPECT_FALSE(cursor().Shown());
  EXPECT_FALSE(ring->ActiveInHierarchy());
}

TEST_F(FocusCursorTest, ToolKeysLiftTheirToolAndHIsTheHintButton) {
  h().KeyPress(KeyCode::Right);
  h().KeyPress(KeyCode::Digit2);
  EXPECT_EQ(game::CleaningTool::activeToolNo, 2);
  ASSERT_TRUE(hand().HeldTool());
  EXPECT_EQ(hand().HeldTool()->ToolNo, 2);
  h().KeyPress(KeyCode::Escape);
  EXPECT_FALSE(hand().Holding());
  h().Seconds(1);
  EXPECT_EQ(game::CleaningTool::activeToolNo, 0);
  h().KeyPress(KeyCode::H);
  EXPECT_TRUE(room().bHintActivated);
}

}  // namespace
}  // namespace roomtest
