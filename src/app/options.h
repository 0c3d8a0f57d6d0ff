// The command-line options of the game.
#pragma once
#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  uint64_t seed = 0;
  std::string seedText;  // as given; Validate() reads it into `seed`
  bool seedGiven = false;
  std::string prefsPath;
  std::string scene;
  int room = 1;
  std::string size = "1280x720";
  int width = 1280, height = 720;
  bool sizeGiven = false;  // --size was on the command line
  std::vector<std::string> arguments;  // as given, after the program's name
  int fps = 60;
  bool trace = false;
  std::string scriptPath;
  static constexpr double kNoExitAfter = -1;
  double exitAfter = kNoExitAfter;  // 0: right after the first frame is drawn
  std::string exitAfterText;        // as given; Validate() reads it into `exitAfter`
  std::string frameLogPath;
  std::string recordPath;
  std::string screenshotPath;
  bool fullscreen = false;
  std::string host = "desktop";
  bool reviewMode = false;
  bool autoplay = false;
  bool showFps = false;
  std::string lang;  // --lang: this run's language, over the stored choice and the system's
  // The simulated ad networks' behaviour (headless tests set exact outcomes).
  std::string adsOutcome = "finish";
  bool adsLoadFails = false;
  bool adsNoSecondSdk = false;
  bool adsSilent = false;
  // Set when a subcommand ran instead of the game.
  std::function<bool()> subcommand;
  int subcommandStatus = 0;
};

void AddOptions(CLI::App& cli, Options& o);
// Where the preferences live when --prefs is not given: $XDG_DATA_HOME/tidyrooms/prefs.json when
// XDG_DATA_HOME is an absolute path, else ~/.local/share/tidyrooms/prefs.json; empty with no home.
std::filesystem::path DefaultPrefsPath(const char* xdgDataHome, const char* home);
// A parser's error text as the one line a usage error prints on stderr; each of `args` that the
// text quotes is shown cut to 80 characters.
std::string UsageErrorLine(const std::string& what, const std::vector<std::string>& args = {});
// Checks what the parser cannot; "" when the options are good. Fills width and height.
std::string Validate(Options& o);

}  // namespace app
