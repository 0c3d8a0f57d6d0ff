// The title screen and the map as the game builds them, played through taps: the locked rooms'
// note, the Settings panel's switches and what each of them changes.
#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "engine/ui/ui.h"
#include "frontend/scene_controllers.h"
#include "scenes/scenes.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"
#include "support/harness.h"

using namespace engine;
using game::GameData;

namespace {

struct FrontScreens : ::testing::Test {
  test::FreshStatics fresh;
  test::Harness h;
  Engine& e = h.engine();

  void Open(const std::string& scene) {
    scenes::RegisterAll(e, {});
    scenes::CreateKeptObjects(e, scene);
    e.LoadSceneNow(scene);
    h.Frames(2);
  }
  void TapOn(const std::string& name) {
    SceneObject* o = e.Find(name);
    ASSERT_TRUE(o) << name;
    h.Tap(*o);
  }
  int Played(const char* clip) { return e.audio().CountPlayed(clip); }
  SceneObject* Note() {
    auto* map = e.FindComponent<game::MapScene>();
    return map ? map->LockedRoomNote.get() : nullptr;
  }
};

}  // namespace

TEST_F(FrontScreens, ALockedRoomSaysWhichRoomToTidyFirst) {
  Open("Map");
  ASSERT_TRUE(Note());
  EXPECT_FALSE(Note()->ActiveInHierarchy());

  for (int tap = 0; tap < 2; ++tap) {
    TapOn("ButtonPlayRoom2");
    EXPECT_EQ(Played("error"), tap + 1);
    ASSERT_TRUE(Note()->ActiveInHierarchy());
    EXPECT_EQ(Note()->Find("Text")->GetComponent<Text>()->text, "Tidy room 1 first");
    h.Seconds(1.5f);  // a second tap keeps the note up for its full time again
  }
  EXPECT_TRUE(Note()->ActiveInHierarchy());
  h.Seconds(game::MapScene::kLockedNoteSeconds - 1.4f);
  EXPECT_FALSE(Note()->ActiveInHierarchy());
  EXPECT_EQ(e.ActiveSceneName(), "Map");

  // An open room takes the tap as before: no sound of refusal, no note, the room loads.
  GameData::LastLevel = 2;
  e.LoadSceneNow("Map");
  h.Frames(2);
  TapOn("ButtonPlayRoom2");
  EXPECT_EQ(Played("error"), 2);
  EXPECT_FALSE(Note()->ActiveInHierarchy());
  h.Seconds(0.4f);
  EXPECT_EQ(e.ActiveSceneName(), "Room");
}
