// Audio sources and the audio system.
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_output.h"
#include "engine/scene/engine.h"

namespace engine {

// The voice must be taken before Play, which does nothing while the voice is negative.
void AudioSource::Awake() {
  voice_ = engine().audio().NewVoice();
  if (playOnAwake) Play();
}

void AudioSource::OnDestroy() {
  if (playing_) engine().audio().output().Stop(voice_);
  playing_ = false;
}

void AudioSource::OnDisable() { Stop(); }

// Calling it during playback starts the clip over. A muted start is recorded too, marked as not
// audible.
void AudioSource::Play() {
  if (!clip || voice_ < 0) return;
  time_ = 0;
  playing_ = true;
  engine().audio().output().Play(voice_, clip, loop, Gain(), 0);
  engine().audio().Record({clip->name, gameObject().name, engine().time.time, Gain() > 0});
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  time_ = 0;
  engine().audio().output().Stop(voice_);
}

// The mute flag and volume are kept apart, so unmuting brings back the earlier volume.
void AudioSource::SetMute(bool m) {
  mute_ = m;
  if (voice_ >= 0) engine().audio().output().SetGain(voice_, Gain());
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (voice_ >= 0) engine().audio().output().SetGain(voice_, Gain());
}

// Follows playback with its own clock rather than asking the output. A clip that ends just clears
// the flag, with no Stop sent.
void AudioSource::EngineTick(float dt) {
  if (!playing_ || !clip) return;
  time_ += dt;
  float len = clip->Length();
  if (time_ >= len) {
    if (loop && len > 0) {
      while (time_ >= len) time_ -= len;
    } else {
      playing_ = false;
      time_ = 0;
    }
  }
}

// A loop has no end to wait for. A single play 0.5 s into a 2 s clip is due in 1.5 s.
double AudioSource::NextActiveTime(double now) const {
  if (!playing_ || !clip || loop) return kIdle;
  return now + std::max(0.0, static_cast<double>(clip->Length()) - time_);
}

// Counting comes before the move into the history, which takes the clip name out of `p`. Dropping
// old history leaves the counts alone.
void AudioSystem::Record(Played p) {
  auto it = counts_.find(p.clip);
  if (it == counts_.end()) counts_.emplace(p.clip, 1);
  else ++it->second;
  if (history_.size() == kHistory) history_.pop_front();
  history_.push_back(std::move(p));
}

int AudioSystem::CountPlayed(std::string_view clip) const {
  auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace engine
