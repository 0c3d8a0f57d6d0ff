// The files a run is asked to write appear whole or not at all, and a failure is one line naming
// the file and the reason.
#include "app/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/shown_text.h"
#include "support/cli.h"

namespace fs = std::filesystem;

namespace {

struct OutputFileTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tidyrooms-output-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace

TEST_F(OutputFileTest, TheFileAppearsWholeAtTheEndAndReplacesTheOldOne) {
  const fs::path path = dir / "log.txt";
  std::ofstream(path) << "old";
  {
    app::OutputFile f(path.string(), "the frame log");
    ASSERT_TRUE(f.Open()) << f.error();
    for (int i = 0; i < 20000; ++i) f.Write("line " + std::to_string(i) + "\n");  // past the buffer, several times
    EXPECT_EQ(Read(path), "old");
    ASSERT_TRUE(f.Commit()) << f.error();
  }
  const std::string text = Read(path);
  EXPECT_EQ(text.substr(0, 7), "line 0\n");
  EXPECT_EQ(text.substr(text.size() - 11), "line 19999\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"log.txt"});

  // One never put in place leaves nothing.
  {
    app::OutputFile f((dir / "other.txt").string(), "the frame log");
    ASSERT_TRUE(f.Open());
    f.Write("half");
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"log.txt"});
}

TEST_F(OutputFileTest, ASymlinkIsWrittenThroughAndADeviceStraightTo) {
  const fs::path real = dir / "real.txt", link = dir / "link.txt";
  fs::create_symlink(real, link);
  app::OutputFile f(link.string(), "the recording");
  ASSERT_TRUE(f.Open());
  f.Write("through");
  ASSERT_TRUE(f.Commit()) << f.error();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(real), "through");

  app::OutputFile null("/dev/null", "the frame log");
  ASSERT_TRUE(null.Open());
  null.Write("gone");
  EXPECT_TRUE(null.Commit()) << null.error();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(OutputFileTest, AFileThatCannotBeWrittenIsOneLineNamingItAndWhy) {
  std::ofstream(dir / "plain") << "a file, not a folder";
  fs::create_directory(dir / "folder");
  struct Case {
    std::string path, reason;
  } cases[] = {
      {"/dev/full", "No space left on device"},
      {(dir / "missing" / "x.png").string(), "No such file or directory"},
      {(dir / "plain" / "x.png").string(), "Not a directory"},
      {(dir / "folder").string(), "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    app::OutputFile f(c.path, "the screenshot");
    if (f.Open()) f.Write("data");
    EXPECT_FALSE(f.Commit());
    EXPECT_EQ(f.error(), "cannot write the screenshot to '" + app::ShownArgument(c.path) + "': " + c.reason);
  }
  // A folder without write permission (root writes anyway, so this case needs another user).
  if (::geteuid() != 0) {
    fs::permissions(dir / "folder", fs::perms::owner_read | fs::perms::owner_exec);
    app::OutputFile f((dir / "folder" / "x.png").string(), "the screenshot");
    EXPECT_FALSE(f.Open());
    EXPECT_NE(f.error().find("Permission denied"), std::string::npos) << f.error();
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A disk that fills up half-way (the file size limit stands in for it; it holds for root too)
// leaves the old file as it was and nothing else.
TEST_F(OutputFileTest, ADiskFullHalfWayKeepsTheOldFile) {
  const fs::path path = dir / "frames.txt";
  std::ofstream(path) << "old";
  app::OutputFile f(path.string(), "the frame log");
  ASSERT_TRUE(f.Open());
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  f.Write(std::string(200000, 'x'));
  bool committed = f.Commit();
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(committed);
  EXPECT_EQ(f.error(), "cannot write the frame log to '" + app::ShownArgument(path.string()) + "': File too large");
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(Files(), std::vector<std::string>{"frames.txt"});
}

TEST(ShownArgumentTest, IsPrintableAndAtMostEightyCharactersKeepingBothEnds) {
  EXPECT_EQ(app::ShownArgument("plain"), "plain");
  EXPECT_EQ(app::ShownArgument(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(app::ShownArgument(std::string(81, 'a') + "b"), std::string(38, 'a') + "..." + std::string(38, 'a') + "b");
  EXPECT_EQ(app::ShownArgument("/" + std::string(100000, 'd') + "/shot.png"), "/" + std::string(37, 'd') + "..." + std::string(30, 'd') + "/shot.png");
  // Characters, not bytes.
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "\xC3\xA9";
  EXPECT_EQ(app::ShownArgument(wide), wide.substr(0, 76) + "..." + wide.substr(200 - 78));
  EXPECT_EQ(app::ShownArgument("a\x1b[31m"), "a\\x1b[31m");
  for (size_t n : {79u, 80u, 81u, 500u, 100000u}) EXPECT_LE(app::ShownArgument(std::string(n, '\x01')).size(), 80u) << n;
}

// The game itself: a file it cannot write fails the run with one line, also a file that fills the
// disk half-way (the frame log is written all run long, the screenshot and the recording at the end).
TEST_F(OutputFileTest, TheGameFailsARunWhoseFileCannotBeWritten) {
  const std::string prefs = " --prefs " + (dir / "prefs.json").string();
  const std::string window = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
  struct Case {
    std::string args, env, line;
  } cases[] = {
      {"--headless --scene Demo --exit-after 0.5 --frame-log /dev/full", "", "tidyrooms: cannot write the frame log to '/dev/full': No space left on device"},
      {"--scene Demo --size 320x180 --exit-after 0.2 --screenshot /dev/full", window,
       "tidyrooms: cannot write the screenshot to '/dev/full': No space left on device"},
      {"--scene Demo --size 320x180 --exit-after 0.2 --record /dev/full", window,
       "tidyrooms: cannot write the recording to '/dev/full': No space left on device"},
      {"--scene Demo --size 320x180 --exit-after 0.2 --frame-log " + (dir / "none" / "f.txt").string(), window,
       "tidyrooms: cannot write the frame log to '" + app::ShownArgument((dir / "none" / "f.txt").string()) + "': No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    test::RunResult r = test::RunGame(c.args + prefs, c.env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.line + "\n");
  }
  // A frame log that fills the disk half-way: the run says so at its end.
  const fs::path log = dir / "frames.txt";
  test::RunResult r = test::RunCommand("sh -c 'trap \"\" XFSZ; ulimit -f 8; exec " + std::string(TR_TIDYROOMS_EXE) +
                                       " --headless --scene Demo --exit-after 200 --frame-log " + log.string() + prefs + "' 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "tidyrooms: cannot write the frame log to '" + app::ShownArgument(log.string()) + "': File too large\n");
  EXPECT_FALSE(fs::exists(log));
}
