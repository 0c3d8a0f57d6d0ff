// The largest room: building room 8 (the scene, its set-up and all 39 items) and one frame of it in
// play, headless, with and without building the frame's picture.
#include <benchmark/benchmark.h>

#include <memory>

#include "ads/my_ad_controller.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"
#include "frontend/escape_button_manager.h"
#include "platform/headless/headless_platform.h"
#include "engine/ports/host_activity.h"
#include "room/room_scene.h"
#include "scenes/scenes.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "scenes/game_statics.h"

namespace {

constexpr float kFrame = 1.0f / 60;

struct RoomWorld {
  engine::HeadlessPlatform platform{1280, 720};
  std::unique_ptr<engine::Engine> e;
  explicit RoomWorld(bool draw) {
    scenes::ResetGameStatics();
    engine::Prefs::Use(std::make_shared<engine::PrefsStore>());
    engine::Prefs::SetInt(game::prefs_keys::kTutorial, 1);
    game::myAdController::host = std::make_shared<engine::RecordingHost>();
    e = std::make_unique<engine::Engine>(platform);
    e->drawEnabled = draw;
    scenes::GameOptions options;
    options.room = 8;
    scenes::RegisterAll(*e, options);
    scenes::CreateKeptObjects(*e, "Room", options);
  }
};

// The scene is built at the load and the room set up on its first frame: both are measured.
void BM_Room8SetUp(benchmark::State& state) {
  RoomWorld w(false);
  for (auto _ : state) {
    engine::Random::Seed(3);
    w.e->LoadScene("Room");
    w.e->Frame(kFrame);
  }
  state.counters["tasks"] = game::GameData::TotalTasks;
}
BENCHMARK(BM_Room8SetUp)->Unit(benchmark::kMillisecond);

// One frame of room 8 while it runs (past the start pause), the game logic alone or with the
// frame's picture built.
void BM_Room8Frame(benchmark::State& state) {
  RoomWorld w(state.range(0) != 0);
  w.e->LoadSceneNow("Room");
  for (int i = 0; i < 150; ++i) w.e->Frame(kFrame);  // past the 2 s start pause
  for (auto _ : state) w.e->Frame(kFrame);
  state.SetLabel(state.range(0) ? "with drawing" : "game logic");
}
BENCHMARK(BM_Room8Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::ClearSinks();  // the room's set-up writes every item's name
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
