// Room 1 won in the window with the keyboard alone: the autoplayer's keys are pushed on SDL's event
// queue and come back through the window's own key translation, as a player's presses would.
#if TR_HAVE_SDL
#include <gtest/gtest.h>

#include <memory>

#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"
#include "platform/sdl/sdl_fixture.h"
#include "playtest/autoplayer.h"
#include "playtest/cursor_input.h"
#include "room/room_scene.h"
#include "scenes/scenes.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"

namespace engine::sdltest {
namespace {

TEST(KeyboardWindowTest, RoomOneIsWonWithKeysThroughTheWindow) {
  test::FreshStatics fresh;
  UseOffscreenDrivers();
  SdlOptions window;
  window.width = 1280;
  window.height = 720;
  window.vsync = false;
  std::string error;
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::Create(window, &error);
  ASSERT_NE(platform, nullptr) << error;
  auto prefs = std::make_shared<PrefsStore>();
  Prefs::Use(prefs);
  Prefs::SetInt(game::prefs_keys::kTutorial, 1);
  Engine eng(*platform);
  scenes::GameOptions options;
  options.room = 1;
  scenes::RegisterAll(eng, options);
  scenes::CreateKeptObjects(eng, "Room", options);
  eng.LoadSceneNow("Room");
  SceneObject& kept = eng.CreateObject("AutoPlayer");
  eng.DontDestroyOnLoad(&kept);
  auto& player = kept.AddComponent<game::AutoPlayer>();
  player.cursorInput = std::make_shared<game::KeyboardInput>();

  // The play needs no picture but every tenth frame; those are drawn in the window.
  constexpr double kLimit = 300;
  while (player.outcome == game::AutoPlayer::Outcome::playing && eng.time.time < kLimit) {
    eng.drawEnabled = eng.time.frameCount % 10 == 0;
    eng.Frame(1.0f / 60);
  }
  EXPECT_EQ(player.outcome, game::AutoPlayer::Outcome::won);
  EXPECT_EQ(game::GameData::CompletedTasks, game::GameData::TotalTasks);
  EXPECT_EQ(player.refusals, 0);
  EXPECT_EQ(eng.input.lastDevice, InputDevice::Keyboard);
  Prefs::Use(nullptr);
}

}  // namespace
}  // namespace engine::sdltest
#endif
