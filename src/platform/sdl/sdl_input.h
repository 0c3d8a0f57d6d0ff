// Turns SDL's events into the engine's: mouse and touch into pointer events in drawable pixels with
// the origin at the lower-left corner, Escape and the Android back key into key 27, the arrows, WASD,
// Enter, Space, Tab, 1-3 and H into the game's keys, window focus and minimising into pause and
// resume, closing into quit.
#pragma once
#include <SDL.h>

#include <vector>

#include "engine/core/platform.h"

namespace engine {

class InputTranslator {
 public:
  // What the window itself must do for an event, beyond the engine events it gave.
  enum class Action { None, ToggleFullscreen };
  static constexpr int kMousePointer = 0;
  static constexpr int kBackKey = 27;
  static constexpr int kFullscreenKey = 292;

  // The window's size in its own coordinates and the drawable size in pixels; they differ on a
  // high-density screen.
  void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
  void SetMultiTouch(bool enabled) { multiTouch_ = enabled; }
  // Off: window focus, minimising and hiding no longer pause the game (its host decides).
  void SetWindowPauses(bool on) { windowPauses_ = on; }
  bool paused() const { return paused_; }

  Action Translate(const SDL_Event& e, std::vector<PlatformEvent>& out);
  // The SDL key symbol that Translate makes into the engine key `key` (a KeyCode value), or
  // SDLK_UNKNOWN.
  static SDL_Keycode SdlKeyOf(int key);

  // Window coordinates (origin top-left) to drawable pixels (origin lower-left).
  Vec2 FromWindow(float x, float y) const;
  // A touch position (0..1 across the window, origin top-left) to drawable pixels (origin lower-left).
  Vec2 FromTouch(float x, float y) const;

 private:
  struct Finger {
    SDL_FingerID id;
    int pointerId;
    Vec2 position;
  };
  void Pointer(PlatformEvent::Type type, Vec2 position, int id, std::vector<PlatformEvent>& out);
  void Touch(const SDL_TouchFingerEvent& f, Uint32 type, std::vector<PlatformEvent>& out);
  void UpdatePause(std::vector<PlatformEvent>& out);

  int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
  bool multiTouch_ = true;
  bool mouseDown_ = false;
  Vec2 mousePosition_;
  std::vector<Finger> fingers_;
  bool focused_ = true, minimised_ = false, hidden_ = false, background_ = false;
  bool paused_ = false;
  bool windowPauses_ = true;
};

}  // namespace engine
