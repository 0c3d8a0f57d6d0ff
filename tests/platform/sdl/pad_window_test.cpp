// Room 1 won in the window with a game pad alone: the autoplayer works the buttons of one of SDL's
// virtual pads, which come back through SDL's game-controller layer and the window's pad reader,
// as a player's presses would.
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

TEST(PadWindowTest, RoomOneIsWonWithAVirtualPadThroughTheWindow) {
  test::FreshStatics fresh;
  UseOffscreenDrivers();
  // The offscreen window is never in front, without which SDL holds a pad's input back.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SdlOptions window;
  window.width = 1280;
  window.height = 720;
  window.vsync = false;
  std::string error;
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::Create(window, &error);
  ASSERT_NE(platform, nullptr) << error;
  // The pad is plugged in before the game starts (SDL's joysticks started here only to plug it).
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
  d.button_mask = (1u << d.nbuttons) - 1;
  d.axis_mask = (1u << d.naxes) - 1;
  d.name = "Virtual pad";
  const int index = SDL_JoystickAttachVirtualEx(&d);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  ASSERT_NE(joystick, nullptr);
  const int id = SDL_JoystickInstanceID(joystick);

  auto prefs = std::make_shared<PrefsStore>();
  Prefs::Use(prefs);
  Prefs::SetInt(game::prefs_keys::kTutorial, 1);
  {
    Engine eng(*platform);
    scenes::GameOptions options;
    options.room = 1;
    scenes::RegisterAll(eng, options);
    scenes::CreateKeptObjects(eng, "Room", options);
    eng.LoadSceneNow("Room");
    SceneObject& kept = eng.CreateObject("AutoPlayer");
    eng.DontDestroyOnLoad(&kept);
    auto& player = kept.AddComponent<game::AutoPlayer>();
    int presses = 0;
    // The engine's buttons are SDL's, in SDL's order.
    player.cursorInput = std::make_shared<game::PadInput>(id, [&](PadButton b, bool down) {
      SDL_JoystickSetVirtualButton(joystick, static_cast<int>(b), down ? 1 : 0);
      presses += down ? 1 : 0;
    });

    constexpr double kLimit = 300;
    while (player.outcome == game::AutoPlayer::Outcome::playing && eng.time.time < kLimit) {
      eng.drawEnabled = eng.time.frameCount % 10 == 0;
      eng.Frame(1.0f / 60);
    }
    EXPECT_EQ(player.outcome, game::AutoPlayer::Outcome::won);
    EXPECT_EQ(game::GameData::CompletedTasks, game::GameData::TotalTasks);
    EXPECT_EQ(player.refusals, 0);
    EXPECT_GT(presses, 10);
    EXPECT_EQ(eng.input.pads, (std::set<int>{id}));
    EXPECT_EQ(eng.input.activePad, id);
    EXPECT_EQ(eng.input.lastDevice, InputDevice::Pad);
  }
  Prefs::Use(nullptr);
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

}  // namespace
}  // namespace engine::sdltest
#endif
