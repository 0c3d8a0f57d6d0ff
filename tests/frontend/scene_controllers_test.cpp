// The scenes before a room: the loading bar, the title screen and the map, with their delays.
#include <gtest/gtest.h>

#include <climits>

#include "engine/resources/late_data.h"
#include "frontend/scene_controllers.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "state/room_choice.h"
#include "support/harness.h"
#include "support/fresh_statics.h"

using namespace engine;
using game::GameData;

namespace {

// The scenes are cut down to the objects the controllers are checked through; the room is a bare
// marker, since the tests ask just for its name. `e` refers to the engine inside `h`, so `h` must
// stay declared first.
struct FlowFixture : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();
  void SetUp() override {
    test::ResetGameStatics();
    // The cover starts out blocking touches, so a test that finds it letting them through knows
    // the scene's controller changed it.
    auto blockAll = [](Engine& en) {
      SceneObject& canvas = en.CreateUIObject("Canvas");
      canvas.AddComponent<Canvas>();
      SceneObject& b = en.CreateUIObject("BlockAll", &canvas);
      b.AddComponent<CanvasGroup>().blocksRaycasts = true;
    };
    // The camera carries the controller and is created last, so the objects beside it already
    // exist when the controller is added.
    e.RegisterScene("Splash", [](Engine& en) {
      en.CreateUIObject("ProgressBar").AddComponent<Image>().type = Image::Type::Filled;
      en.CreateObject("Main Camera").AddComponent<game::SplashScene>();
    });
    e.RegisterScene("Home", [blockAll](Engine& en) {
      blockAll(en);
      en.CreateObject("Main Camera").AddComponent<game::HomeScene>();
    });
    e.RegisterScene("Map", [blockAll](Engine& en) {
      blockAll(en);
      for (int i = 1; i <= 8; ++i) en.CreateUIObject("ButtonPlayRoom" + std::to_string(i)).AddComponent<Button>();
      en.CreateObject("Main Camera").AddComponent<game::MapScene>();
    });
    e.RegisterScene("Room", [](Engine& en) { en.CreateObject("RoomMarker"); });
  }
  // Looks in the scene loaded now: call it after LoadSceneNow and fetch the controller again after
  // each load. The room scene has no Main Camera, so it must not be called there.
  template <class T>
  T* Controller() { return e.Find("Main Camera")->GetComponent<T>(); }
};

}  // namespace

TEST_F(FlowFixture, SplashCountsStartsAndLoadsHomeAfterTwentySteps) {
  Prefs::SetInt(game::prefs_keys::kAppStartedNumber, 4);
  e.LoadSceneNow("Splash");
  h.Frames(1);
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kAppStartedNumber), 5);
  Image* bar = e.Find("ProgressBar")->GetComponent<Image>();
  // Twenty steps make 0.05 of the bar each; 0.55 is eleven of them, and the margin of 0.06 allows
  // one step either way.
  h.Seconds(0.5f);
  EXPECT_NEAR(bar->fillAmount, 0.55f, 0.06f);
  EXPECT_EQ(e.ActiveSceneName(), "Splash");
  h.Seconds(0.6f);
  EXPECT_EQ(e.ActiveSceneName(), "Home");
  // With no count stored, counting starts at 1.
  Prefs::DeleteKey(game::prefs_keys::kAppStartedNumber);
  e.LoadSceneNow("Splash");
  h.Frames(1);
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kAppStartedNumber), 1);
  // A count at the end of its range (an edited file) stays there instead of wrapping.
  for (int stored : {INT_MAX, INT_MIN}) {
    // Adding one to INT_MAX would overflow, so that count must stay as it is; INT_MIN has room
    // above it and still goes up by one.
    Prefs::SetInt(game::prefs_keys::kAppStartedNumber, stored);
    e.LoadSceneNow("Splash");
    h.Frames(1);
    EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kAppStartedNumber), stored == INT_MAX ? INT_MAX : INT_MIN + 1);
  }
}

TEST_F(FlowFixture, HomeLetsTouchesThroughAndPlayOpensTheMapAfterADelay) {
  e.LoadSceneNow("Home");
  h.Frames(1);
  EXPECT_FALSE(e.Find("Canvas/BlockAll")->GetComponent<CanvasGroup>()->blocksRaycasts);
  EXPECT_FALSE(e.input.multiTouchEnabled);
  Controller<game::HomeScene>()->btnPlayClick();
  // Still Home after 0.25 s and on the map by 0.35 s: the two checks pin the delay between them.
  h.Seconds(0.25f);
  EXPECT_EQ(e.ActiveSceneName(), "Home");
  h.Seconds(0.1f);
  EXPECT_EQ(e.ActiveSceneName(), "Map");
}

TEST_F(FlowFixture, MapOpensOnlyUnlockedRooms) {
  // The first room alone, half of them, then all eight. LastLevel is set before each load, so the
  // new map starts from it: with 4, rooms 1 to 4 can be pressed and 5 to 8 cannot.
  for (int last : {1, 4, 8}) {
    GameData::LastLevel = last;
    e.LoadSceneNow("Map");
    h.Frames(1);
    for (int room = 1; room <= 8; ++room)
      EXPECT_EQ(e.Find("ButtonPlayRoom" + std::to_string(room))->GetComponent<Button>()->interactable, room <= last)
          << "room " << room << " with LastLevel " << last;
  }
}

TEST_F(FlowFixture, EnteringARoomSetsItAndBlocksTouchesDuringTheWait) {
  e.LoadSceneNow("Map");
  h.Frames(1);
  Controller<game::MapScene>()->btnPlayClick(3);
  // Checked with no frame in between: the click itself sets the room and raises the cover, so the
  // whole wait is covered.
  EXPECT_EQ(GameData::CurrentLevel, 3);
  EXPECT_EQ(game::RoomChoice::statics.selectedRoom, 3);  // what the room scene builds
  EXPECT_TRUE(e.Find("Canvas/BlockAll")->GetComponent<CanvasGroup>()->blocksRaycasts);
  h.Seconds(0.35f);
  EXPECT_EQ(e.ActiveSceneName(), "Room");
}

TEST_F(FlowFixture, ConfirmedBackResetsTheRunAndReturnsHome) {
  GameData::LastLevel = 6;
  Prefs::SetInt(game::prefs_keys::kLastLevel, 6);
  e.LoadSceneNow("Map");
  h.Frames(1);
  Controller<game::MapScene>()->btnHeartClick();
  EXPECT_TRUE(h.Logged("添加桌面快捷图标"));
  Controller<game::MapScene>()->btnBackYes();
  EXPECT_EQ(GameData::LastLevel, 1);
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kLastLevel), 6);  // the stored value is kept
  // A longer delay than the play button's: still on the map after 0.75 s, Home by 0.85 s.
  h.Seconds(0.75f);
  EXPECT_EQ(e.ActiveSceneName(), "Map");
  h.Seconds(0.1f);
  EXPECT_EQ(e.ActiveSceneName(), "Home");
  // Loaded again, the map goes by the LastLevel of 1 in memory and not by the stored 6, so room 2
  // is locked.
  e.LoadSceneNow("Map");
  h.Frames(1);
  EXPECT_FALSE(e.Find("ButtonPlayRoom2")->GetComponent<Button>()->interactable);
  // With LastLevel at 1, the plain back button goes Home within a frame, without the wait of the
  // confirmed one.
  Controller<game::MapScene>()->btnBackClick();
  h.Frames(1);
  EXPECT_EQ(e.ActiveSceneName(), "Home");
}

// A room whose pictures are still downloading is reached through the loading bar, which waits for
// them, never counts as a start of the game, and goes on to the room once they are all there.
TEST_F(FlowFixture, ARoomStillDownloadingWaitsBehindTheLoadingBar) {
  Prefs::SetInt(game::prefs_keys::kAppStartedNumber, 4);
  LateData::Expect("art/room3/");
  LateData::Expect("art/room4/");
  // Nothing is expected for room 2, so it counts as here; room 3 does not until its own pictures
  // arrive.
  EXPECT_TRUE(game::RoomDataHere(2));
  EXPECT_FALSE(game::RoomDataHere(3));
  e.LoadSceneNow("Map");
  h.Frames(1);
  Controller<game::MapScene>()->btnPlayClick(3);
  h.Seconds(0.35f);
  EXPECT_EQ(e.ActiveSceneName(), "Splash");
  Image* bar = e.Find("ProgressBar")->GetComponent<Image>();
  // Far longer than the bar's usual run of about a second: it holds just short of full instead of
  // moving on.
  h.Seconds(5);
  EXPECT_EQ(e.ActiveSceneName(), "Splash");
  EXPECT_GT(bar->fillAmount, 0.9f);
  EXPECT_LT(bar->fillAmount, 1.0f);
  LateData::Arrived("art/room4/");  // another room's pictures do not open this one
  h.Seconds(1);
  EXPECT_EQ(e.ActiveSceneName(), "Splash");
  LateData::Arrived("art/room3/");
  h.Seconds(0.2f);
  EXPECT_EQ(e.ActiveSceneName(), "Room");
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kAppStartedNumber), 4);
  // Once there, the room opens straight from the map, and the next loading bar is a start again.
  e.LoadSceneNow("Map");
  h.Frames(1);
  Controller<game::MapScene>()->btnPlayClick(3);
  h.Seconds(0.35f);
  EXPECT_EQ(e.ActiveSceneName(), "Room");
  // With no room left to wait for, the bar ends at Home and counts a start again, taking 4 to 5.
  e.LoadSceneNow("Splash");
  h.Seconds(1.1f);
  EXPECT_EQ(e.ActiveSceneName(), "Home");
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kAppStartedNumber), 5);
}

TEST_F(FlowFixture, AStartInARoomStillDownloadingBeginsAtTheLoadingBar) {
  game::RoomChoice::statics.selectedRoom = 5;
  EXPECT_EQ(game::SceneToStart("Room"), "Room");
  LateData::Expect("art/room5/");
  // Room 5 is still expected, but that holds back a start in the room only; a start at Home is
  // left as it is.
  EXPECT_EQ(game::SceneToStart("Home"), "Home");
  EXPECT_EQ(game::SceneToStart("Room"), "Splash");
  // No map click leads here, unlike in the test above, yet the bar waits for room 5 and then opens
  // the room, not Home.
  e.LoadSceneNow("Splash");
  h.Seconds(2);
  EXPECT_EQ(e.ActiveSceneName(), "Splash");
  LateData::Arrived("art/room5/");
  h.Seconds(0.2f);
  EXPECT_EQ(e.ActiveSceneName(), "Room");
}
