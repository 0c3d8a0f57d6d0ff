// Sound through SDL_mixer: each playing voice of the engine holds a mixer channel, and each clip is
// converted once to the device's format. Without a sound device it stays silent and says so once.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/platform.h"

namespace engine {

class MixerAudioOutput : public AudioOutput {
 public:
  static constexpr int kInitialChannels = 32;
  static constexpr int kMaxChannels = 256;

  MixerAudioOutput();
  ~MixerAudioOutput() override;
  MixerAudioOutput(const MixerAudioOutput&) = delete;
  MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

  void Play(int voice, const AudioClipPtr& clip, bool loop, float gain, float startTime) override;
  void Stop(int voice) override;
  void SetGain(int voice, float gain) override;

  bool open() const { return open_; }
  // The mixer channel a voice is playing on, or -1 when it is not playing.
  int ChannelOf(int voice) const;
  int channelCount() const { return static_cast<int>(channelVoice_.size()); }
  size_t conversions() const { return conversions_; }

 private:
  struct Converted {
    std::weak_ptr<const AudioClip> clip;
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;  // over `data`, which it does not own
  };
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
  void DropExpiredClips();
  int FreeChannel();
  void Release(int channel);

  bool open_ = false;
  int frequency_ = 0, channels_ = 0;
  Uint16 format_ = 0;
  int frameBytes_ = 0;
  std::unordered_map<const AudioClip*, std::unique_ptr<Converted>> converted_;
  size_t sweepAt_ = 64;
  std::unordered_map<int, int> voiceChannel_;
  std::vector<int> channelVoice_;        // -1: free
  std::vector<Mix_Chunk*> channelPart_;  // a chunk that starts part-way into a clip, owned here
  size_t conversions_ = 0;
  bool reportedFull_ = false;
};

}  // namespace engine
