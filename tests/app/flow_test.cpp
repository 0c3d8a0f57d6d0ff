// A player's way through the screens, driven by a script: intro, splash, home, map, a room and
// back, with the back key in each scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/cli.h"

namespace fs = std::filesystem;

namespace {

struct FlowTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tidyrooms-flow-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<nlohmann::json> Play(const std::string& script, const std::string& extra = "") {
    fs::path p = dir / "script.txt";
    std::ofstream(p) << script;
    test::RunResult r = test::RunGame("--headless --seed 5 --host none --prefs " + (dir / "prefs.json").string() + " " + extra +
                                      " --script " + p.string());
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 4000);
    return test::StateLines(r.out);
  }
};

}  // namespace

TEST_F(FlowTest, FromTheIntroToARoomAndBack) {
  auto s = Play(
      "wait 1.5\ndump\n"             // intro still showing
      "wait 0.6\ndump\n"             // splash filling its bar
      "wait 1.3\ndump\n"             // home
      "tap @btnPlay\nwait 0.2\ndump\n"  // 0.3 s before the map
      "wait 0.2\ndump\n"             // map
      "tap @ButtonPlayRoom2\nwait 0.5\ndump\n"  // locked: nothing happens
      "tap @ButtonPlayRoom1\nwait 0.4\ndump\n"  // the room
      "key escape\nwait 0.1\ndump\n"  // the tutorial runs: pausing is refused
      "quit\n");
  ASSERT_EQ(s.size(), 8u);
  const char* scenes[] = {"Intro", "Splash", "Home", "Home", "Map", "Map", "Room", "Room"};
  for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i]["scene"], scenes[i]) << "state " << i;
  EXPECT_EQ(s[2]["prefs"]["appStartedNumber"], 1);
  EXPECT_EQ(s[6]["GameData.CurrentLevel"], 1);
  EXPECT_EQ(s[6]["EscapeButtonManager.EscapeButonFunctionStack"], nlohmann::json::array({"btnPauseClick"}));
  EXPECT_EQ(s[7]["hostCalls"], nlohmann::json::array({"exit"}));  // the bridge asks the host on every back press
  EXPECT_TRUE(s[7]["openPopUps"].empty());
}

TEST_F(FlowTest, TheBackKeyInEachScene) {
  auto s = Play(
      "wait 3.6\ndump\n"                          // home: its entry is ExitGame
      "key escape\nwait 0.2\ndump\n"              // popped, nothing else
      "tap @btnPlay\nwait 0.5\ndump\n"            // map
      "wait 2.1\nkey escape\nwait 0.2\ndump\n"    // back to home at once
      "quit\n");
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0]["scene"], "Home");
  EXPECT_EQ(s[0]["EscapeButtonManager.EscapeButonFunctionStack"], nlohmann::json::array({"ExitGame"}));
  EXPECT_EQ(s[1]["scene"], "Home");
  EXPECT_TRUE(s[1]["EscapeButtonManager.EscapeButonFunctionStack"].empty());
  EXPECT_EQ(s[2]["scene"], "Map");
  EXPECT_EQ(s[3]["scene"], "Home");
}

TEST_F(FlowTest, TheTutorialsLockedHintButtonStaysLockedWhenPressed) {
  std::ofstream(dir / "prefs.json") << "{}";
  auto s = Play(
      "wait 3.8\ntap @RoomScene.btnHintsLeft\nwait 0.3\ndump\n"
      "tap @RoomScene.btnHintsLeft\nwait 0.3\ndump\nquit\n",
      "--scene Room --room 1");
  ASSERT_EQ(s.size(), 2u);
  for (const auto& state : s) {
    EXPECT_EQ(state["Tutorial.TutorialPhase"], 2);
    EXPECT_EQ(state["RoomScene.bHintActivated"], false);
  }
}

TEST_F(FlowTest, EveryOptionIsSwitchedFromAScriptAndShownInTheDump) {
  auto s = Play(
      "wait 3.6\ntap @btnSettings\nwait 1\ndump\n"
      "tap @btnRelaxedMode\ntap @btnShowGoals\ntap @btnKeepUnlocked\ntap @btnLargeText\ndump\nquit\n");
  ASSERT_EQ(s.size(), 2u);
  for (const char* key : {"RelaxedMode", "ShowGoals", "KeepUnlocked", "LargeText"}) {
    EXPECT_EQ(s[0]["PlayerOptions." + std::string(key)], false) << key;
    EXPECT_FALSE(s[0]["prefs"].contains(key)) << key;
    EXPECT_EQ(s[1]["PlayerOptions." + std::string(key)], true) << key;
    EXPECT_EQ(s[1]["prefs"][key], 1) << key;
  }
  EXPECT_EQ(s[1]["PlayerOptions.textScale"], 1.25);
}
