// The game's command line: a headless run driven by a script, its state dump, and its errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli.h"

namespace fs = std::filesystem;

namespace {

using test::RunGame;
using Result = test::RunResult;

// Each test works in a temp folder named after its process id and its own name, so tests running
// side by side never share a script or a preferences file.
struct CliTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tidyrooms-cli-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  // Every call overwrites the same script.txt, so a returned path holds the latest text only; a
  // loop must finish one run before it writes the next script.
  std::string Script(const std::string& text) {
    fs::path p = dir / "script.txt";
    std::ofstream(p) << text;
    return p.string();
  }
  std::string Common() { return "--headless --seed 3 --scene Demo --prefs " + (dir / "prefs.json").string(); }
};

// Gives the first dump in the output, or a null value when the run printed none, so callers check
// is_object() before they read fields.
nlohmann::json StateLine(const std::string& out) {
  auto states = test::StateLines(out);
  return states.empty() ? nlohmann::json() : states.front();
}

}  // namespace

TEST_F(CliTest, AScriptDrivesTheDemoSceneThroughTheEventSystem) {
  std::string s = Script(
      "# press the button, then move the box\n"
      "wait 0.1\n"
      "tap @Button\n"
      "expect-log button pressed\n"
      "drag @Box 900,200 0.3   # from the box to the upper right\n"
      "expect-log box dropped\n"
      "dump\n"
      "quit\n");
  Result r = RunGame(Common() + " --script " + s);
  // A failed expect-log ends the run with status 1, so status 0 already proves that both log lines
  // were written.
  ASSERT_EQ(r.status, 0) << r.out;
  nlohmann::json state = StateLine(r.out);
  ASSERT_TRUE(state.is_object()) << r.out;
  EXPECT_EQ(state["scene"], "Demo");
  EXPECT_EQ(state["Demo.presses"], 1);
  EXPECT_GT(state["Demo.boxPosition"][0].get<float>(), 1.0f);  // moved right of the centre
  EXPECT_GT(state["Demo.boxPosition"][1].get<float>(), 1.0f);  // and up
  EXPECT_TRUE(state["prefs"].is_object());
  EXPECT_TRUE(state.contains("GameData.TimeLeft"));
}

TEST_F(CliTest, TraceWritesEveryLogLineWithItsLevel) {
  std::string s = Script("tap @Button\nquit\n");
  Result r = RunGame(Common() + " --trace --script " + s);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("log: button pressed\n"), std::string::npos) << r.out;
}

TEST_F(CliTest, ScriptFailuresNameTheLine) {
  struct Case {
    std::string script;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"wait 0.1\nexpect-log nobody wrote this\n", 1, "script line 2: expect-log: no log line \"nobody wrote this\""},
      {"tap @NoSuchThing\n", 1, "script line 1: no active scene object 'NoSuchThing'"},
      {"wait 1\nfly away\n", 2, "line 2: "},
      {"drag 1,2\n", 2, "line 1: "},
  };
  for (const Case& c : cases) {
    Result r = RunGame(Common() + " --script " + Script(c.script));
    EXPECT_EQ(r.status, c.status) << c.script << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.script << " gave: " << r.out;
  }
}

TEST_F(CliTest, BadOptionsAreRefusedWithAMessage) {
  EXPECT_NE(RunGame("--headless --size 12x").status, 0);
  EXPECT_NE(RunGame("--room 9").status, 0);
  Result missing = RunGame("--headless --scene Nowhere --exit-after 0.1");
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.out.find("Nowhere"), std::string::npos) << missing.out;
  // The test's folder starts without this file, so the path is sure to be missing.
  Result noScript = RunGame(Common() + " --script " + (dir / "absent.txt").string());
  EXPECT_EQ(noScript.status, 2);
}

TEST_F(CliTest, ExitAfterEndsAHeadlessRun) {
  Result r = RunGame(Common() + " --exit-after 0.5");
  EXPECT_EQ(r.status, 0) << r.out;
}

// The second argument of RunGame holds settings for env, where -u removes a variable. Common() is
// not used here because its --headless would never ask for a window.
TEST_F(CliTest, WithNoDisplayTheWindowIsRefusedUnlessTheOffscreenDriverIsAskedFor) {
  const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY";
  const std::string run = "--seed 3 --scene Demo --exit-after 0.2 --prefs " + (dir / "prefs.json").string();
  // The game's line is all a player sees, also where the runtime folder is missing, about which
  // the display libraries would otherwise speak first.
  const std::string line = "tidyrooms: cannot open a window (no display); with no display, run with --headless\n";
  for (const char* runtime : {"XDG_RUNTIME_DIR=/tmp", "-u XDG_RUNTIME_DIR", "XDG_RUNTIME_DIR=relative"}) {
    // SDL_VIDEODRIVER is cleared so that a driver set in the tester's own environment cannot
    // decide the result. The output is compared whole, so one extra line from a library fails the
    // test.
    Result fellBack = RunGame(run, noDisplay + " -u SDL_VIDEODRIVER " + runtime + " SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(fellBack.status, 1) << runtime << ": " << fellBack.out;
    EXPECT_EQ(fellBack.out, line) << runtime;
  }
  // Naming the offscreen driver lets SDL open its window without a display, so the same arguments
  // now succeed.
  Result asked = RunGame(run, noDisplay + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
  EXPECT_EQ(asked.status, 0) << asked.out;
}
