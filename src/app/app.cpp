// The command line, the choice of platform (a window, or headless) and the frame loop.
#include "app/app.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string_view>
#include <thread>

#include "app/frame_log.h"
#include "app/options.h"
#include "app/output_file.h"
#include "app/recorder.h"
#include "app/shown_text.h"
#include "app/start.h"
#include "app/window_state.h"
#include "app/stop_signals.h"
#include "content/room_names.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text_checks.h"
#include "engine/input/event_system.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"
#include "frontend/scene_controllers.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/script.h"
#include "platform/headless/script_runner.h"
#include "scenes/asset_paths.h"
#include "scenes/kept_objects.h"
#include "scenes/room_content.h"
#include "scenes/scenes.h"
#include "ads/my_ad_controller.h"
#include "ads/ads_manager.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/host/desktop_host.h"
#include "platform/host/simulated_ads_host.h"
#include "scenes/ad_overlay.h"
#include "state/language_choice.h"
#if TR_HAVE_SDL
#include "platform/sdl/font_files.h"
#include "platform/sdl/sdl_platform.h"
#endif
#if defined(__EMSCRIPTEN__)
#include "platform/web/web_page.h"
#endif
#if TR_HAVE_JNI
#include "platform/jni/jni_host.h"
#include "platform/jni/jvm_library.h"
#endif

namespace app {

namespace {

void SetUpLog(const Options& o) {
  using engine::StreamLogSink;
  if (o.trace) {
    engine::Log::AddSink(std::make_shared<StreamLogSink>(std::cout, StreamLogSink::Mode::Trace));
    return;
  }
  // Without --trace only what a player should hear of: warnings and errors. Colour only on a
  // terminal, never when NO_COLOR is set to anything, and never on a terminal that says it knows
  // no escape codes (TERM=dumb).
  const char* noColour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  bool colour = isatty(STDERR_FILENO) != 0 && !(noColour && *noColour) && !(term && std::string_view(term) == "dumb");
  engine::Log::AddSink(std::make_shared<StreamLogSink>(std::cerr, colour ? StreamLogSink::Mode::Colour : StreamLogSink::Mode::Plain,
                                                       engine::LogLevel::Warning));
}

void SetUpPrefs(const Options& o) {
  std::filesystem::path path = o.prefsPath.empty() ? DefaultPrefsPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                                                   : std::filesystem::path(o.prefsPath);
  if (path.empty()) {
    engine::Log::Warning("No home folder: preferences are kept in memory only");
    engine::Prefs::Use(nullptr);
    return;
  }
  engine::Prefs::Use(engine::PrefsStore::OpenFile(path));
}

// The stand-in for the phone app that hosts the game; false (with a message) when it cannot start.
bool ChooseHost(const Options& o, const engine::AdSimulation& ads) {
  if (o.host == "simulated-ads") {
    game::myAdController::host = std::make_shared<engine::SimulatedAdsHost>(ads, scenes::AdOverlayPresenter());
  } else if (o.host == "none") {
    game::myAdController::host = std::make_shared<engine::RecordingHost>();
  } else if (o.host == "desktop") {
    game::myAdController::host = std::make_shared<engine::DesktopHost>();
  } else if (o.host == "java") {
#if TR_HAVE_JNI
    std::string error;
    std::filesystem::path jar = scenes::DataDir() / "java" / "tidyrooms-host.jar";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(jar, ec)) {
      std::cerr << "tidyrooms: the Java host could not start: its jar " << jar.string() << " is missing\n";
      return false;
    }
    if (jar.string().find(':') != std::string::npos) {  // the class path's separator
      std::cerr << "tidyrooms: the Java host could not start: its jar's path " << jar.string() << " holds a ':'\n";
      return false;
    }
    // -Xrs leaves the process's signals (Ctrl-C, window close) to the game.
    auto host = engine::JniHost::Start(jar.string(), engine::JniHost::kDefaultPlayerClass,
                                       engine::JniHost::kDesktopActivityClass, {"-Xrs"}, &error);
    if (!host) {
      std::cerr << "tidyrooms: the Java host could not start: " << error << '\n';
      return false;
    }
    if (const engine::JvmLibrary* jvm = engine::JvmLibrary::Get(nullptr))
      engine::Log::Info("Java host: started in the Java VM of " + jvm->path);
    game::myAdController::host = host;
#else
    std::cerr << "tidyrooms: --host java: this build has no Java host (it was configured with -DTR_JAVA=OFF)\n";
    return false;
#endif
  }
  return true;
}

// A stop signal ends the game as a quit does; true once the game is to end.
bool QuitOnStopSignal(engine::Engine& engine) {
  if (StopSignal() != 0 && !engine.QuitRequested()) {
    engine::Log::Info("Stopping on signal " + std::to_string(StopSignal()));
    engine.Quit();
  }
  return engine.QuitRequested();
}

// A file the run was asked to write could not be: one line saying so, and a failed run.
int Failed(const std::string& what, int status) {
  std::cerr << "tidyrooms: " << what << '\n';
  return status == 0 ? 1 : status;
}

// The script runner's limit: none, one frame, or that much game time.
double ScriptTimeLimit(const Options& o) {
  if (o.exitAfter < 0) return 0;
  return o.exitAfter == 0 ? 1e-6 : o.exitAfter;
}

}  // namespace

bool StartGame(engine::Engine& engine, const Options& o, const engine::AdSimulation& ads) {
  // The two ad networks the ad manager uses: stand-ins that behave like real ones.
  auto network = engine::SimulatedAdNetwork::Create(engine, ads, scenes::AdOverlayPresenter());
  game::AdsManager::sdks = {network, network};
  // The language before the first text is made.
  game::LanguageChoice::SetUp(scenes::DataDir() / "locale");
  game::LanguageChoice::Apply(game::LanguageChoice::StartLanguage(o.lang));
  scenes::GameOptions g;
  g.room = o.room;
  g.reviewMode = o.reviewMode;
  g.showFps = o.showFps;
  g.autoplay = o.autoplay;
  scenes::RegisterAll(engine, g);
  std::string first = o.scene.empty() ? scenes::FirstScene() : o.scene;
  if (!engine.HasScene(first)) return false;
  scenes::CreateKeptObjects(engine, first, g);
  // A room whose pictures are still downloading is started behind the loading bar.
  first = game::SceneToStart(first);
  engine.LoadSceneNow(first);
  return true;
}

// The one line a --scene that names no scene gets.
int UnknownScene(const engine::Engine& engine, const Options& o) {
  std::string names;
  for (const std::string& n : engine.SceneNames()) names += (names.empty() ? "" : ", ") + n;
  std::cerr << "tidyrooms: --scene: there is no scene named '" << ShownArgument(o.scene) << "' (the scenes: " << names << ")\n";
  return 2;
}

namespace {

int RunHeadless(const Options& o, const std::vector<engine::ScriptCommand>& script, const engine::AdSimulation& ads) {
  engine::HeadlessPlatform platform(o.width, o.height);
  engine::Engine engine(platform);
  // Nobody looks at a headless game's frames: the draw list is not built (pointer picking does not
  // need it), which makes headless play several times faster.
  engine.drawEnabled = false;
  if (!StartGame(engine, o, ads)) return UnknownScene(engine, o);
  std::unique_ptr<FrameLog> frameLog;
  if (!o.frameLogPath.empty() && !(frameLog = std::make_unique<FrameLog>(o.frameLogPath, engine, nullptr))->ok()) {
    std::cerr << "tidyrooms: " << frameLog->error() << '\n';
    return 1;
  }
  float dt = 1.0f / static_cast<float>(o.fps);
  int status = 0;
  if (!o.scriptPath.empty()) {
    engine::ScriptRunner runner(engine, dt, std::cout, std::cerr);
    runner.resize = [&](int w, int h) { platform.SetScreenSize(w, h); };
    runner.beforeFrame = [&] { QuitOnStopSignal(engine); };
    status = runner.Run(script, ScriptTimeLimit(o));
  } else {
    do engine.Frame(dt);
    while (!QuitOnStopSignal(engine) && engine.failure().empty() && (o.exitAfter < 0 || engine.time.time < o.exitAfter - 1e-9));
  }
  if (!engine.failure().empty()) {
    std::cerr << "tidyrooms: " << engine::PrintableText(engine.failure()) << '\n';
    status = 1;
  }
  engine.Shutdown();
  engine::Prefs::Save();
  if (frameLog && !frameLog->Finish()) status = Failed(frameLog->error(), status);
  return status;
}

#if TR_HAVE_SDL
int RunWindow(const Options& o, const engine::AdSimulation& ads, const std::vector<engine::ScriptCommand>& script) {
  // A scripted or timed run (a test, a benchmark) is not a player's session: it neither opens at
  // nor keeps the player's window.
  const bool keepWindow = o.scriptPath.empty() && o.exitAfter < 0;
  const std::filesystem::path windowFile = DefaultWindowStatePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  const WindowChoice choice = ChooseWindow(keepWindow ? ReadWindowState(windowFile) : std::nullopt, o.sizeGiven || !keepWindow,
                                           o.width, o.height, o.fullscreen);
  engine::SetBundledFontDir((scenes::DataDir() / "fonts").string());
  engine::SdlOptions so;
  so.width = choice.width;
  so.height = choice.height;
  so.fullscreen = choice.fullscreen;
  so.fitToScreen = choice.fitToScreen;
  so.iconPath = (scenes::DataDir() / "icon" / "tidyrooms.svg").string();
  std::string error;
  auto platform = engine::SdlPlatform::Create(so, &error);
  if (!platform) {
    std::cerr << "tidyrooms: " << error << '\n';
    return 1;
  }
  engine::Engine engine(*platform);
  // A host answering from a thread of its own wakes the loop from its sleep; the calls stop before
  // the window goes.
  struct HostWakeUp {
    explicit HostWakeUp(engine::SdlPlatform* p) {
      if (game::myAdController::host) game::myAdController::host->SetWakeUp([p] { p->WakeUp(); });
    }
    ~HostWakeUp() {
      if (game::myAdController::host) game::myAdController::host->SetWakeUp({});
    }
    HostWakeUp(const HostWakeUp&) = delete;
    HostWakeUp& operator=(const HostWakeUp&) = delete;
  } hostWakeUp(platform.get());
  std::unique_ptr<Recorder> recorder;
  if (!o.recordPath.empty()) {
    recorder = std::make_unique<Recorder>(o.recordPath, engine,
                                          ReplayCommandLine(o.arguments, platform->ScreenWidth(), platform->ScreenHeight(), o.recordPath));
    if (!recorder->ok()) {
      std::cerr << "tidyrooms: " << recorder->error() << '\n';
      return 1;
    }
  }
  std::unique_ptr<FrameLog> frameLog;
  if (!o.frameLogPath.empty() &&
      !(frameLog = std::make_unique<FrameLog>(o.frameLogPath, engine, [&] { return platform->lastPresentSeconds(); }))->ok()) {
    std::cerr << "tidyrooms: " << frameLog->error() << '\n';
    return 1;
  }
  // What the run was asked to write, put in place at its end: the screenshot, the frame log and the
  // recording. A file that cannot be written is one line and a failed run.
  auto finish = [&](int status) {
    if (recorder) recorder->End();
    if (!o.screenshotPath.empty()) {
      std::string png, why;
      OutputFile shot(o.screenshotPath, "the screenshot");
      if (!platform->ScreenshotPng(png, why)) {
        status = Failed("could not save the screenshot to '" + ShownArgument(o.screenshotPath) + "': " + why, status);
      } else if (shot.Open(), shot.Write(png), !shot.Commit()) {
        status = Failed(shot.error(), status);
      }
    }
    engine.Shutdown();
    engine::Prefs::Save();
    if (frameLog && !frameLog->Finish()) status = Failed(frameLog->error(), status);
    if (recorder && !recorder->Finish()) status = Failed(recorder->error(), status);
    return status;
  };
  if (!StartGame(engine, o, ads)) return UnknownScene(engine, o);
  constexpr double kMaxFrame = 0.1;  // a long stall never becomes a jump in game time
  // Shorter waits for a frame with something to do are the frame pacing's.
  constexpr double kMinIdle = 1.0 / 30;
  double last = platform->NowSeconds();
  double minFrame = o.fps > 0 ? 1.0 / o.fps : 0;
  // One turn of the real-time loop: a frame, paced, or after a sleep while nothing is due (which
  // ends by `until` on the window's clock at the latest).
  auto turn = [&](double until) {
    if (platform->Hidden()) {
      // Hidden or minimised: sleep on the event queue instead of spinning, handle events, draw
      // nothing. No game time passes, but the preferences store's clock goes on.
      platform->WaitForEvents(100);
      double now = platform->NowSeconds();
      engine::Prefs::Advance(std::min(kMaxFrame, now - last));
      last = now;
      engine.drawEnabled = false;
      engine.Frame(0);
      engine.drawEnabled = true;
      return;
    }
    double now = platform->NowSeconds();
    // Until a routine or a timed call is due, or input comes, a frame would change nothing: the
    // loop sleeps meanwhile, and the frame that ends the sleep covers all of the time it slept.
    double idle = engine.NextFrameTime() - engine.time.time;
    if (o.exitAfter > 0) idle = std::min(idle, o.exitAfter - engine.time.time);
    const double wake = std::min(last + idle, until);
    if (wake - last > std::max(minFrame, kMinIdle) && engine.time.frameCount > 0) {
      platform->WaitForEventsUntil(wake);
      now = platform->NowSeconds();
      const double dt = std::min(now - last, wake - last + kMaxFrame);
      last = now;
      engine.Frame(static_cast<float>(dt));
      return;
    }
    double dt = std::min(kMaxFrame, now - last);
    // The first frame is not paced: nothing has been shown yet, so there is nothing to keep even.
    if (dt < minFrame && engine.time.frameCount > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(minFrame - dt));
      now = platform->NowSeconds();
      dt = std::min(kMaxFrame, now - last);
    }
    last = now;
    engine.Frame(static_cast<float>(dt));
  };
  constexpr double kForever = std::numeric_limits<double>::infinity();
  if (!o.scriptPath.empty()) {
    // On the fixed clock, as headless, so that a script gives the same game in the window.
    engine::ScriptRunner runner(engine, 1.0f / static_cast<float>(o.fps), std::cout, std::cerr);
    runner.resize = [&](int w, int h) { platform->SetWindowSize(w, h); };
    runner.beforeFrame = [&] { QuitOnStopSignal(engine); };
    runner.whileWaitingForArt = [&] { platform->WaitForArt(); };
    runner.idle = [&](double seconds) {
      last = platform->NowSeconds();
      const double end = last + seconds;
      while (platform->NowSeconds() < end && !QuitOnStopSignal(engine)) turn(end);
      return !engine.QuitRequested();
    };
    int status = runner.Run(script, ScriptTimeLimit(o));
    platform->FinishOpeningSound();
    if (!engine.failure().empty() && status == 0) status = 1;
    return finish(status);
  }
  // --exit-after 0: quit once a frame has been shown (a new scene's first frame waits for its art).
  auto done = [&] {
    if (QuitOnStopSignal(engine)) return true;
    if (o.exitAfter == 0) return engine.time.frameCount > 0 && !engine.WaitingForArt();
    return o.exitAfter > 0 && engine.time.time >= o.exitAfter;
  };
  while (!done()) turn(kForever);
  if (keepWindow) WriteWindowState(windowFile, {platform->windowedWidth(), platform->windowedHeight(), platform->Fullscreen()});
  return finish(0);
}
#endif

}  // namespace

int Main(int argc, char** argv) {
  Options o;
  game::LanguageChoice::SetUp({});  // the languages --lang takes
  CLI::App cli{"Tidy Rooms: tidy eight rooms against the clock."};
  AddOptions(cli, o);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version print and succeed; every other parse error is a usage error.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(e);
    std::cerr << UsageErrorLine(e.what(), std::vector<std::string>(argv + 1, argv + argc)) << '\n';
    return 2;
  }
  o.sizeGiven = cli.count("--size") > 0;
  o.arguments.assign(argv + std::min(argc, 1), argv + argc);
  if (std::string err = Validate(o); !err.empty()) {
    std::cerr << "tidyrooms: " << err << '\n';
    return 2;
  }
#if defined(__EMSCRIPTEN__)
  // In the browser the data is what the page downloaded, unpacked here.
  setenv("TIDYROOMS_DATA_DIR", engine::web::kDataDir, 0);
#endif
  std::string looked;
  if (scenes::DataDir(&looked).empty()) {
    std::cerr << "tidyrooms: the game's data (rooms, pictures, sounds) was not found; looked in "
              << engine::PrintableText(looked) << "; reinstall the game, or set TIDYROOMS_DATA_DIR to its data folder\n";
#if defined(__EMSCRIPTEN__)
    engine::web::Failed("The game's files are missing from the download (" + looked + ").");
#endif
    return 1;
  }
  if (o.subcommand && o.subcommand())
    return o.subcommandStatus;
  std::vector<engine::ScriptCommand> script;
  if (!o.scriptPath.empty()) {
    std::string text, error;
    if (!engine::ReadScriptFile(o.scriptPath, text, error)) {
      std::cerr << "tidyrooms: cannot read the script '" << ShownArgument(o.scriptPath) << "': " << error << '\n';
      return 2;
    }
    auto parsed = engine::ParseScript(text);
    if (!parsed.ok()) {
      std::cerr << "tidyrooms: " << ShownArgument(o.scriptPath) << ": " << parsed.error << '\n';
      return 2;
    }
    script = std::move(parsed.commands);
  }
  engine::AdFlags adFlags{o.adsOutcome, o.adsLoadFails, o.adsNoSecondSdk, o.adsSilent};
  engine::AdSimulation ads;
  if (std::string err; !engine::ParseAdFlags(adFlags, &ads, &err)) {
    std::cerr << "tidyrooms: " << err << '\n';
    return 2;
  }
  SetUpLog(o);
#if defined(__EMSCRIPTEN__)
  // In the browser the preferences are read from IndexedDB, which answers later, and the page is
  // the host: the web loop sets up both.
  engine::Random::Seed(o.seed);
  return RunWeb(o, ads);
#endif
  // Meanwhile the window opens and the scenes are registered. The room layouts are wanted as soon
  // as a room scene is built, the first frame of a start in a room.
  scenes::ReadSoundHeadersAhead();
  if (o.scene == game::names::kRoomScene) scenes::ReadRoomLayoutsAhead();
  SetUpPrefs(o);
  CatchStopSignals();
  if (!ChooseHost(o, ads)) return 1;
  engine::Random::Seed(o.seed);
  // A script runs headless, unless a screenshot of the window is wanted at its end.
  if (o.headless || (!o.scriptPath.empty() && o.screenshotPath.empty())) return RunHeadless(o, script, ads);
#if TR_HAVE_SDL
  return RunWindow(o, ads, script);
#else
  std::cerr << "tidyrooms: this build has no window; run with --headless\n";
  return 1;
#endif
}

}  // namespace app
