// What a backend's audio device does for the engine: voices are the engine's audio sources, and
// the backend mixes them.
#pragma once

#include "engine/audio/audio_clip.h"

namespace engine {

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

}  // namespace engine
