// The whole game playing itself headless: the autoplayer wins the eight rooms in a row, pressing
// "next level" after each, on the fixed 1/60 s clock. Measured with and without building each
// frame's picture; "x_real_time" is game seconds played per second of wall time.
#include <benchmark/benchmark.h>

#include <memory>

#include "ads/ads_manager.h"
#include "ads/my_ad_controller.h"
#include "audio/sound_manager.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"
#include "frontend/escape_button_manager.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/headless/headless_platform.h"
#include "engine/ports/host_activity.h"
#include "playtest/autoplayer.h"
#include "room/room_scene.h"
#include "scenes/ad_overlay.h"
#include "scenes/scenes.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "scenes/game_statics.h"

namespace {

// Each benchmark iteration plays one complete game in a platform and engine built for it alone.
// PlayEightRooms first resets the process-wide state (statics, random seed, preferences, ad host),
// then steps frames until the autoplayer finishes or gives up. The benchmark function sums the
// game time of its runs and turns it into counters.
constexpr float kFrame = 1.0f / 60;
constexpr double kGiveUpSeconds = 8 * 300;  // longer than the eight rooms' clocks together

struct Run {
  double gameSeconds = 0;
  int roomsWon = 0;
};

Run PlayEightRooms(bool draw, uint64_t seed) {
  scenes::ResetGameStatics();
  engine::Random::Seed(seed);
  // A new store for each run keeps one game's saved progress out of the next. The tutorial value
  // must follow, since it is written into the store now in use.
  engine::Prefs::Use(std::make_shared<engine::PrefsStore>());
  engine::Prefs::SetInt(game::prefs_keys::kTutorial, 1);
  game::myAdController::host = std::make_shared<engine::RecordingHost>();

  engine::HeadlessPlatform platform(1280, 720);
  engine::Engine e(platform);
  e.drawEnabled = draw;
  auto network = engine::SimulatedAdNetwork::Create(e, engine::AdSimulation{}, scenes::AdOverlayPresenter());
  game::AdsManager::sdks = {network, network};
  scenes::GameOptions options;
  options.room = 1;
  scenes::RegisterAll(e, options);
  scenes::CreateKeptObjects(e, "Room", options);
  e.LoadSceneNow("Room");
  engine::SceneObject& kept = e.CreateObject("AutoPlayer");
  // The rooms replace one another as scenes, so the player's object has to survive each load to
  // keep its count of rooms won.
  e.DontDestroyOnLoad(&kept);
  auto& player = kept.AddComponent<game::AutoPlayer>();
  player.advance = true;

  using Outcome = game::AutoPlayer::Outcome;
  // The limit is 2400 seconds of game time, not wall time. A win before the final room does not
  // end the loop.
  while (e.time.time < kGiveUpSeconds) {
    e.Frame(kFrame);
    if (player.outcome == Outcome::failed || player.outcome == Outcome::stuck) break;
    if (player.outcome == Outcome::won && player.room == game::RoomScene::kFinalRoom) break;
  }
  Run run{e.time.time, player.roomsWon};
  e.Shutdown();
  // The static list would otherwise hold the network beyond the life of the engine it was created
  // with.
  game::AdsManager::sdks = {};
  return run;
}

void BM_AutoplayEightRooms(benchmark::State& state) {
  const bool draw = state.range(0) != 0;
  double gameSeconds = 0;
  int roomsWon = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    const Run run = PlayEightRooms(draw, seed++);
    gameSeconds += run.gameSeconds;
    roomsWon = run.roomsWon;
  }
  state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  // Two runs of 600 game seconds in 3 wall seconds give game_s 600 and x_real_time 400. The rate
  // uses wall time because of UseRealTime below.
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["rooms_won"] = roomsWon;
  if (roomsWon != 8) state.SkipWithError("the autoplayer did not win the eight rooms");
}
BENCHMARK(BM_AutoplayEightRooms)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
