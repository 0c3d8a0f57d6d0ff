// The window's size and full-screen state, kept from one start to the next in a small file of its
// own beside the game's other state ($XDG_STATE_HOME/tidyrooms/window.json), apart from the
// preferences: those are the game's and travel with it (the browser keeps its own), while the
// window's shape belongs to this desktop.
#pragma once
#include <filesystem>
#include <optional>

namespace app {

struct WindowState {
  int width = 0, height = 0;  // the window's size when not full screen, in screen units
  bool fullscreen = false;
  bool operator==(const WindowState&) const = default;
};

// Sizes a kept state may have; anything else in the file is set aside as not ours.
inline constexpr int kMinKeptSide = 64, kMaxKeptSide = 16384;

// $XDG_STATE_HOME/tidyrooms/window.json when XDG_STATE_HOME is absolute, else
// ~/.local/state/tidyrooms/window.json; empty with no home.
std::filesystem::path DefaultWindowStatePath(const char* xdgStateHome, const char* home);

// The kept state; none when there is no file, or it cannot be read or holds anything else than a
// state this program writes (each such case but a missing file says so in a log line).
std::optional<WindowState> ReadWindowState(const std::filesystem::path& path);

// What the window opens as. A size or full screen asked for on the command line wins; without a
// size the kept state is used, or else the usual size, and either is fitted to the screen; full
// screen is kept only when neither was asked for.
struct WindowChoice {
  int width = 0, height = 0;
  bool fullscreen = false;
  bool fitToScreen = false;
  bool operator==(const WindowChoice&) const = default;
};
WindowChoice ChooseWindow(const std::optional<WindowState>& kept, bool sizeGiven, int width, int height, bool fullscreenGiven);

// Writes the state whole or not at all; false (and a log line) when it cannot.
bool WriteWindowState(const std::filesystem::path& path, const WindowState& state);

}  // namespace app
