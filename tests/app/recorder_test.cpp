// A recorded session replays exactly: a game run on an uneven clock, as the window runs it, with
// hovering, a drag, two moves in one frame, the back key, a trip to the background and a resize,
// written by the recorder and replayed headless from the same start, ends in the same state with
// the same clock, to the bit.
#include "app/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ads/my_ad_controller.h"
#include "app/options.h"
#include "app/start.h"
#include "engine/core/random.h"
#include "engine/input/event_system.h"
#include "engine/ports/host_activity.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/script.h"
#include "platform/headless/script_runner.h"
#include "playtest/autoplayer.h"
#include "playtest/cursor_input.h"
#include "support/fresh_statics.h"

namespace fs = std::filesystem;
using engine::PlatformEvent;

namespace {

struct Ended {
  nlohmann::json state;
  double time = 0;
  uint64_t frames = 0;
};

// A fresh program start of the game in the room scene, as `tidyrooms --seed 5 --scene Room` makes.
app::Options StartOptions() {
  app::Options o;
  o.seed = 5;
  o.scene = "Room";
  o.room = 1;
  return o;
}

// The statics a program start begins with: a fresh game, no host app, an empty store, the seed.
struct FreshStatics {
  FreshStatics() {
    test::ResetGameStatics();
    game::myAdController::host = std::make_shared<engine::RecordingHost>();
    engine::Prefs::Use(std::make_shared<engine::PrefsStore>());
    engine::Random::Seed(StartOptions().seed);
  }
};

// The game started in the room scene on a 1280×720 headless screen, for the player and the replay
// alike.
struct StartedGame {
  FreshStatics statics;  // first: before the engine is made
  engine::HeadlessPlatform platform{1280, 720};
  engine::Engine engine{platform};
  StartedGame() { EXPECT_TRUE(app::StartGame(engine, StartOptions(), engine::AdSimulation{})); }
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A pad's event as the engine handled it, on its frame.
using PadLog = std::vector<std::string>;
void LogPadEvents(engine::Engine& engine, PadLog* log) {
  if (!log) return;
  auto inner = engine.events().recorder;
  engine.events().recorder = [&engine, log, inner](const PlatformEvent& ev) {
    using T = PlatformEvent::Type;
    if (ev.type == T::PadAdded || ev.type == T::PadRemoved || ev.type == T::PadButtonDown || ev.type == T::PadButtonUp || ev.type == T::PadStick)
      log->push_back(std::to_string(engine.time.frameCount) + ": " + std::to_string(static_cast<int>(ev.type)) + " pad " + std::to_string(ev.pad) +
                     " button " + std::to_string(static_cast<int>(ev.button)) + " stick " + std::to_string(ev.stick.x) + "," + std::to_string(ev.stick.y));
    if (inner) inner(ev);
  };
}

// A pad used in the session: plugged in, a button, the stick pushed and let go, a second pad, the
// first unplugged.
void PadPlay(int i, engine::HeadlessPlatform& platform) {
  auto pad = [&](PlatformEvent::Type type, int id, engine::PadButton b = engine::PadButton::None, engine::Vec2 stick = {}) {
    PlatformEvent e{type, {}, 0, 0};
    e.pad = id;
    e.button = b;
    e.stick = stick;
    platform.Queue(e);
  };
  using T = PlatformEvent::Type;
  if (i == 20) pad(T::PadAdded, 3);
  if (i == 40) pad(T::PadButtonDown, 3, engine::PadButton::A);
  if (i == 42) pad(T::PadButtonUp, 3, engine::PadButton::A);
  if (i == 60) pad(T::PadStick, 3, engine::PadButton::None, {0.713f, -0.2f});
  if (i == 61) pad(T::PadStick, 3, engine::PadButton::None, {0.0003f, 1});
  if (i == 70) pad(T::PadStick, 3);
  if (i == 80) {
    pad(T::PadAdded, 0);
    pad(T::PadButtonDown, 0, engine::PadButton::DpadLeft);  // two in one frame
  }
  if (i == 90) pad(T::PadRemoved, 3);
}

// Keys used in the session, once it is back from the background, while the tutorial waits for its
// first tool: the cursor shown, the tool taken with its key, the cursor moved to dirt and the tool
// put there, then a tour of the groups.
void KeyPlay(int i, engine::HeadlessPlatform& platform) {
  using engine::KeyCode;
  const std::pair<int, KeyCode> presses[] = {{270, KeyCode::Down}, {274, KeyCode::Digit1}, {278, KeyCode::Tab},
                                             {282, KeyCode::Enter}, {286, KeyCode::Tab}, {290, KeyCode::S}};
  for (const auto& [frame, key] : presses) {
    if (i == frame) platform.KeyDown(static_cast<int>(key));
    if (i == frame + 2) platform.KeyUp(static_cast<int>(key));
  }
}

// The player's session: frames of uneven length, input arriving between them.
Ended PlayAndRecord(const fs::path& file, void (*more)(int, engine::HeadlessPlatform&) = nullptr, PadLog* pads = nullptr) {
  StartedGame game;
  engine::HeadlessPlatform& platform = game.platform;
  engine::Engine& engine = game.engine;
  app::Recorder recorder(file.string(), engine, app::ReplayCommandLine({"--seed", "5", "--scene", "Room"}, 1280, 720, file.string()));
  EXPECT_TRUE(recorder.ok()) << recorder.error();
  LogPadEvents(engine, pads);
  engine::Vec2 sock, goal;
  std::string error;
  for (int i = 0; i < 420; ++i) {
    if (more) more(i, platform);
    if (i == 5) platform.PointerMove({300, 300});  // hovering
    if (i == 6) platform.PointerMove({320, 310});
    if (i == 150) {
      EXPECT_TRUE(engine::ScriptRunner::Locate(engine, "Sock1", sock, error)) << error;
      goal = {640, 400};
      platform.PointerDown(sock);
    }
    if (i > 150 && i < 170) platform.PointerMove(sock + (goal - sock) * (static_cast<float>(i - 150) / 20.0f));
    if (i == 165) platform.PointerMove(goal + engine::Vec2{3, 1});  // a second move in one frame
    if (i == 170) platform.PointerUp(goal);
    if (i == 200) platform.SetScreenSize(1000, 700);
    if (i == 230) platform.KeyDown(static_cast<int>(engine::KeyCode::Escape));
    if (i == 232) platform.KeyUp(static_cast<int>(engine::KeyCode::Escape));
    if (i == 260) platform.Queue({PlatformEvent::Type::Pause, {}, 0, 0});
    if (i == 262) platform.Queue({PlatformEvent::Type::Resume, {}, 0, 0});
    if (i == 300) platform.Queue({PlatformEvent::Type::Quit, {}, 0, 0});  // the window closed: recorded as the end
    // A window's frames: about 60 a second, never two alike, and while hidden none at all.
    const float dt = i >= 260 && i < 262 ? 0.0f : static_cast<float>((1.0 + 0.35 * std::sin(i * 1.7)) / 60.0);
    engine.Frame(dt);
  }
  recorder.End();
  Ended live{engine::ScriptRunner::Dump(engine), engine.time.time, engine.time.frameCount};
  engine.Shutdown();
  EXPECT_TRUE(recorder.Finish()) << recorder.error();
  return live;
}

Ended Replay(const fs::path& file, PadLog* pads = nullptr) {
  StartedGame game;
  engine::HeadlessPlatform& platform = game.platform;
  engine::Engine& engine = game.engine;
  auto parsed = engine::ParseScript(ReadAll(file));
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  std::ostringstream out, err;
  engine::ScriptRunner runner(engine, 1.0f / 60.0f, out, err);
  runner.resize = [&](int w, int h) { platform.SetScreenSize(w, h); };
  LogPadEvents(engine, pads);
  EXPECT_EQ(runner.Run(parsed.commands, 0), 0) << err.str();
  Ended replayed{runner.Dump(), engine.time.time, engine.time.frameCount};
  EXPECT_EQ(out.str(), "state: " + replayed.state.dump() + "\n") << "the recording's dump prints the end state";
  engine.Shutdown();
  return replayed;
}

}  // namespace

TEST(RecorderTest, ARecordedSessionReplaysToTheSameStateAndClock) {
  const fs::path file = fs::temp_directory_path() / ("tidyrooms-record-" + std::to_string(::getpid()) + ".txt");
  const Ended live = PlayAndRecord(file);
  const std::string text = ReadAll(file);
  ASSERT_NE(text.find("input press"), std::string::npos) << text;
  ASSERT_NE(text.find("input size 1000x700"), std::string::npos) << "the resize is recorded";
  // The live game wrote its end state into the recording.
  ASSERT_NE(text.find("# state: " + live.state.dump() + "\n"), std::string::npos);
  EXPECT_EQ(live.state["GameData.CompletedTasks"], 0) << "no task to be had, but the sock was moved";

  const Ended replayed = Replay(file);
  fs::remove(file);
  EXPECT_EQ(replayed.state, live.state) << nlohmann::json::diff(live.state, replayed.state).dump();
  EXPECT_EQ(replayed.time, live.time) << "the clock, to the bit";
  EXPECT_EQ(replayed.frames, live.frames);
  EXPECT_GT(live.time, 5.0);
}

TEST(RecorderTest, APadPlayReplaysTheSamePadEventsOnTheSameFrames) {
  const fs::path file = fs::temp_directory_path() / ("tidyrooms-record-pad-" + std::to_string(::getpid()) + ".txt");
  PadLog live, replayed;
  const Ended end = PlayAndRecord(file, PadPlay, &live);
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find("input pad-plug 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("input pad-down a 3\n"), std::string::npos);
  EXPECT_NE(text.find("input stick 0.713,-0.2 3\n"), std::string::npos);
  EXPECT_NE(text.find("input pad-plug 0\ninput pad-down left\n"), std::string::npos);
  ASSERT_EQ(live.size(), 9u);
  const Ended again = Replay(file, &replayed);
  fs::remove(file);
  EXPECT_EQ(replayed, live);
  EXPECT_EQ(again.state, end.state);
}

// Room 1 won with the pad alone by the game playing itself, recorded, and replayed headless with no
// one playing: the pad's recorded lines alone win it again, to the same state.
TEST(RecorderTest, APadWinRecordedIsWonAgainByItsReplay) {
  const fs::path file = fs::temp_directory_path() / ("tidyrooms-record-padwin-" + std::to_string(::getpid()) + ".txt");
  Ended live;
  {
    test::ResetGameStatics();
    game::myAdController::host = std::make_shared<engine::RecordingHost>();
    engine::Prefs::Use(std::make_shared<engine::PrefsStore>());
    engine::Random::Seed(StartOptions().seed);
    engine::HeadlessPlatform platform(1280, 720);
    engine::Engine engine(platform);
    ASSERT_TRUE(app::StartGame(engine, StartOptions(), engine::AdSimulation{}));
    app::Recorder recorder(file.string(), engine, "replay");
    engine::SceneObject& kept = engine.CreateObject("AutoPlayer");
    engine.DontDestroyOnLoad(&kept);
    auto& player = kept.AddComponent<game::AutoPlayer>();
    player.cursorInput = std::make_shared<game::PadInput>(2);
    for (int i = 0; i < 60 * 300 && player.outcome == game::AutoPlayer::Outcome::playing; ++i)
      engine.Frame(static_cast<float>((1.0 + 0.35 * std::sin(i * 1.3)) / 60.0));
    ASSERT_EQ(player.outcome, game::AutoPlayer::Outcome::won);
    engine.Frame(1.0f / 60);
    recorder.End();
    live = {engine::ScriptRunner::Dump(engine), engine.time.time, engine.time.frameCount};
    engine.Shutdown();
    ASSERT_TRUE(recorder.Finish()) << recorder.error();
  }
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find("input pad-plug 2\n"), std::string::npos);
  EXPECT_NE(text.find("input pad-down a 2\n"), std::string::npos);
  EXPECT_EQ(text.find("input press"), std::string::npos) << "the pad alone";
  const Ended replayed = Replay(file);
  fs::remove(file);
  EXPECT_EQ(replayed.state["GameData.CompletedTasks"], replayed.state["GameData.TotalTasks"]);
  EXPECT_EQ(replayed.state, live.state) << nlohmann::json::diff(live.state, replayed.state).dump();
  EXPECT_EQ(replayed.time, live.time);
}

TEST(RecorderTest, AKeyboardPlayReplaysToTheSameState) {
  const fs::path file = fs::temp_directory_path() / ("tidyrooms-record-keys-" + std::to_string(::getpid()) + ".txt");
  const Ended live = PlayAndRecord(file, KeyPlay);
  const std::string text = ReadAll(file);
  for (const char* line : {"input key-down 1\n", "input key-up enter\n", "input key-down tab\n", "input key-down s\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
  const Ended replayed = Replay(file);
  fs::remove(file);
  EXPECT_EQ(replayed.state, live.state) << nlohmann::json::diff(live.state, replayed.state).dump();
  EXPECT_EQ(replayed.frames, live.frames);
  // The keys did something: the same session without them ends elsewhere.
  const Ended without = PlayAndRecord(file);
  fs::remove(file);
  EXPECT_NE(without.state, live.state);
}

TEST(RecorderTest, TheReplayCommandLineDropsWhatOnlyTheWindowDoes) {
  EXPECT_EQ(app::ReplayCommandLine({"--seed", "7", "--size=800x600", "--record", "r.txt", "--fullscreen", "--scene", "Room",
                                    "--exit-after", "3", "--screenshot", "a b.png", "--lang", "de"},
                                   1024, 576, "my rec.txt"),
            "tidyrooms --headless --size 1024x576 --seed 7 --scene Room --lang de --script 'my rec.txt'");
  EXPECT_EQ(app::ReplayCommandLine({"--prefs", "it's\nhere"}, 640, 360, "r"), "tidyrooms --headless --size 640x360 --prefs 'it'\\''s\\x0ahere' --script r");
}
