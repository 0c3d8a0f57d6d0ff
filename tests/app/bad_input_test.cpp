// What a stray file or value on the command line does to a headless run: it is refused with a
// message and a failing status, at once, and never crashes, hangs or passes as success.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli.h"

namespace fs = std::filesystem;

namespace {

using test::RunGame;

struct BadInputTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tidyrooms-bad-input-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Prefs() const { return (dir / "prefs.json").string(); }
  std::string Common() const { return "--headless --scene Demo --prefs " + Prefs(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
};

}  // namespace

TEST_F(BadInputTest, ScriptThatIsNotARegularFileOrTooLongIsRefused) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  struct Case {
    std::string script, message;
  } cases[] = {
      {(dir / "folder").string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {(dir / "fifo").string(), "not a regular file"},  // would wait for a writer for ever
      {Write("long.txt", "frames 1\nexpect-log " + std::string(5000, 'x') + "\n"), "line 2: longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    test::RunResult r = RunGame(Common() + " --script " + c.script);
    EXPECT_EQ(r.status, 2) << c.script << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.script << "\n" << r.out;
  }
}

TEST_F(BadInputTest, NumbersOutOfRangeAreUsageErrors) {
  const char* refused[] = {"--exit-after nan", "--exit-after inf", "--exit-after -1", "--seed -1",
                           "--seed 18446744073709551616", "--seed 12abc", "--seed ' 5'", "--seed +5"};
  for (const char* args : refused) {
    test::RunResult r = RunGame(Common() + " " + args + (std::string(args).find("--seed") == 0 ? " --exit-after 0.1" : ""));
    EXPECT_NE(r.status, 0) << args << "\n" << r.out;
    EXPECT_NE(r.out.find(std::string(args).substr(0, std::string(args).find(' '))), std::string::npos) << args << "\n" << r.out;
  }
  EXPECT_EQ(RunGame(Common() + " --exit-after 0.1 --seed 18446744073709551615").status, 0);
}

// A usage error is one line; a number is shown as it was typed, and an argument at most 80
// characters long, however long it was.
TEST_F(BadInputTest, AUsageErrorIsOneShortLineShowingTheArgumentAsTyped) {
  struct Case {
    std::string args, line;
  } cases[] = {
      {"--scene nope", "tidyrooms: --scene: there is no scene named 'nope' (the scenes: Demo, Home, Intro, Map, Room, Splash)"},
      {"--exit-after -1", "tidyrooms: --exit-after must be a number of seconds, 0 or more (got '-1')"},
      {"--exit-after 1e400", "tidyrooms: --exit-after must be a number of seconds, 0 or more (got '1e400')"},
      {"--exit-after -0.50", "tidyrooms: --exit-after must be a number of seconds, 0 or more (got '-0.50')"},
  };
  for (const Case& c : cases) {
    test::RunResult r = RunGame("--headless --prefs " + Prefs() + " " + c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, c.line + "\n") << c.args;
  }
  const std::string huge(100000, 'q');
  const std::string shown = std::string(38, 'q') + "..." + std::string(39, 'q');
  for (const char* option : {"--scene", "--seed", "--size", "--exit-after", "--host", "--room", "--script", "--bogus"}) {
    const std::string arg = std::string(option) == "--bogus" ? "--bogus" + huge : std::string(option) + " " + huge;
    test::RunResult r = RunGame("--headless --prefs " + Prefs() + " " + arg);
    EXPECT_EQ(r.status, 2) << option;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << option;
    EXPECT_LT(r.out.size(), 240u) << option << ": " << r.out;
    EXPECT_NE(r.out.find(std::string(option) == "--bogus" ? "--bogusqqqq" : shown.substr(0, 41)), std::string::npos) << r.out;
  }
  // A path the preferences file cannot have is warned about, shown cut.
  test::RunResult r = RunGame("--headless --exit-after 0.1 --prefs /" + huge);
  EXPECT_EQ(r.status, 0);
  EXPECT_LT(r.out.size(), 600u) << r.out.substr(0, 600);
}

// The headless game draws nothing, so it has no last frame to save.
TEST_F(BadInputTest, AScreenshotOfAHeadlessRunIsAUsageError) {
  test::RunResult r = RunGame(Common() + " --exit-after 0.1 --screenshot " + (dir / "x.png").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "tidyrooms: --screenshot saves the window's last frame; it cannot be used with --headless\n");
}

TEST_F(BadInputTest, ScreenshotThatCannotBeWrittenFailsTheRun) {
  test::RunResult r = RunGame(Common() + " --exit-after 0.1 --screenshot /nonexistent/x.png");
  EXPECT_NE(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("/nonexistent"), std::string::npos) << r.out;
}

// A prefs file nested 60,000 deep (120 KB) once crashed every start; now it is set aside on the
// first, and the second starts clean.
TEST_F(BadInputTest, DeeplyNestedPrefsFileIsSetAsideAndTheGameStarts) {
  Write("prefs.json", "{\"k\": " + std::string(60000, '[') + std::string(60000, ']') + "}");
  for (int run = 0; run < 2; ++run) {
    test::RunResult r = RunGame("--headless --prefs " + Prefs() + " --exit-after 1");
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
  }
  EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt-1"));
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt-2"));
}

// A copied install whose room 3 file is missing, cut short or holds a number past a float: the run
// that reaches room 3 says which file and exits non-zero instead of playing a room without tasks.
TEST_F(BadInputTest, RoomWhoseFileCannotBeReadFailsAHeadlessRun) {
  // Laid out as the build tree is: the program at the top, its data folder below it.
  const fs::path exe = dir / "tidyrooms";
  const fs::path assets = dir / TR_DATA_SUBDIR;
  const fs::path staged = fs::path(TR_TIDYROOMS_EXE).parent_path() / TR_DATA_SUBDIR;
  fs::create_directories(assets);
  fs::copy_file(TR_TIDYROOMS_EXE, exe);
  fs::create_directory_symlink(fs::canonical(staged / "art"), assets / "art");
  fs::copy(staged / "rooms", assets / "rooms");
  const fs::path room3 = assets / "rooms" / "room3.json";
  std::ifstream in(room3);
  const std::string good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string farAnchor = good;
  farAnchor.replace(farAnchor.find("\"anchors\": {") + 12, 0, "\"A99\": [1e60, 55],");
  struct Case {
    const char* what;
    std::optional<std::string> text;  // none: the file is deleted
  } cases[] = {{"missing", std::nullopt}, {"cut short", good.substr(0, good.size() / 2)}, {"a number past a float", farAnchor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(room3);
    if (c.text) std::ofstream(room3, std::ios::binary) << *c.text;
    const std::string cmd = exe.string() + " --headless --scene Room --room 3 --exit-after 5 --prefs " + Prefs() + " 2>&1";
    test::RunResult r = test::RunCommand(cmd);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Room 3 cannot be played: " + room3.string()), std::string::npos) << r.out;
  }
  // Other rooms still play.
  test::RunResult r = test::RunCommand(exe.string() + " --headless --scene Room --room 2 --exit-after 2 --prefs " + Prefs() + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
}
