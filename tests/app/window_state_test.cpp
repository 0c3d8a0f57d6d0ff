// The window's size and full-screen state kept from one start to the next, and what the window
// opens as from them and the command line.
#include "app/window_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using app::WindowChoice;
using app::WindowState;

TEST(WindowStateTest, TheCommandLineWinsAndOtherwiseTheKeptStateIsUsedAndFitted) {
  // Differs from the 1280x720 passed below in both numbers, and is full screen, so each expected
  // value shows whether it came from here or from the call.
  const WindowState kept{900, 560, true};
  struct Case {
    const char* what;
    std::optional<WindowState> kept;
    bool sizeGiven, fullscreenGiven;
    WindowChoice expected;
  };
  // A given size sets aside the whole kept state, its full screen too: kept 900x560 full screen
  // with a size asked opens 1280x720 windowed. Full screen asked alone still takes the kept size.
  // The last flag is false just where a size was given.
  const Case cases[] = {
      {"first start", std::nullopt, false, false, {1280, 720, false, true}},
      {"first start, full screen asked", std::nullopt, false, true, {1280, 720, true, true}},
      {"kept", kept, false, false, {900, 560, true, true}},
      {"kept windowed, full screen asked", WindowState{900, 560, false}, false, true, {900, 560, true, true}},
      {"a size asked", kept, true, false, {1280, 720, false, false}},
      {"a size and full screen asked", kept, true, true, {1280, 720, true, false}},
  };
  // 1280x720 is passed in every case, so with sizeGiven false it acts as the default for a first
  // start.
  for (const Case& c : cases) EXPECT_EQ(app::ChooseWindow(c.kept, c.sizeGiven, 1280, 720, c.fullscreenGiven), c.expected) << c.what;
}

TEST(WindowStateTest, AStateIsWrittenWholeAndReadBackAndAnythingElseIsSetAside) {
  const fs::path dir = fs::temp_directory_path() / ("tidyrooms-window-" + std::to_string(::getpid()));
  // A folder left by an earlier process with the same id would break the "no file yet" check.
  fs::remove_all(dir);
  const fs::path file = dir / "tidyrooms" / "window.json";
  EXPECT_EQ(app::ReadWindowState(file), std::nullopt) << "no file yet";
  ASSERT_TRUE(app::WriteWindowState(file, {1024, 576, true})) << "its folders are made";
  EXPECT_EQ(app::ReadWindowState(file), (WindowState{1024, 576, true}));
  // In turn: empty, cut off, not an object, no height, a string for a number, width too small,
  // height too large, a fraction, a number for a boolean.
  for (const char* text : {"", "{", "[1024, 576]", R"({"width": 1024})", R"({"width": "1024", "height": 576})",
                           R"({"width": 10, "height": 576})", R"({"width": 1024, "height": 99999})",
                           R"({"width": 1024.5, "height": 576})", R"({"width": 1024, "height": 576, "fullscreen": 1})"}) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(file) << text;
    EXPECT_EQ(app::ReadWindowState(file), std::nullopt) << text;
  }
  std::ofstream(file) << R"({"width": 800, "height": 600})";
  EXPECT_EQ(app::ReadWindowState(file), (WindowState{800, 600, false})) << "full screen may be left out";
  // The file has to go first, as a folder cannot take a name still in use.
  fs::remove(file);
  fs::create_directory(file);
  EXPECT_EQ(app::ReadWindowState(file), std::nullopt) << "a folder in its place";
  EXPECT_FALSE(app::WriteWindowState(file, {800, 600, false}));
  fs::remove_all(dir);
}

TEST(WindowStateTest, TheFileLivesInTheUsersStateFolder) {
  EXPECT_EQ(app::DefaultWindowStatePath("/x/state", "/home/u"), fs::path("/x/state/tidyrooms/window.json"));
  // A relative state folder counts as none, so the path is built from the home folder.
  EXPECT_EQ(app::DefaultWindowStatePath("relative", "/home/u"), fs::path("/home/u/.local/state/tidyrooms/window.json"));
  EXPECT_EQ(app::DefaultWindowStatePath(nullptr, "/home/u"), fs::path("/home/u/.local/state/tidyrooms/window.json"));
  // With neither folder known the path is empty, not one relative to the working directory.
  EXPECT_EQ(app::DefaultWindowStatePath(nullptr, nullptr), fs::path());
}
