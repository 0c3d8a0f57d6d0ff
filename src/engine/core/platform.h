// What the engine needs from a platform backend (a real window, or the headless one for tests):
// the screen, input events, presenting a frame, audio output and a few device services.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class AudioOutput;  // engine/audio/audio_output.h
struct DrawList;

// A game pad's buttons, in the layout of the common console pad: A is the lower face button, B the
// right one, X the left one, Y the upper one, whatever the pad prints on them.
enum class PadButton {
  None = -1,
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};

struct PlatformEvent {
  enum class Type {
    PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Quit, Pause, Resume, Resize,
    // A pad (`pad`, the platform's id for it) was plugged in with a known mapping, or unplugged.
    PadAdded, PadRemoved,
    PadButtonDown, PadButtonUp,  // `button` on `pad`
    PadStick,                    // `pad`'s left stick now at `stick`
  };
  Type type;
  Vec2 position;   // screen pixels, origin at the lower-left corner
  int pointerId = 0;
  int key = 0;     // engine KeyCode value
  int pad = -1;
  PadButton button = PadButton::None;
  // The left stick, each axis -1..1 with y up, already past the dead zone (0 inside it).
  Vec2 stick = {};
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // Screen pixels per density-independent pixel (a CSS pixel in a browser, 1/96 inch on a
  // desktop): how physically small the screen is.
  virtual float Density() const { return 1; }
  // Appends the events that arrived since the last call.
  virtual void PollEvents(std::vector<PlatformEvent>& out) = 0;
  virtual void Present(const DrawList& list) = 0;
  // Whether the frame shown must be drawn again although its draw list is unchanged: the window
  // was exposed or lost its textures, or a picture drawn from a stand-in (another size of it, or
  // nothing yet) is ready at its own size or still being made. A frame whose list is unchanged is
  // otherwise neither drawn nor presented.
  virtual bool NeedsRedraw() const { return false; }
  // Starts making what drawing the list needs (its pictures, at the sizes they are drawn) and
  // says whether all of it is ready, so that a new scene is first shown whole. A backend that has
  // nothing to make is always ready.
  virtual bool PrepareFrame(const DrawList& /*list*/) { return true; }
  // Whether the backend can make pictures ahead of time, for WarmArt.
  virtual bool WarmsArt() const { return false; }
  // Starts making, when nothing else waits, the pictures of scenes to be shown later, from the
  // lists they would first draw at the screen size of now (the most wanted first), so that they
  // show at once. Replaces what the last call asked for.
  virtual void WarmArt(const std::vector<DrawList>& /*lists*/) {}
  virtual AudioOutput& Audio() = 0;
  virtual void SetSleepTimeout(int /*value*/) {}
  virtual void SetMultiTouch(bool /*enabled*/) {}
  // Opens a link with the system's handler; false when nothing could open it.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Queues a key (an engine KeyCode value) going down or up, as the keyboard would report it, so
  // that a player the game plays itself with keys takes the device's own path; false where the
  // platform cannot.
  virtual bool QueueKey(int /*key*/, bool /*down*/) { return false; }
  // A short buzz of the device, where it has one (a phone's browser); nothing elsewhere.
  virtual void Vibrate(int /*milliseconds*/) {}
};

}  // namespace engine
