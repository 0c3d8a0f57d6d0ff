// Runs a short headless game of room 1 on a mutated layout file, with the autoplayer at work:
// whatever the file holds, ten seconds of play end (run with -timeout to catch a hang), and a room
// that cannot be read is reported rather than played.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "ads/ads_manager.h"
#include "ads/my_ad_controller.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ports/host_activity.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/headless/headless_platform.h"
#include "scenes/ad_overlay.h"
#include "scenes/game_statics.h"
#include "scenes/room_content.h"
#include "scenes/scenes.h"
#include "state/prefs_keys.h"

namespace {
constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 600;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::ClearSinks();
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  scenes::ResetGameStatics();
  scenes::UseRoomLayoutText(1, text, "room1.json");
  engine::Prefs::Use(nullptr);
  engine::Prefs::SetInt(game::prefs_keys::kTutorial, 1);
  engine::Random::Seed(1);
  {
    engine::HeadlessPlatform platform(1280, 720);
    engine::Engine e(platform);
    e.drawEnabled = false;
    game::myAdController::host = std::make_shared<engine::RecordingHost>();
    auto network = engine::SimulatedAdNetwork::Create(e, engine::AdSimulation{}, scenes::AdOverlayPresenter());
    game::AdsManager::sdks = {network, network};
    scenes::GameOptions g;
    g.room = 1;
    g.autoplay = true;
    scenes::RegisterAll(e, g);
    scenes::CreateKeptObjects(e, "Room", g);
    e.LoadSceneNow("Room");
    for (int i = 0; i < kFrames && !e.QuitRequested() && e.failure().empty(); ++i) e.Frame(kDt);
    const bool unreadable = !scenes::RoomLayoutOf(1).errors.empty();
    if (unreadable && e.failure().empty()) __builtin_trap();  // a broken room must not be played
    e.Shutdown();
    game::AdsManager::sdks = {};
    game::myAdController::host.reset();
  }
  return 0;
}
