// The command line behaves as a desktop program's should: usage errors exit 2 with one line,
// --version and --help, quiet normal runs, colour only on a terminal and never with NO_COLOR, and
// one clear refusal when the game's data is missing.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/cli.h"

namespace fs = std::filesystem;
using test::RunGame;

namespace {

struct ConventionsTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tidyrooms-conv-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Prefs() { return (dir / "prefs.json").string(); }
};

// Runs the game with its standard error (and output) on a terminal; returns what the terminal got.
std::string RunOnTerminal(const std::string& env, const std::string& args) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return "forkpty failed";
  if (pid == 0) {
    std::string cmd = "exec env " + env + " " + TR_TIDYROOMS_EXE + " " + args;
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A shell command line, its stdout and stderr together.
test::RunResult RunShell(const std::string& cmd) { return test::RunCommand(cmd + " 2>&1"); }

}  // namespace

TEST_F(ConventionsTest, UsageErrorsExit2WithOneLine) {
  const char* cases[] = {
      "--bogus",           "--room 9",         "--room x",        "--size 10x10", "--size 1280",
      "--fps 0",           "--host nowhere",   "--exit-after -1", "--seed",       "--headless extra",
      "--ads-outcome odd", "content --room 1 --bogus",
  };
  for (const char* args : cases) {
    auto r = RunGame(std::string("--headless --prefs ") + Prefs() + " " + args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.out;
    EXPECT_EQ(Lines(r.out), 1) << args << ": " << r.out;
    EXPECT_EQ(r.out.rfind("tidyrooms: ", 0), 0u) << args << ": " << r.out;
  }
  auto scene = RunGame("--headless --prefs " + Prefs() + " --scene Nowhere --exit-after 0.1");
  EXPECT_EQ(scene.status, 2) << scene.out;
  EXPECT_NE(scene.out.find("Nowhere"), std::string::npos) << scene.out;
}

TEST_F(ConventionsTest, VersionAndHelp) {
  auto v = RunGame("--version");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "tidyrooms " TR_VERSION "\n");

  auto h = RunGame("--help");
  EXPECT_EQ(h.status, 0);
  size_t adsHeading = h.out.find("Testing the simulated ads");
  ASSERT_NE(adsHeading, std::string::npos) << h.out;
  // Every --ads-* option is listed under its own heading, after the player's options.
  for (const char* opt : {"--ads-outcome", "--ads-load-fails", "--ads-no-second-sdk", "--ads-silent"})
    EXPECT_GT(h.out.find(opt), adsHeading) << opt;
  EXPECT_LT(h.out.find("--headless"), adsHeading);
  EXPECT_LT(h.out.find("--version"), adsHeading);
}

TEST_F(ConventionsTest, InformationalLinesOnlyWithTrace) {
  std::string args = "--headless --seed 2 --scene Room --room 1 --exit-after 0.5 --prefs " + Prefs();
  auto traced = RunGame(args + " --trace");
  ASSERT_EQ(traced.status, 0) << traced.out;
  std::vector<std::string> info;
  for (size_t at = traced.out.find("log: "); at != std::string::npos; at = traced.out.find("log: ", at + 1))
    info.push_back(traced.out.substr(at + 5, traced.out.find('\n', at) - at - 5));
  ASSERT_GT(info.size(), 5u) << "the room's set-up logs its items";
  fs::remove(Prefs());
  auto quiet = RunGame(args);
  ASSERT_EQ(quiet.status, 0) << quiet.out;
  EXPECT_EQ(quiet.out, "");

  // Warnings still show: an unreadable preferences file is set aside with one.
  std::ofstream(Prefs()) << "{not json";
  auto warned = RunGame(args);
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.out.rfind("warning: Preferences file", 0), 0u) << warned.out;
}

TEST_F(ConventionsTest, ColourOnlyOnATerminalAndNeverWithNoColorOrADumbTerminal) {
  const std::string args = "--headless --exit-after 0.1 --prefs " + Prefs();
  std::ofstream(Prefs()) << "{not json";
  std::string coloured = RunOnTerminal("-u NO_COLOR TERM=xterm", args);
  EXPECT_NE(coloured.find("\x1b[33mwarning:"), std::string::npos) << coloured;

  // Either says no colour; an empty NO_COLOR does not.
  for (const char* env : {"NO_COLOR=1 TERM=xterm", "-u NO_COLOR TERM=dumb", "NO_COLOR= TERM=dumb"}) {
    std::ofstream(Prefs()) << "{not json";
    std::string plain = RunOnTerminal(env, args);
    EXPECT_NE(plain.find("warning: Preferences file"), std::string::npos) << env << ": " << plain;
    EXPECT_EQ(plain.find('\x1b'), std::string::npos) << env << ": " << plain;
  }
  std::ofstream(Prefs()) << "{not json";
  std::string emptyNoColor = RunOnTerminal("NO_COLOR= TERM=xterm", args);
  EXPECT_NE(emptyNoColor.find("\x1b[33mwarning:"), std::string::npos) << emptyNoColor;

  std::ofstream(Prefs()) << "{not json";
  auto piped = RunGame(args);  // not a terminal
  EXPECT_EQ(piped.out.find('\x1b'), std::string::npos) << piped.out;
}

TEST_F(ConventionsTest, WithoutItsDataTheGameRefusesToStartWithOneLine) {
  // The program alone, away from any data folder.
  fs::copy_file(TR_TIDYROOMS_EXE, dir / "tidyrooms");
  auto alone = RunShell("env -u TIDYROOMS_DATA_DIR " + (dir / "tidyrooms").string() + " --headless --exit-after 1 --prefs " + Prefs());
  EXPECT_EQ(alone.status, 1) << alone.out;
  EXPECT_EQ(Lines(alone.out), 1) << alone.out;
  EXPECT_NE(alone.out.find("data (rooms, pictures, sounds) was not found"), std::string::npos) << alone.out;
  EXPECT_NE(alone.out.find(dir.string()), std::string::npos) << "names where it looked: " << alone.out;

  // A data folder named wrongly is not quietly replaced by the installed one.
  auto wrong = RunShell("TIDYROOMS_DATA_DIR=" + (dir / "nothing-here").string() + " " + TR_TIDYROOMS_EXE +
                        " --headless --exit-after 1 --prefs " + Prefs());
  EXPECT_EQ(wrong.status, 1) << wrong.out;
  EXPECT_NE(wrong.out.find((dir / "nothing-here").string()), std::string::npos) << wrong.out;

  // Given its data folder explicitly, the same program plays.
  auto given = RunShell("TIDYROOMS_DATA_DIR=" + fs::path(TR_TIDYROOMS_EXE).parent_path().string() + "/" TR_DATA_SUBDIR " " +
                   (dir / "tidyrooms").string() + " --headless --exit-after 1 --prefs " + Prefs());
  EXPECT_EQ(given.status, 0) << given.out;
  EXPECT_EQ(given.out, "");
}

// A data folder like the build's, in `data`, with the files of the folder `copied` copied (the
// rest linked), for a test to spoil.
void DataFolderLikeTheBuilds(const fs::path& data, const std::string& copied) {
  const fs::path real = fs::path(TR_TIDYROOMS_EXE).parent_path() / TR_DATA_SUBDIR;
  fs::create_directories(data / copied);
  for (const auto& entry : fs::directory_iterator(real))
    if (entry.path().filename() != copied) fs::create_directory_symlink(fs::canonical(entry.path()), data / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(fs::canonical(real / copied)))
    fs::copy_file(entry.path(), data / copied / entry.path().filename());
}

TEST_F(ConventionsTest, ABrokenOrMissingSoundFileIsOneWarningAndTheGamePlaysOn) {
  // The pop-up's sound spoilt and the menu music gone.
  const fs::path data = dir / "data";
  DataFolderLikeTheBuilds(data, "sounds");
  fs::remove(data / "sounds" / "menuMusic.ogg");
  std::ofstream(data / "sounds" / "popup.wav", std::ios::trunc) << "not a sound at all";
  // Headless, and in the window, where the sound device opens after the first frame.
  for (const std::string mode : {"--headless --exit-after 1", "--exit-after 0.5"}) {
    SCOPED_TRACE(mode);
    auto r = RunShell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy TIDYROOMS_DATA_DIR=" + data.string() + " " + TR_TIDYROOMS_EXE + " " + mode +
                      " --scene Home --prefs " + Prefs());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Lines(r.out), 2) << r.out;
    EXPECT_NE(r.out.find("warning: Sound 'popup' is silent"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("warning: Sound 'menuMusic' is silent"), std::string::npos) << r.out;
  }
}

TEST_F(ConventionsTest, ABrokenRoomLayoutIsReportedOnceWhenARoomIsFirstWanted) {
  const fs::path data = dir / "data";
  DataFolderLikeTheBuilds(data, "rooms");
  std::ofstream(data / "rooms" / "room3.json", std::ios::trunc) << "{ not json";
  auto run = [&](const std::string& args) {
    return RunShell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy TIDYROOMS_DATA_DIR=" + data.string() + " " + TR_TIDYROOMS_EXE +
                    " --prefs " + Prefs() + " " + args);
  };
  // The front scenes read no layout; a room scene reads them all, and says once what is wrong.
  for (const std::string args : {"--headless --scene Home --exit-after 1", "--scene Home --exit-after 0"}) {
    SCOPED_TRACE(args);
    auto r = run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
  }
  // Also when the player first goes into a room, from the map.
  std::ofstream(dir / "to-room.txt") << "wait 1\ntap @ButtonPlayRoom1\nwait 3\n";
  for (const std::string& args : std::vector<std::string>{"--headless --scene Room --room 1 --exit-after 1", "--scene Room --room 1 --exit-after 0",
                                                          "--headless --scene Map --script " + (dir / "to-room.txt").string()}) {
    SCOPED_TRACE(args);
    auto r = run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Lines(r.out), 1) << r.out;
    EXPECT_NE(r.out.find("error: Room layout " + (data / "rooms" / "room3.json").string()), std::string::npos) << r.out;
  }
}

#if TR_HAVE_JNI
TEST_F(ConventionsTest, TheJavaHostOpensTheVmAtRunTime) {
  // A sanitizer build's leak checker cannot walk a dlopen'ed VM's thread-locals at exit (see
  // cmake/Java.cmake); leaks are not what this run is about.
  auto r = RunShell("ASAN_OPTIONS=detect_leaks=0 " + std::string(TR_TIDYROOMS_EXE) + " --headless --host java --trace --exit-after 0.2 --prefs " +
               Prefs());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("log: Java host: started in the Java VM of /"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("libjvm.so\n"), std::string::npos) << r.out;
}
#endif
