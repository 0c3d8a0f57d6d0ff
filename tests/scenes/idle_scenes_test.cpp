// The game's screens left alone have nothing to do between their timed calls: a loop that sleeps
// until the engine's next frame time wakes a few times a second on the title screen, the map and
// a room, running or paused, instead of sixty times. A component whose frame hooks keep the frames
// coming (a new one that does not say when it has work) is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/scene/component.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "scenes/scenes.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"
#include "support/harness.h"

using namespace engine;

namespace {

struct Left {
  int frames = 0;
  std::set<std::string> busy;  // what kept the frames coming
};

// Plays `seconds` of a game left alone, each frame as long as nothing is due (at least 1/60 s).
Left LeaveAlone(test::Harness& h, double seconds) {
  Engine& e = h.engine();
  Left left;
  const double end = e.time.time + seconds;
  while (e.time.time < end - 1e-9) {
    const Component* busy = nullptr;
    const double next = e.NextFrameTime(&busy);
    if (busy) left.busy.insert(std::string(busy->TypeName()) + " on " + busy->gameObject().name);
    e.Frame(static_cast<float>(std::max<double>(test::Harness::kDt, std::min(next, end) - e.time.time)));
    ++left.frames;
  }
  return left;
}

struct IdleScenes : ::testing::Test {
  test::FreshStatics fresh;
  test::Harness h;
  Engine& e = h.engine();
  void Open(const std::string& scene, int room = 1, bool tutorial = false) {
    Prefs::SetInt(game::prefs_keys::kTutorial, tutorial ? 0 : 1);
    scenes::GameOptions options;
    options.room = room;
    scenes::RegisterAll(e, options);
    scenes::CreateKeptObjects(e, scene, options);
    e.LoadSceneNow(scene);
    h.Seconds(3);  // the opening animations and the room's start hold are over
  }
  void ExpectFewFrames(const char* what, double seconds = 5) {
    const Left left = LeaveAlone(h, seconds);
    std::string busy;
    for (const std::string& b : left.busy) busy += b + "; ";
    EXPECT_LT(left.frames, 40) << what << ": frames in " << seconds << " s left alone; kept busy by: " << busy;
  }
};

}  // namespace

TEST_F(IdleScenes, TheTitleScreenWaitsForInput) {
  Open("Home");
  ExpectFewFrames("Home");
}

TEST_F(IdleScenes, TheMapWaitsForInput) {
  Open("Map");
  ExpectFewFrames("Map");
}

TEST_F(IdleScenes, ARoomWakesForItsClockOnlyRunningOrPaused) {
  Open("Room", 8);
  ExpectFewFrames("room 8, clock running");
  SceneObject* pause = e.Find("btnPause");
  ASSERT_TRUE(pause);
  h.Tap(*pause);
  h.Seconds(1);
  ASSERT_TRUE(game::RoomScene::bPause);
  ExpectFewFrames("room 8, paused");
}

TEST_F(IdleScenes, AStillFocusCursorWakesNothing) {
  Open("Room", 2);
  h.KeyPress(KeyCode::Right);  // shows the cursor
  h.KeyPress(KeyCode::Right);  // and moves it, its ring sliding over
  h.Seconds(0.5f);
  ExpectFewFrames("room 2, the cursor shown and still");
}

TEST_F(IdleScenes, TheTutorialWaitingForThePlayerWakesOnlyForTheClockAndItsReplay) {
  using game::Tutorial;
  using game::TutorialStep;
  Open("Room", 1, true);
  // The demonstration of the first tool plays, then the tutorial waits for the player to copy it.
  for (int i = 0; i < 600 && Tutorial::TutorialPhase != TutorialStep::WaitTool; ++i) h.Frames(1);
  ASSERT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTool);
  h.Frames(2);
  ExpectFewFrames("room 1, the tutorial waiting for the tool", 4);
  // Left alone on, the demonstration comes again at its time, as in a loop waking every frame.
  LeaveAlone(h, 2);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ShowTool) << "the demonstration replays";
}
