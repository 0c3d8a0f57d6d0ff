// What the engine needs from a platform backend (a real window, or the headless one for tests):
// the screen, input events, presenting a frame, audio output and a few device services.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace engine {

struct DrawList;

struct PlatformEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Quit, Pause, Resume, Resize };
  Type type;
  Vec2 position;   // screen pixels, origin at the lower-left corner
  int pointerId = 0;
  int key = 0;     // engine KeyCode value
};

// Audio output: voices are the engine's audio sources; the backend mixes them.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Play(int voice, const AudioClipPtr& clip, bool loop, float gain, float startTime) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetGain(int voice, float gain) = 0;
  virtual void SetLoop(int voice, bool loop) { (void)voice; (void)loop; }
};

// Silence that still accepts every call; backends without a device use it.
class SilentAudioOutput : public AudioOutput {
 public:
  void Play(int, const AudioClipPtr&, bool, float, float) override {}
  void Stop(int) override {}
  void SetGain(int, float) override {}
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // Appends the events that arrived since the last call.
  virtual void PollEvents(std::vector<PlatformEvent>& out) = 0;
  virtual void Present(const DrawList& list) = 0;
  // Starts making what drawing the list needs (its pictures, at the sizes they are drawn) and
  // says whether all of it is ready, so that a new scene is first shown whole. A backend that has
  // nothing to make is always ready.
  virtual bool PrepareFrame(const DrawList& /*list*/) { return true; }
  virtual AudioOutput& Audio() = 0;
  virtual void SetSleepTimeout(int /*value*/) {}
  virtual void SetMultiTouch(bool /*enabled*/) {}
  // Opens a link with the system's handler; false when nothing could open it.
  virtual bool OpenUrl(const std::string& url) = 0;
};

}  // namespace engine
