// From the intro to the last room with a game pad alone, as a player on a couch starts the game:
// the home screen's play button and the map's first room reached with the d-pad and pressed with
// A, then the tutorial and every room played by the autoplayer through the same pad's buttons.
#include <gtest/gtest.h>

#include <memory>

#include "ads/ads_manager.h"
#include "ads/my_ad_controller.h"
#include "content/room_names.h"
#include "engine/ports/host_activity.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"
#include "platform/ads/simulated_ad_network.h"
#include "playtest/autoplayer.h"
#include "playtest/cursor_input.h"
#include "room/focus_cursor.h"
#include "room/room_scene.h"
#include "scenes/ad_overlay.h"
#include "scenes/scenes.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"
#include "support/harness.h"

namespace {

using engine::PadButton;
using engine::PlatformEvent;

constexpr int kPad = 4;

class PadFromTheIntro : public ::testing::Test {
 protected:
  void Start(uint64_t seed) {
    h_ = std::make_unique<test::Harness>(seed);
    engine::Engine& e = h_->engine();
    e.drawEnabled = false;
    game::myAdController::host = std::make_shared<engine::RecordingHost>();
    auto network = engine::SimulatedAdNetwork::Create(e, engine::AdSimulation{}, scenes::AdOverlayPresenter());
    game::AdsManager::sdks = {network, network};
    scenes::GameOptions options;
    scenes::RegisterAll(e, options);
    scenes::CreateKeptObjects(e, game::names::kIntroScene, options);
    e.LoadSceneNow(game::names::kIntroScene);
    PlatformEvent plug{PlatformEvent::Type::PadAdded, {}, 0, 0};
    plug.pad = kPad;
    e.InjectEvent(plug);
  }
  void TearDown() override { game::AdsManager::sdks = {}; }

  engine::Engine& e() { return h_->engine(); }
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = e().time.time + seconds;
    while (!done()) {
      if (e().time.time >= end) return false;
      h_->Frames(1);
    }
    return true;
  }
  void Press(PadButton b) {
    for (bool down : {true, false}) {
      PlatformEvent ev{down ? PlatformEvent::Type::PadButtonDown : PlatformEvent::Type::PadButtonUp, {}, 0, 0};
      ev.pad = kPad;
      ev.button = b;
      e().InjectEvent(ev);
      h_->Frames(1);
    }
    h_->Frames(12);  // a player's pace
  }
  // Moves the cursor to the object named `name` with the d-pad and presses A on it.
  void PressWithThePad(const std::string& name) {
    for (int presses = 0; presses < 60; ++presses) {
      game::FocusCursor* cursor = game::FocusCursor::Of(e());
      ASSERT_NE(cursor, nullptr);
      if (!cursor->Shown()) {
        Press(PadButton::DpadRight);  // the first press only shows the cursor
        continue;
      }
      engine::SceneObject* want = e().Find(name);
      ASSERT_NE(want, nullptr) << name;
      if (cursor->Focused() == want) {
        Press(PadButton::A);
        return;
      }
      const game::FocusCursor::Action move = cursor->WayTo(want);
      ASSERT_NE(move, game::FocusCursor::Action::None) << "no way to " << name;
      Press(game::PadInput::ButtonOf(move));
    }
    FAIL() << "the cursor did not get to " << name;
  }

  std::unique_ptr<test::Harness> h_;
};

TEST_F(PadFromTheIntro, EveryRoomIsWonFromTheIntroWithThePadAlone) {
  for (uint64_t seed = 1; seed <= 2; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    test::FreshStatics fresh;
    Start(seed);
    ASSERT_TRUE(RunUntil([&] { return e().ActiveSceneName() == "Home"; }, 30));
    h_->Frames(30);
    PressWithThePad("btnPlay");
    ASSERT_TRUE(RunUntil([&] { return e().ActiveSceneName() == "Map"; }, 10));
    h_->Frames(30);
    PressWithThePad("ButtonPlayRoom1");
    ASSERT_TRUE(RunUntil([&] { return e().ActiveSceneName() == "Room"; }, 10));

    engine::SceneObject& kept = e().CreateObject("AutoPlayer");
    e().DontDestroyOnLoad(&kept);
    auto& player = kept.AddComponent<game::AutoPlayer>();
    player.advance = true;
    player.cursorInput = std::make_shared<game::PadInput>(kPad);
    const bool done = RunUntil(
        [&] {
          return player.outcome != game::AutoPlayer::Outcome::playing &&
                 (player.outcome != game::AutoPlayer::Outcome::won || player.room >= game::RoomScene::kFinalRoom);
        },
        300.0 * game::RoomScene::kFinalRoom);
    ASSERT_TRUE(done);
    EXPECT_EQ(player.outcome, game::AutoPlayer::Outcome::won);
    EXPECT_EQ(player.roomsWon, game::RoomScene::kFinalRoom);
    EXPECT_EQ(player.refusals, 0);
    EXPECT_EQ(engine::Prefs::GetInt(game::prefs_keys::kTutorial, 0), 1) << "the tutorial was followed to its end";
    // Nothing but the pad was used, from the first screen on.
    EXPECT_EQ(e().input.lastDevice, engine::InputDevice::Pad);
    EXPECT_EQ(e().input.activePad, kPad);
    EXPECT_TRUE(e().input.keysHeld.empty());
    EXPECT_FALSE(e().input.pointerHeld);
    for (const auto& l : h_->log->lines) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
    game::AdsManager::sdks = {};
    h_.reset();
  }
}

}  // namespace
