// The browser's frame loop: the browser calls one function per display frame (no Asyncify, no
// threads), which runs the same engine frame as the desktop loop. The game starts once the saved
// preferences have been read back from IndexedDB; after any frame that saved them, no further frame
// runs until the browser has them durably.
#if defined(__EMSCRIPTEN__)
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "ads/my_ad_controller.h"
#include "app/start.h"
#include "engine/core/i18n.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/resources/late_data.h"
#include "engine/scene/engine.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/headless/script_runner.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/web/drawing_scale.h"
#include "platform/web/web_host.h"
#include "platform/web/web_page.h"
#include "scenes/asset_paths.h"
#include "state/language_choice.h"
#include "state/player_options.h"

namespace app {

namespace {

constexpr double kMaxFrame = 0.1;  // a long stall (a hidden tab) never becomes a jump in game time
constexpr const char* kPrefsFile = "prefs.json";
// What the page downloads after the start, one data-folder prefix a line; written by the page
// before the program runs (index.html), absent when everything came first.
constexpr const char* kLateDataList = "/late-data.txt";

// Everything the loop keeps between the browser's calls: the stack does not survive them.
struct WebGame {
  Options options;
  engine::AdSimulation ads;
  std::unique_ptr<engine::SdlPlatform> platform;
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<engine::WebHost> host;
  bool started = false;
  bool firstFrameShown = false;
  bool pageHidden = false;  // the player cannot see the page: no frame runs, no game time passes
  double last = 0;
  std::string dump;  // the last state dump handed to the page
  std::unique_ptr<engine::web::DrawingScale> scale;
};

WebGame* gGame = nullptr;

void UsePrefs(const Options& o) {
  using engine::web::StorageState;
  if (engine::web::Storage() == StorageState::Ready) {
    auto store = engine::PrefsStore::OpenFile(std::string(engine::web::kSaveDir) + "/" + kPrefsFile);
    // Every write of the file, whenever it happens (a frame, the page hidden), goes on to IndexedDB.
    store->afterWrite = [] { engine::web::Persist(); };
    engine::Prefs::Use(store);
    // A store that was set aside as corrupt on opening is written back at once.
    engine::Prefs::Save();
    return;
  }
  std::string why = engine::web::StorageRefusal();
  engine::Log::Warning("This browser does not let the game keep its saved preferences (" + why +
                       "): playing on the defaults, nothing will be saved");
  engine::Prefs::Use(nullptr);
  // In the language the game starts in: with nothing stored, the browser's.
  game::LanguageChoice::SetUp(scenes::DataDir() / "locale");
  game::LanguageChoice::Apply(game::LanguageChoice::StartLanguage(o.lang));
  engine::web::Notice("warning", engine::Tr("This browser does not let the game keep saved progress (private browsing?). "
                                            "You can play, but nothing will be saved.")
                                     .Str());
}

void Start(WebGame& g) {
  UsePrefs(g.options);
  // Calmer motion where the browser asks for less motion, unless the player has chosen.
  game::PlayerOptions::SetSystemDefault(game::PlayerOption::ReducedMotion, engine::web::PrefersReducedMotion());
  g.host = std::make_shared<engine::WebHost>();
  game::myAdController::host = g.host;
  if (std::string error; !engine::LateData::ReadList(kLateDataList, &error))
    engine::Log::Error("The list of the game's later downloads cannot be read: " + error);
  g.engine = std::make_unique<engine::Engine>(*g.platform);
  if (!StartGame(*g.engine, g.options, g.ads)) engine::Log::Error("There is no scene named '" + g.options.scene + "'");
  g.started = true;
  g.last = g.platform->NowSeconds();
}

// The page was hidden or shown: the application pause and resume a phone gives the game. The pause
// runs inside the browser's event, before it may freeze or drop the page: the game stores what it
// stores on a pause (the quit moment), and the save leaves for IndexedDB at once (the store hands
// each write on).
void PageVisibility(WebGame& g, bool visible) {
  if (visible == !g.pageHidden) return;
  g.pageHidden = !visible;
  if (!g.started) return;  // the game starts paused or not from the page's state then
  g.engine->SendApplicationPause(!visible);
  engine::Prefs::Save();
  // The time away is no game time.
  g.last = g.platform->NowSeconds();
}

void End(WebGame& g) {
  engine::web::StopFrames();
  g.engine->Shutdown();
  engine::Prefs::Save();
  engine::web::GameEnded();
}

void Frame(void* arg) {
  WebGame& g = *static_cast<WebGame*>(arg);
  if (!g.started) {
    if (engine::web::Storage() == engine::web::StorageState::Loading) return;
    Start(g);
    if (g.pageHidden) g.engine->SendApplicationPause(true);
  }
  double now = g.platform->NowSeconds();
  if (g.pageHidden) {
    g.last = now;
    return;
  }
  if (engine::web::Persisting()) {
    // The game does not go on until its last save is durable; the wait is no game time.
    g.last = now;
    return;
  }
  // Until a routine or a timed call is due, or input comes, a frame would change nothing: the
  // browser's call returns at once, and the frame that comes next covers the time it skipped.
  const double idle = g.engine->NextFrameTime() - g.engine->time.time;
  if (g.firstFrameShown && now - g.last < idle && !g.platform->EventsWaiting() && !engine::LateData::NewsWaiting()) return;
  double dt = std::clamp(now - g.last, 0.0, idle > kMaxFrame ? idle + kMaxFrame : kMaxFrame);
  g.last = now;
  g.engine->Frame(static_cast<float>(dt));
  if (g.scale->FrameEnded(g.platform->NowSeconds() * 1000, g.engine->Presented())) {
    engine::web::DrawAtPixelRatio(g.scale->ratio());
    engine::Log::Info("Drawing at " + std::to_string(g.scale->ratio()).substr(0, 3) + " device pixels per CSS pixel (the device has " +
                      std::to_string(g.scale->device()).substr(0, 4) + "): the frames did not keep up");
  }
  // The page's first-frame time is that of the first frame that shows the scene's pictures.
  if (!g.firstFrameShown && g.engine->FramesPresented() > 0 && !g.engine->WaitingForArt()) {
    g.firstFrameShown = true;
    engine::web::FirstFrameDrawn();
  }
  // A tab can be closed at any moment: what changed in this frame is saved now, not at a quit
  // (the store's own persisting hands each write on to IndexedDB).
  engine::Prefs::Save();
  if (g.engine->QuitRequested()) End(g);
}

}  // namespace

int RunWeb(const Options& o, const engine::AdSimulation& ads) {
  engine::Log::ClearSinks();
  engine::Log::AddSink(std::make_shared<engine::web::ConsoleLogSink>());
  auto* g = new WebGame{};  // lives as long as the page
  g->options = o;
  g->ads = ads;
  engine::SdlOptions so;
  so.width = o.width;
  so.height = o.height;
  so.rasterThreads = 0;  // no threads in the page: pictures are made on the main thread, a few a frame
  so.windowPauses = false;  // the page's visibility pauses the game, not the canvas losing focus
  std::string error;
  g->platform = engine::SdlPlatform::Create(so, &error);
  if (!g->platform) {
    engine::Log::Error("The game cannot draw in this page: " + error);
    engine::web::Notice("error", "The game cannot start in this browser: " + error);
    delete g;
    return 1;
  }
  g->platform->SetVibrator(engine::web::Vibrate);
  g->scale = std::make_unique<engine::web::DrawingScale>(engine::web::DevicePixelRatio());
  gGame = g;
  engine::web::WatchPageLife();
  engine::web::StartLoadingStorage();
  engine::web::RunFrames(Frame, g);  // does not return
  return 0;
}

}  // namespace app

// Exported to the page by the link step's list (cmake/Web.cmake).

// For tests and tools in the page: the same state dump as the headless runner's "dump", as JSON.
extern "C" const char* tr_state_dump() {
  app::WebGame* g = app::gGame;
  if (!g || !g->started) return "{}";
  g->dump = engine::ScriptRunner::Dump(*g->engine).dump();
  return g->dump.c_str();
}

// The page's life (src/platform/web/web_page.cpp): 0 when the player can no longer see the game,
// 1 when it is back.
extern "C" void tr_page_visibility(int visible) {
  if (app::gGame) app::PageVisibility(*app::gGame, visible != 0);
}

// The page has unpacked a later download whole: the files under `prefix` (relative to the data
// folder) are there now.
extern "C" void tr_data_arrived(const char* prefix) {
  if (prefix) engine::LateData::Arrived(prefix);
}

// How many engine frames have run: the page's measure of the frame rate.
extern "C" double tr_frames() {
  app::WebGame* g = app::gGame;
  return g && g->started ? static_cast<double>(g->engine->time.frameCount) : 0.0;
}

// What the game makes of the pads now, as JSON: those plugged in, the one in charge, its held
// buttons (by their script names) and stick, and the device used last (pointer, keyboard, pad).
extern "C" const char* tr_pads() {
  static std::string out;
  app::WebGame* g = app::gGame;
  if (!g || !g->started) return "{}";
  const engine::InputState& in = g->engine->input;
  nlohmann::json held = nlohmann::json::array();
  for (engine::PadButton b : in.padHeld) held.push_back(engine::PadButtonName(b));
  static constexpr const char* kDevices[] = {"pointer", "keyboard", "pad"};
  out = nlohmann::json{{"pads", in.pads}, {"activePad", in.activePad}, {"held", held}, {"stick", {in.stick.x, in.stick.y}},
                       {"lastDevice", kDevices[static_cast<int>(in.lastDevice)]}}
            .dump();
  return out.c_str();
}

// Where a scene object (path or name, or "Owner.field") is on the canvas, as "x,y" in CSS pixels
// from the top-left corner; "" when it is not there.
extern "C" const char* tr_locate(const char* target) {
  static std::string out;
  out.clear();
  app::WebGame* g = app::gGame;
  if (!g || !g->started || !target) return "";
  engine::Vec2 p;
  std::string error;
  std::string path = target;
  if (!path.empty() && path[0] == '@') path.erase(0, 1);
  if (!engine::ScriptRunner::Locate(*g->engine, path, p, error)) return "";
  // Engine pixels are the canvas's device pixels; the page counts CSS pixels.
  double cssWidth = engine::web::CanvasCssWidth();
  double scale = cssWidth > 0 ? g->platform->ScreenWidth() / cssWidth : 1.0;
  out = std::to_string(p.x / scale) + "," + std::to_string(p.y / scale);
  return out.c_str();
}
#endif
