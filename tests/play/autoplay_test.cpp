// Whole-game play through the input path: the autoplayer wins every room from many start layouts,
// runs the tutorial, plays the eight rooms in a row, and a room left unfinished fails on time.
#include <gmock/gmock.h>

#include <algorithm>
#include <tuple>

#include "content/item_key.h"
#include "engine/input/event_system.h"
#include "engine/physics/physics2d.h"
#include "play/play_fixture.h"
#include "playtest/cursor_input.h"
#include "room/item.h"

namespace playtest {
namespace {

using game::AutoPlayer;
using game::GameData;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr uint64_t kSeeds = 10;
// More than any room's clock (at most 285 s): a play that has not ended by then is broken.
constexpr float kRoomLimit = 300;

void ExpectWon(PlayWorld& p, int room) {
  game::RoomScene& r = p.room();
  EXPECT_EQ(p.player().outcome, AutoPlayer::Outcome::won);
  EXPECT_EQ(GameData::TotalTasks, static_cast<int>(game::ItemsData::Room(room).size()));
  EXPECT_EQ(GameData::CompletedTasks, GameData::TotalTasks);
  EXPECT_GT(GameData::TimeLeft, 0);
  EXPECT_EQ(PlayWorld::Open(r.PopUpLevelCompleted), room < game::RoomScene::kFinalRoom);
  EXPECT_EQ(PlayWorld::Open(r.PopUpWIN), room == game::RoomScene::kFinalRoom);
  EXPECT_FALSE(PlayWorld::Open(r.PopUpLevelFailed));
  // Every action was aimed where the game takes it: not one was refused.
  EXPECT_EQ(p.player().refusals, 0);
  EXPECT_THAT(p.ErrorLines(), IsEmpty());
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return i;
  return lines.size();
}

// A holder is tapped only after every item it holds has been dragged (or lifted) to its place.
void ExpectHoldersClosedLast(const std::vector<std::string>& lines, int room) {
  for (const auto& holder : game::ItemsData::Room(room)) {
    if (holder.value.ITEMS_LIST.empty()) continue;
    const std::string holderName = game::TemplateName(holder.key);
    const size_t tap = IndexOf(lines, "tap " + holderName);
    ASSERT_LT(tap, lines.size()) << holderName << " was never tapped";
    for (const auto& member : game::ItemsData::Room(room)) {
      if (member.value.ITEM_HOLDER != holderName) continue;
      const std::string name = game::TemplateName(member.key);
      EXPECT_LT(std::min(IndexOf(lines, "drag " + name + " to "), IndexOf(lines, "lift " + name + " to ")), tap)
          << name << " before " << holderName;
    }
  }
}

bool StartsAny(const std::vector<std::string>& lines, const char* prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// One way of playing a room: the options it sets (Tap to place, or the focus cursor through a
// device), how many start layouts it is tried from, and what its own play must (or must not) show
// beyond the win.
struct PlayMode {
  const char* name;
  bool taps;
  uint64_t seeds;
  void (*expectPlay)(const std::vector<std::string>& lines);
  std::shared_ptr<game::CursorInput> (*cursor)() = nullptr;
  engine::InputDevice device = engine::InputDevice::Pointer;  // what the game saw used last
};

void PrintTo(const PlayMode& mode, std::ostream* os) { *os << mode.name; }

const PlayMode kPlayModes[] = {
    {"Drag", false, kSeeds, [](const std::vector<std::string>&) {}},
    // With Tap to place every carry is two taps, each placed by the drop's rules; no drag is made.
    {"TapToPlace", true, 4,
     [](const std::vector<std::string>& lines) {
       EXPECT_FALSE(StartsAny(lines, "drag "));
       EXPECT_TRUE(StartsAny(lines, "lift "));
     }},
    // The focus cursor: every choice made with keys alone, or with a pad's buttons alone.
    {"Keys", false, 3, [](const std::vector<std::string>&) {},
     []() -> std::shared_ptr<game::CursorInput> { return std::make_shared<game::KeyboardInput>(); },
     engine::InputDevice::Keyboard},
    {"Pad", false, 2, [](const std::vector<std::string>&) {},
     []() -> std::shared_ptr<game::CursorInput> { return std::make_shared<game::PadInput>(); },
     engine::InputDevice::Pad},
};

class AutoPlayRooms : public ::testing::TestWithParam<std::tuple<PlayMode, int>> {};

TEST_P(AutoPlayRooms, WinsFromSeveralStartLayoutsAndClosesHoldersOnlyWhenFull) {
  const auto& [mode, room] = GetParam();
  PlayWorld p({.room = room, .seed = 1, .draw = false, .taps = mode.taps, .cursor = mode.cursor ? mode.cursor() : nullptr});
  for (uint64_t seed = 1; seed <= mode.seeds; ++seed) {
    SCOPED_TRACE(std::string(mode.name) + ", room " + std::to_string(room) + ", seed " + std::to_string(seed));
    if (seed > 1) p.Replay(seed);
    const size_t firstLine = p.PlayerLines().size();
    p.Play(kRoomLimit);
    ExpectWon(p, room);
    const std::vector<std::string> all = p.PlayerLines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(firstLine), all.end());
    ExpectHoldersClosedLast(lines, room);
    mode.expectPlay(lines);
    if (mode.cursor) {
      EXPECT_EQ(p.engine().input.lastDevice, mode.device);
      EXPECT_TRUE(p.engine().input.keysHeld.empty());
      EXPECT_TRUE(p.engine().input.padHeld.empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndRoom, AutoPlayRooms,
                         ::testing::Combine(::testing::ValuesIn(kPlayModes),
                                            ::testing::Range(1, game::RoomScene::kFinalRoom + 1)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "Room" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(AutoPlay, FollowsTheTutorialByTapsAlone) {
  PlayWorld p({.room = 1, .seed = 2, .tutorial = true, .draw = false, .taps = true});
  p.Play(kRoomLimit);
  ExpectWon(p, 1);
  EXPECT_EQ(game::Tutorial::TutorialPhase, game::TutorialStep::Over);
  const std::vector<std::string> lines = p.PlayerLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_THAT(lines[0], StartsWith("lift DusterTool onto "));
  EXPECT_THAT(lines[2], StartsWith("lift "));
}

TEST(AutoPlay, FollowsTheTutorialStepByStepAndThenWinsTheRoom) {
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PlayWorld p({.room = 1, .seed = seed, .tutorial = true, .draw = false});
    p.h().Frames(1);
    game::Tutorial* tutorial = game::Tutorial::Instance.get();
    ASSERT_TRUE(tutorial && tutorial->F2Start && tutorial->F3Start);
    const std::string tapped = tutorial->F2Start->Child(0)->name;
    const std::string moved = tutorial->F3Start->Child(0)->name;

    p.Play(kRoomLimit);
    ExpectWon(p, 1);
    EXPECT_EQ(game::Tutorial::TutorialPhase, game::TutorialStep::Over);
    EXPECT_FALSE(game::Tutorial::bTutorial);
    EXPECT_EQ(engine::Prefs::GetInt(game::prefs_keys::kTutorial, 0), 1);
    // The four steps in their order, each the one the tutorial asked for, before anything else.
    const std::vector<std::string> lines = p.PlayerLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 4),
                ElementsAre(HasSubstr(" onto Cobweb"), "tap " + tapped, StartsWith("drag " + moved + " to "), "tap the hint button"));
  }
}

TEST(AutoPlay, RelaxedPlayWinsWithTheClockStandingStill) {
  // Tasks, the win and the unlock are as ever; only the clock is gone.
  PlayWorld p({.room = 8, .seed = 3, .draw = false, .relaxed = true});
  p.Play(kRoomLimit);
  ExpectWon(p, 8);
  EXPECT_EQ(game::GameData::TimeLeft, 300 - 15 * 8);
  EXPECT_FALSE(game::GameData::bOutOfTime);
}

TEST(AutoPlay, PlaysTheEightRoomsInARowPressingNextLevel) {
  PlayWorld p({.room = 1, .seed = 7, .advance = true});
  p.Play(8 * kRoomLimit);
  EXPECT_EQ(p.player().roomsWon, 8);
  EXPECT_EQ(p.player().room, 8);
  ExpectWon(p, 8);
  EXPECT_EQ(engine::Prefs::GetInt(game::prefs_keys::kLastLevel, 1), 8);
  const std::vector<std::string> lines = p.PlayerLines();
  size_t at = 0;
  for (int room = 1; room <= 8; ++room) {
    at = IndexOf(lines, "room " + std::to_string(room) + " won", at);
    EXPECT_LT(at, lines.size()) << "room " << room;
  }
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l == "press btnNextLevel"; }), 7);
}

// The HUD and the tool bar keep to the screen's edges while the room picture is scaled to its shape:
// on narrow and wide screens every item must still be reachable and every goal within the drag.
struct ScreenCase {
  const char* name;
  int width, height;
};

class AutoPlayScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AutoPlayScreens, WinsTheEightRoomsOnThisScreenShape) {
  PlayWorld p({.room = 1, .seed = 11, .advance = true, .draw = false, .width = GetParam().width, .height = GetParam().height});
  p.Play(8 * kRoomLimit);
  EXPECT_EQ(p.player().roomsWon, 8);
  ExpectWon(p, 8);
}

INSTANTIATE_TEST_SUITE_P(Shapes, AutoPlayScreens,
                         ::testing::Values(ScreenCase{"FourByThree", 1024, 768}, ScreenCase{"SixteenByTen", 1920, 1200},
                                           ScreenCase{"TwentyOneByNine", 2560, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoPlay, WaitsOutTheStartPauseAndDoesNothingWhileThePausePopUpIsOpen) {
  PlayWorld p({.room = 2, .seed = 3, .draw = false});
  p.Run(game::RoomScene::kStartPauseSeconds - 0.1f);
  EXPECT_EQ(p.player().actions, 0);
  EXPECT_TRUE(p.RunUntil([&] { return p.player().actions >= 5 && !p.player().Acting() && !game::RoomScene::bTaskAnim; }, 60));

  p.room().btnPauseClick();
  ASSERT_TRUE(game::RoomScene::bPause);
  const int actions = p.player().actions;
  const size_t lines = p.PlayerLines().size();
  p.Run(5);
  EXPECT_TRUE(PlayWorld::Open(p.room().PopUpPause));
  EXPECT_EQ(p.player().actions, actions);
  EXPECT_EQ(p.PlayerLines().size(), lines);
  EXPECT_EQ(p.engine().events().pressed(), nullptr);

  p.room().btnResumeGameClick();
  p.Play(kRoomLimit);
  ExpectWon(p, 2);
}

TEST(AutoPlay, TakesTheFreeAlternativeGoalWhenItsOwnIsTaken) {
  PlayWorld p({.room = 3, .seed = 1, .autoplay = false, .draw = false});
  p.Run(game::RoomScene::kStartPauseSeconds + 0.1f);
  // The second cactus goes to the first one's pot, which is its alternative.
  game::Item* second = nullptr;
  for (game::Item* it : p.engine().FindComponents<game::Item>())
    if (it->gameObject().name == "Cactus" && it->EndPosition && it->EndPosition->name == "E3") second = it;
  ASSERT_NE(second, nullptr);
  engine::SceneObject* e2 = second->alternativeEndPositions.at(0).get();
  p.h().Drag(p.h().ScreenPointOf(second->gameObject()), p.h().ScreenPointOf(*e2), 0.25f);
  p.RunUntil([] { return !game::Item::bCleaning; }, 2);
  ASSERT_TRUE(second->bTaskCompleted);
  ASSERT_EQ(second->EndPosition.get(), e2);

  p.StartAutoplay();
  p.Play(kRoomLimit);
  ExpectWon(p, 3);
  EXPECT_THAT(p.PlayerLines(), ::testing::Contains("drag Cactus to E3"));
}

TEST(AutoPlay, RetriesARefusedActionLaterAndGivesUpAfterThreeAttempts) {
  PlayWorld p({.room = 1, .seed = 2, .draw = false});
  p.h().Frames(1);
  // A palm tree that no goal will take: every drop of it is refused and it glides back.
  game::Item* palm = nullptr;
  for (game::Item* it : p.engine().FindComponents<game::Item>())
    if (it->gameObject().name == "PalmTree") palm = it;
  ASSERT_NE(palm, nullptr);
  palm->SnapItemOffset = 0;

  p.Play(kRoomLimit);
  EXPECT_EQ(p.player().outcome, AutoPlayer::Outcome::stuck);
  EXPECT_EQ(p.player().refusals, 3);
  EXPECT_THAT(p.player().givenUp, ElementsAre("PalmTree"));
  EXPECT_EQ(GameData::CompletedTasks, GameData::TotalTasks - 1);
  EXPECT_FALSE(palm->bTaskCompleted);
  EXPECT_LT(engine::Distance(palm->transform().Position(), palm->StartPosition), 1e-4f);
  EXPECT_THAT(p.ErrorLines(), ElementsAre("autoplay: gave up on PalmTree after 3 of 3 attempts were refused",
                                          "autoplay: stuck in room 1 with 23 of 24 tasks done; left: PalmTree"));
  // Each retry waits until everything not yet refused has been tried.
  const std::vector<std::string> lines = p.PlayerLines();
  const size_t first = IndexOf(lines, "drag PalmTree");
  const size_t second = IndexOf(lines, "drag PalmTree", first + 1);
  ASSERT_LT(second, lines.size());
  EXPECT_EQ(lines[first + 1], "PalmTree was refused (attempt 1 of 3); trying again later");
  EXPECT_GT(second, first + 2);
}

struct TimeOutCase {
  const char* name;
  bool autoplay;
  int secondsGiven;  // 0: the room's own clock
  bool videos;       // a video is ready: the room offers more time before failing
};

class AutoPlayTimeOut : public ::testing::TestWithParam<TimeOutCase> {};

TEST_P(AutoPlayTimeOut, AnUnfinishedRoomFailsWhenItsTimeIsUp) {
  const TimeOutCase& c = GetParam();
  PlayWorld p({.room = 8, .seed = 4, .autoplay = c.autoplay, .videos = c.videos, .draw = false});
  p.h().Frames(1);
  if (c.secondsGiven > 0) GameData::TimeLeft = c.secondsGiven;
  game::RoomScene& room = p.room();
  const Ref<SceneObject>& first = c.videos ? room.PopUpWatchVideoForTime : room.PopUpLevelFailed;

  ASSERT_TRUE(p.RunUntil([&] { return PlayWorld::Open(first); }, kRoomLimit));
  EXPECT_EQ(GameData::TimeLeft, 0);
  EXPECT_TRUE(GameData::bOutOfTime);
  if (c.autoplay) {
    // The player declines the video for more time and takes the failed room.
    p.Play(10);
    EXPECT_EQ(p.player().outcome, AutoPlayer::Outcome::failed);
    EXPECT_TRUE(PlayWorld::Open(room.PopUpLevelFailed));
    EXPECT_EQ(::testing::Matches(::testing::Contains("press btnNoThanks"))(p.PlayerLines()), c.videos);
    EXPECT_GT(GameData::CompletedTasks, 0);
    EXPECT_LT(GameData::CompletedTasks, GameData::TotalTasks);
  } else {
    EXPECT_EQ(GameData::CompletedTasks, 0);
  }
  EXPECT_FALSE(PlayWorld::Open(room.PopUpWIN));
  EXPECT_THAT(p.ErrorLines(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoPlayTimeOut,
                         ::testing::Values(TimeOutCase{"IdlePlayer", false, 0, false},
                                           TimeOutCase{"IdlePlayerOfferedAVideo", false, 0, true},
                                           TimeOutCase{"PlayerShortOfTime", true, 12, false},
                                           TimeOutCase{"PlayerShortOfTimeDecliningTheVideo", true, 12, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace playtest
