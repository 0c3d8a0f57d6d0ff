// Audio sources: a clip with play, stop, is-playing, mute, volume and loop, over the platform's
// audio output. The audio system also keeps a short history of what started playing, and a count
// of each clip's starts, for tests and tools.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace engine {

class AudioOutput;

class AudioSource : public Component {
 public:
  std::string_view TypeName() const override { return "AudioSource"; }
  AudioClipPtr clip;
  bool loop = false;
  bool playOnAwake = false;

  void Play();  // from the start
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  bool mute() const { return mute_; }
  void SetMute(bool m);
  float volume() const { return volume_; }
  void SetVolume(float v);

  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;
  void EngineTick(float dt) override;
  // A sound that plays once is over at its end; a loop, or silence, has nothing to do.
  double NextActiveTime(double now) const override;
  int voice() const { return voice_; }

 private:
  float Gain() const { return mute_ ? 0.0f : volume_; }
  int voice_ = -1;
  bool playing_ = false;
  bool mute_ = false;
  float volume_ = 1;
  float time_ = 0;
};

class AudioSystem {
 public:
  explicit AudioSystem(AudioOutput& out) : out_(out) {}
  AudioOutput& output() { return out_; }
  int NewVoice() { return nextVoice_++; }

  struct Played {
    std::string clip;
    std::string source;  // the source's object name
    double time;
    bool audible;        // not muted and volume above 0 when it started
  };
  // The last kHistory starts, oldest first: a long game keeps no more.
  static constexpr size_t kHistory = 256;
  const std::deque<Played>& history() const { return history_; }
  void Record(Played p);
  // How many times a clip has started, however long ago.
  int CountPlayed(std::string_view clip) const;

 private:
  AudioOutput& out_;
  int nextVoice_ = 1;
  std::deque<Played> history_;
  std::map<std::string, int, std::less<>> counts_;  // one entry per clip there is
};

}  // namespace engine
