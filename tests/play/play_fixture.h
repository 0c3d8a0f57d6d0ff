// Whole-game play: the game's own "Room" scene with the objects earlier scenes keep, booted
// headless, and the autoplayer on a kept object of its own, as the app adds it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/my_ad_controller.h"
#include "audio/sound_manager.h"
#include "content/items_data.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "frontend/escape_button_manager.h"
#include "platform/ads/simulated_ad_network.h"
#include "engine/ports/host_activity.h"
#include "playtest/autoplayer.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "scenes/ad_overlay.h"
#include "scenes/scenes.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"
#include "support/harness.h"

namespace playtest {

using engine::Ref;
using engine::SceneObject;

struct PlayOptions {
  int room = 1;
  uint64_t seed = 1;
  bool tutorial = false;  // the tutorial is due (preferences "TUTORIAL" not yet 1)
  bool autoplay = true;   // add the autoplayer at once
  bool advance = false;   // the autoplayer presses "next level"
  bool videos = true;     // the ad network has rewarded videos to give (the offer of time)
  bool draw = true;       // build the frame's picture; the play does not depend on it
  bool relaxed = false;   // the RelaxedMode option is on: no clock
  bool taps = false;      // the TapToPlace option is on: the autoplayer lifts and places by taps
  // The autoplayer plays with the focus cursor through this device (the keyboard's keys, ...)
  // instead of the pointer.
  std::shared_ptr<game::CursorInput> cursor = nullptr;
  const char* scene = "Room";  // the first scene: "Intro" plays through the title screen and the map
  int width = 1280;       // screen size in pixels
  int height = 720;
};

class PlayWorld {
 public:
  explicit PlayWorld(const PlayOptions& o) : options_(o), h_(o.seed, o.width, o.height) {
    engine::Engine& e = h_.engine();
    e.drawEnabled = o.draw;
    // The host and the ad networks the app gives the game: stand-ins that behave like real ones.
    game::myAdController::host = std::make_shared<engine::RecordingHost>();
    engine::AdSimulation ads;
    ads.loadFails = !o.videos;
    auto network = engine::SimulatedAdNetwork::Create(e, ads, scenes::AdOverlayPresenter());
    game::AdsManager::sdks = {network, network};
    if (!o.tutorial) engine::Prefs::SetInt(game::prefs_keys::kTutorial, 1);
    if (o.relaxed) engine::Prefs::SetInt(game::prefs_keys::kRelaxedMode, 1);
    if (o.taps) engine::Prefs::SetInt(game::prefs_keys::kTapToPlace, 1);
    scenes::GameOptions game;
    game.room = o.room;
    scenes::RegisterAll(e, game);
    scenes::CreateKeptObjects(e, o.scene, game);
    e.LoadSceneNow(o.scene);
    kept_ = &e.CreateObject("AutoPlayer");
    e.DontDestroyOnLoad(kept_.get());
    if (o.autoplay) StartAutoplay();
  }

  ~PlayWorld() { game::AdsManager::sdks = {}; }
  PlayWorld(const PlayWorld&) = delete;
  PlayWorld& operator=(const PlayWorld&) = delete;

  // Plays the room again from a new start layout, as the replay button does.
  void Replay(uint64_t seed) {
    engine::Random::Seed(seed);
    engine().LoadScene("Room");
    h_.Frames(1);
  }

  game::AutoPlayer& StartAutoplay() {
    auto& p = kept_->AddComponent<game::AutoPlayer>();
    p.advance = options_.advance;
    p.cursorInput = options_.cursor;
    p.throughFrontScreens = std::string(options_.scene) != "Room";
    player_ = &p;
    return p;
  }

  // Runs frames until the autoplayer is done (with `advance`, until the last room), at most
  // `limitSeconds` of game time.
  void Play(float limitSeconds) {
    RunUntil([this] { return Decided(); }, limitSeconds);
  }

  void Run(float seconds) {
    RunUntil([] { return false; }, seconds);
  }

  // Runs frames until `done` holds, at most `limitSeconds` of game time; false on the limit.
  template <class F>
  bool RunUntil(F done, float limitSeconds) {
    const double end = h_.engine().time.time + limitSeconds;
    while (!done()) {
      if (h_.engine().time.time >= end) return false;
      h_.Frames(1);
    }
    return true;
  }

  bool Decided() const {
    if (!player_) return false;
    using Outcome = game::AutoPlayer::Outcome;
    switch (player_->outcome) {
      case Outcome::playing: return false;
      case Outcome::won: return !options_.advance || player_->room >= game::RoomScene::kFinalRoom;
      default: return true;
    }
  }

  game::AutoPlayer& player() { return *player_; }
  test::Harness& h() { return h_; }
  engine::Engine& engine() { return h_.engine(); }
  game::RoomScene& room() { return *engine().FindComponent<game::RoomScene>(); }
  static bool Open(const Ref<SceneObject>& popUp) { return popUp && popUp->ActiveInHierarchy(); }
  double Now() const { return h_.eng->time.time; }

  // The log lines at error level, and the lines the autoplayer wrote (without its prefix), in order.
  std::vector<std::string> ErrorLines() const {
    std::vector<std::string> out;
    for (const auto& l : h_.log->lines)
      if (l.level == engine::LogLevel::Error) out.push_back(l.text);
    return out;
  }
  std::vector<std::string> PlayerLines() const {
    static const std::string prefix = "autoplay: ";
    std::vector<std::string> out;
    for (const auto& l : h_.log->lines)
      if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text.substr(prefix.size()));
    return out;
  }

 private:
  test::FreshStatics fresh_;
  PlayOptions options_;
  test::Harness h_;
  Ref<SceneObject> kept_;
  Ref<game::AutoPlayer> player_;
};

}  // namespace playtest
