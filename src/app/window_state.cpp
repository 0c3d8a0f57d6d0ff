// The kept window state.
#include "app/window_state.h"

#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/text_checks.h"
#include "engine/prefs/prefs_store.h"

namespace app {

namespace {

// Keeps the window's shape between starts as a small JSON object. The environment's values give a
// path, ReadWindowState checks the file into a WindowState or gives none, ChooseWindow merges that
// with the command line, and WriteWindowState stores a state for the next start. Failures to read
// or write are logged and returned, so the window can still open without a kept state.
constexpr size_t kMaxFileBytes = 4096;  // a state is about 50 bytes

// Checked as a long long before the narrowing: 4294967396 cast straight to int would usually pass
// as 100. A fraction, even 800.0, or a quoted number is refused, and out is then left as it was.
bool Side(const nlohmann::json& v, int& out) {
  if (!v.is_number_integer()) return false;
  const auto n = v.get<long long>();
  if (n < kMinKeptSide || n > kMaxKeptSide) return false;
  out = static_cast<int>(n);
  return true;
}

}  // namespace

std::filesystem::path DefaultWindowStatePath(const char* xdgStateHome, const char* home) {
  namespace fs = std::filesystem;
  if (xdgStateHome && fs::path(xdgStateHome).is_absolute()) return fs::path(xdgStateHome) / "tidyrooms" / "window.json";
  if (home && *home) return fs::path(home) / ".local/state/tidyrooms/window.json";
  return {};
}

std::optional<WindowState> ReadWindowState(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return std::nullopt;
  const std::string shown = engine::PrintableText(path.string());
  std::string text, error;
  if (!engine::ReadRegularFile(path.string(), kMaxFileBytes, text, error)) {
    engine::Log::Warning("The kept window size in " + shown + " cannot be read (" + error + "); the window opens at its usual size");
    return std::nullopt;
  }
  // With exceptions off, malformed text gives a discarded value, which the is_object() test below
  // turns away.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  WindowState s;
  // The order matters: operator[] on a const object needs the key to exist, so each contains()
  // comes first.
  if (!j.is_object() || !j.contains("width") || !j.contains("height") || !Side(j["width"], s.width) || !Side(j["height"], s.height) ||
      (j.contains("fullscreen") && !j["fullscreen"].is_boolean())) {
    engine::Log::Warning("The kept window size in " + shown + " is not one this game wrote; the window opens at its usual size");
    return std::nullopt;
  }
  s.fullscreen = j.value("fullscreen", false);
  return s;
}

WindowChoice ChooseWindow(const std::optional<WindowState>& kept, bool sizeGiven, int width, int height, bool fullscreenGiven) {
  WindowChoice c{width, height, fullscreenGiven, !sizeGiven};
  // A size on the command line sets the whole kept state aside, its full-screen flag included.
  if (sizeGiven || !kept) return c;
  c.width = kept->width;
  c.height = kept->height;
  c.fullscreen = fullscreenGiven || kept->fullscreen;
  return c;
}

bool WriteWindowState(const std::filesystem::path& path, const WindowState& state) {
  if (path.empty()) return false;
  const nlohmann::json j = {{"width", state.width}, {"height", state.height}, {"fullscreen", state.fullscreen}};
  std::string reason;
  if (engine::WriteFileAtomically(path, j.dump() + "\n", reason)) return true;
  engine::Log::Warning("The window's size could not be kept in " + engine::PrintableText(path.string()) + ": " + reason);
  return false;
}

}  // namespace app
