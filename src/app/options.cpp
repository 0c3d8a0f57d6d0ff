// Command-line options.
#include "app/options.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <locale>
#include <memory>
#include <sstream>

#include "content/content_report.h"
#include "content/items_data.h"
#include "app/shown_text.h"
#include "state/language_choice.h"
#include "engine/core/text_checks.h"

namespace app {

// Binds the command line to one Options object and finishes the checks the parser leaves open.
// AddOptions hands the parser references into that object, so it must outlive the parse. Seed,
// size and exit time arrive as text, and Validate, which has to run after parsing, turns them into
// numbers and refuses options that do not go together. UsageErrorLine turns a parser error into
// one printable line, and DefaultPrefsPath supplies the preferences path from two environment
// values. The content subcommand only leaves a closure in Options, for the caller to run.
void AddOptions(CLI::App& cli, Options& o) {
  cli.set_version_flag("--version", "tidyrooms " TR_VERSION, "Print the game's version and exit");
  cli.add_flag("--headless", o.headless, "Run without a window, on a fixed clock");
  // Kept as text so that Validate can tell a missing seed from a given 0 and apply its own digit
  // rules.
  cli.add_option("--seed", o.seedText, "Seed of the random generator (item start spots), 0 to 18446744073709551615");
  cli.add_option("--prefs", o.prefsPath, "Preferences file (default: $XDG_DATA_HOME/tidyrooms/prefs.json)");
  cli.add_option("--scene", o.scene, "Start in this scene (after creating what earlier scenes keep)");
  // The same two constants feed the help text and the range check, so the two cannot disagree.
  constexpr int kFirst = game::ItemsData::kFirstRoom, kLast = game::ItemsData::kLastRoom;
  cli.add_option("--room", o.room, "The room the room scene builds (" + std::to_string(kFirst) + " to " + std::to_string(kLast) + ")")
      ->check(CLI::Range(kFirst, kLast));
  // The default string here is only for --help; the value used is the initializer of
  // Options::size, so change both together.
  cli.add_option("--size", o.size, "Window or screen size, WxH")->default_str("1280x720");
  cli.add_option("--fps", o.fps, "Frames per second (headless: the fixed step)")->check(CLI::Range(1, 1000));
  cli.add_flag("--trace", o.trace,
               "Write every engine log line, informational ones too, to stdout as 'log: TEXT' (markup kept); "
               "without it only warnings and errors are shown, on stderr");
  cli.add_option("--script", o.scriptPath, "Run this input script headless (wait, frames, tap, drag, press, move, release, key, dump, expect-log, size, idle, quit; "
                 "pad BUTTON, pad-down, pad-up, stick X,Y SECONDS, pad plug|unplug N for a game pad)");
  cli.add_option("--exit-after", o.exitAfterText, "Quit after this many seconds of game time (0: right after the first frame is drawn)");
  cli.add_option("--frame-log", o.frameLogPath, "Write the update, draw and present milliseconds of every frame (and whether it was presented) to this file");
  cli.add_option("--record", o.recordPath, "Write what the player does in the window as an input script");
  cli.add_option("--screenshot", o.screenshotPath, "Save the last frame as PNG when the game exits");
  cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 or Alt+Enter toggles)");
  cli.add_option("--host", o.host,
                 "Host app stand-in: desktop (hint and extra-time videos granted at once; the video offered "
                 "when time runs out is a 5 s test ad), simulated-ads (every video a test ad), none or java")
      ->check(CLI::IsMember({"none", "desktop", "simulated-ads", "java"}));
  cli.add_flag("--review-mode", o.reviewMode, "Review mode: no ads, rewards at once, back key quits");
  cli.add_flag("--autoplay", o.autoplay, "The game plays itself");
  cli.add_flag("--show-fps", o.showFps, "Show the frame rate");
  cli.add_option("--lang", o.lang, "Speak this language for this run: " + game::LanguageChoice::Codes() +
                                       " (default: the one chosen in Settings, else the system's)");
  // For tests: how the simulated ad networks behave. Listed under their own heading in --help.
  constexpr const char* kAdsGroup = "Testing the simulated ads (with --host simulated-ads)";
  cli.add_option("--ads-outcome", o.adsOutcome, "How simulated videos end: finish, skip or fail")
      ->check(CLI::IsMember({"finish", "skip", "fail"}))
      ->group(kAdsGroup);
  cli.add_flag("--ads-load-fails", o.adsLoadFails, "Simulated ads fail to load")->group(kAdsGroup);
  cli.add_flag("--ads-no-second-sdk", o.adsNoSecondSdk, "The second simulated video network is never ready")->group(kAdsGroup);
  cli.add_flag("--ads-silent", o.adsSilent, "Simulated ad loads never answer")->group(kAdsGroup);

  // tidyrooms content --room N [--json]: a room's table, for content authors and tests.
  auto* content = cli.add_subcommand("content", "Print a room's table of items in table order");
  // Parsing happens after this function has returned, so plain locals would be gone by then. The
  // closures below hold copies of these pointers and keep the numbers alive.
  auto room = std::make_shared<int>(0);
  auto json = std::make_shared<bool>(false);
  content->add_option("--room", *room, "Room number, 1 to 8")->required();
  content->add_flag("--json", *json, "Print JSON: an array of records");
  // Runs during parsing and only stores the work. The table is printed when the caller invokes
  // o.subcommand, which leaves its result in o.subcommandStatus.
  content->callback([&o, room, json] {
    o.subcommand = [&o, room, json] {
      o.subcommandStatus = game::PrintRoomTable(*room, *json, std::cout, std::cerr);
      return true;
    };
  });
}

std::filesystem::path DefaultPrefsPath(const char* xdgDataHome, const char* home) {
  namespace fs = std::filesystem;
  // A relative XDG_DATA_HOME is invalid and set aside, as the base-directory rules ask.
  if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "tidyrooms" / "prefs.json";
  // An empty HOME counts as none; otherwise the result would be a relative path under the current
  // folder.
  if (home && *home) return fs::path(home) / ".local/share/tidyrooms/prefs.json";
  return {};
}

// The order matters: arguments are cut while the text still holds their raw bytes. Once line
// breaks and escape bytes are replaced, an argument containing them would no longer be found.
std::string UsageErrorLine(const std::string& what, const std::vector<std::string>& args) {
  std::string text = what;
  // The parser quotes what it was given whole; a long argument is shown cut.
  for (const std::string& a : args) {
    // This also skips an empty argument, which find() would match at every position.
    if (a.size() <= kShownArgumentChars) continue;
    const std::string shown = ShownArgument(a);
    // The search goes on behind the inserted text, so a replacement is never searched again: a
    // match at 10 replaced by 80 bytes continues at 90.
    for (size_t at = text.find(a); at != std::string::npos; at = text.find(a, at + shown.size())) text.replace(at, a.size(), shown);
  }
  std::string line = "tidyrooms: ";
  // A final newline becomes a blank, which the trimming below removes before the hint is added.
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  line = engine::PrintableText(line);  // an option's text may carry escape bytes
  while (line.back() == ' ') line.pop_back();
  return line + " (see tidyrooms --help)";
}

namespace {

// `text` as a number of seconds, written as decimals are: an optional sign, digits with an optional
// fraction, an optional exponent (no blanks, no hexadecimal, no "inf").
bool ParseSeconds(const std::string& text, double& out) {
  size_t i = 0, digits = 0;
  // Moves the shared index past a run of digits and returns how many there were, possibly 0.
  auto skipDigits = [&] {
    size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  digits += skipDigits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits += skipDigits();
  }
  // Digits on either side of the point will do: "5." and ".5" pass, "." and "-" do not.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // An exponent needs digits of its own, so "1e" and "1e+" are refused.
    if (skipDigits() == 0) return false;
  }
  // Leftover text refuses the whole: "5s" stops at index 1 of 2, and so does "0x10" at its x,
  // index 1 of 4.
  if (i != text.size()) return false;
  std::istringstream in(text);
  // A new stream takes the global locale, which may use a decimal comma; the classic one reads a
  // point.
  in.imbue(std::locale::classic());
  in >> out;
  // Well-formed text can still fail here: "1e999" is too large for a double.
  return !in.fail();
}

}  // namespace

// Stops at the first problem and returns its message. Fields converted before that keep their new
// values, so use `o` only after an empty result.
std::string Validate(Options& o) {
  int w = 0, h = 0;
  char x = 0;
  std::string rest;
  std::istringstream in(o.size);
  // Reading `rest` must fail, which proves nothing follows the height: "1280x720" passes,
  // "1280x720p" leaves "p" and is refused.
  if (!(in >> w >> x >> h) || x != 'x' || (in >> rest) || w < 64 || h < 64 || w > 16384 || h > 16384)
    return "--size must be WIDTHxHEIGHT, each from 64 to 16384 (got '" + ShownArgument(o.size) + "')";
  o.width = w;
  o.height = h;
  if (!o.seedText.empty()) {
    // Digits only: no sign (a "-1" would wrap round), no blanks, nothing past 64 bits.
    const char* first = o.seedText.data();
    const char* last = first + o.seedText.size();
    // from_chars stops at the first non-digit, so "12x" is caught by `end`, while
    // 18446744073709551616 overflows and is caught by `ec`.
    auto [end, ec] = std::from_chars(first, last, o.seed);
    if (ec != std::errc() || end != last || o.seedText.front() == '-' || o.seedText.front() == '+')
      return "--seed must be a whole number from 0 to 18446744073709551615 (got '" + ShownArgument(o.seedText) + "')";
    o.seedGiven = true;
  }
  if (!o.exitAfterText.empty()) {
    double seconds = 0;
    // Negative values must not get through: -1 is kNoExitAfter, so it would silently mean no exit
    // time.
    if (!ParseSeconds(o.exitAfterText, seconds) || !std::isfinite(seconds) || seconds < 0)
      return "--exit-after must be a number of seconds, 0 or more (got '" + ShownArgument(o.exitAfterText) + "')";
    o.exitAfter = seconds;
  }
  if (!o.screenshotPath.empty()) {
    // Found out now, not after the whole run.
    std::filesystem::path folder = std::filesystem::path(o.screenshotPath).parent_path();
    // A bare "shot.png" has no parent path; it belongs to the current folder.
    if (folder.empty()) folder = ".";
    std::error_code ec;
    // With an error code, a path that cannot be examined gives false instead of throwing, and so
    // ends in the message below.
    if (!std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0)
      return "--screenshot: cannot write to the folder '" + ShownArgument(folder.string()) + "'";
  }
  // The headless game draws nothing: there would be no picture.
  if (!o.screenshotPath.empty() && o.headless) return "--screenshot saves the window's last frame; it cannot be used with --headless";
  if (!o.lang.empty() && !game::LanguageChoice::IsLanguage(o.lang))
    return "--lang must be one of " + game::LanguageChoice::Codes() + " (got '" + ShownArgument(o.lang) + "')";
  if (!o.recordPath.empty() && o.headless) return "--record records a player in the window; it cannot be used with --headless";
  return {};
}

}  // namespace app
