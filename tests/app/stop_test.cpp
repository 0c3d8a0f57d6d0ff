// A game that is ended from outside keeps its progress: a stop signal (SIGTERM, SIGINT, SIGHUP) is a
// clean quit that saves and exits 0, and kill -9 after room 1 was won finds the room and the
// tutorial already on disk, since the store persists on its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Held frames after the state line: their state lines (over a kilobyte each) come to far more
// than a pipe holds.
constexpr int kHeldFrames = 2000;

struct StopTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tidyrooms-stop-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // Starts the game with `args` and a script that prints one state line after `seconds` of game
  // time; once that line is read, sends `signal`. The exit status, or -signal.
  //
  // Where the signal lands is known whatever the machine's load: after its state line the game runs
  // only frames of no length (no play, and the preferences' save clock stands still), each printing
  // its state again. That is far more than the pipe holds, and the pipe is drained only after the
  // signal, so the script cannot run out before the signal has landed.
  int RunUntilStateThenSignal(std::vector<std::string> args, double seconds, int signal) {
    const fs::path script = dir / "script.txt";
    {
      std::ofstream out(script);
      out << "wait " << seconds << "\ndump\n";
      for (int i = 0; i < kHeldFrames; ++i) out << "step 0\ndump\n";
      out << "wait 100000\n";
    }
    args.insert(args.begin(), TR_TIDYROOMS_EXE);
    for (const char* a : {"--prefs", "", "--script", ""}) args.emplace_back(a);
    args[args.size() - 3] = (dir / "prefs.json").string();
    args[args.size() - 1] = script.string();
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return -1000;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // Blocks on the game's output until its state line is there: no sleeping, no wall clock.
    FILE* in = ::fdopen(out[0], "r");
    char line[1 << 16];
    bool seen = false;
    while (!seen && std::fgets(line, sizeof line, in)) seen = std::string(line).rfind("state: ", 0) == 0;
    EXPECT_TRUE(seen) << "the game printed no state line";
    ::kill(pid, signal);
    while (std::fgets(line, sizeof line, in)) {
    }
    std::fclose(in);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  nlohmann::json OnDisk() const {
    std::ifstream in(dir / "prefs.json");
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  }
};

const std::vector<std::string> kAutoplay = {"--headless", "--autoplay", "--scene", "Room", "--room", "1", "--seed", "2"};

}  // namespace

// The tutorial ends about 24 s in and room 1 is won at about 55 s of game time.
TEST_F(StopTest, AStopSignalSavesAndExitsZero) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal));
    fs::remove(dir / "prefs.json");
    EXPECT_EQ(RunUntilStateThenSignal(kAutoplay, 60, signal), 0);
    nlohmann::json prefs = OnDisk();
    EXPECT_EQ(prefs.value("TUTORIAL", 0), 1) << prefs;
    EXPECT_EQ(prefs.value("LastLevel", 1), 2) << prefs;  // room 1 won, and not a room more
  }
}

TEST_F(StopTest, KillNineAfterARoomWasWonFindsItOnDisk) {
  EXPECT_EQ(RunUntilStateThenSignal(kAutoplay, 60, SIGKILL), -SIGKILL);
  nlohmann::json prefs = OnDisk();
  EXPECT_EQ(prefs.value("TUTORIAL", 0), 1) << prefs;
  EXPECT_GE(prefs.value("LastLevel", 1), 2) << prefs;
  // The file is whole, and nothing was set aside.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos);
}

// The window's loop stops the same way (its first start writes the sound switch); SIGHUP is one
// the window's library leaves alone.
TEST_F(StopTest, AStopSignalEndsTheWindowCleanly) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  const fs::path shot = dir / "last.png";
  EXPECT_EQ(RunUntilStateThenSignal({"--scene", "Home", "--size", "320x180", "--screenshot", shot.string()}, 0.5, SIGHUP), 0);
  EXPECT_EQ(OnDisk().value("SoundOn", 0), 1) << OnDisk();
  EXPECT_TRUE(fs::exists(shot));
}
