// Sound through SDL_mixer. Effects: each playing voice of the engine holds a mixer channel, and
// each clip is read from its file (or converted from memory) once, in the device's format, when it
// first plays. Music: one at a time, streamed from its file, decoded a few seconds ahead in bursts
// and mixed as the mixer's music (platform/sdl/music_stream.h), or through the mixer's own music
// stream where that cannot be (a file not in the device's format, no decoder to hand, the
// browser). A file that cannot be played is silent, said once. Without a sound device (or without
// SDL_mixer) it stays silent and says so once.
//
// The window opens the output later, after its first frame: the library is loaded off the main
// thread meanwhile, and what was asked to play until the device opens starts then, as far into
// the sound as it would be by then.
#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_output.h"
#include "platform/sdl/mixer_library.h"
#include "platform/sdl/music_stream.h"

namespace engine {

class MixerAudioOutput : public AudioOutput {
 public:
  static constexpr int kInitialChannels = 32;
  static constexpr int kMaxChannels = 256;

  enum class Opening { Now, Later };
  // Now: the device is opened here. Later: nothing is opened until StartOpening().
  explicit MixerAudioOutput(Opening when = Opening::Now);
  ~MixerAudioOutput() override;
  MixerAudioOutput(const MixerAudioOutput&) = delete;
  MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

  void Play(int voice, const AudioClipPtr& clip, bool loop, float gain, float startTime) override;
  void Stop(int voice) override;
  void SetGain(int voice, float gain) override;

  // Begins opening a Later output: the library is loaded off this thread (where it is loaded at
  // run time); OpenWhenReady() then opens the device on this thread once it is there.
  void StartOpening();
  // Opens the device when the library has been loaded (at once where it is linked in); true once
  // the output is open. Cheap to call every frame; with `wait`, waits for the library first.
  bool OpenWhenReady(bool wait = false);

  bool open() const { return open_; }
  // Neither open nor given up: started or not, plays are kept for when it opens.
  bool waiting() const { return waiting_; }
  // The mixer channel a voice is playing on, or -1 when it is not playing.
  int ChannelOf(int voice) const;
  int channelCount() const { return static_cast<int>(channelVoice_.size()); }
  size_t conversions() const { return conversions_; }
  // The voice whose music is streaming now, or -1.
  int MusicVoice() const;
  // The music decoded ahead (the default), or through the mixer's own music stream; for the music
  // played after it is set.
  void SetMusicDecodedAhead(bool ahead) { musicAhead_ = ahead; }
  // The music decoded ahead now playing, or nullptr.
  const MusicStream* musicStream() const { return stream_.get(); }

 private:
  struct Loaded {
    const MixerLibrary* mix = nullptr;
    std::string error;
  };
  struct Converted {
    std::weak_ptr<const AudioClip> clip;
    std::vector<Uint8> data;     // a clip from memory, converted; empty for one read from its file
    Mix_Chunk* chunk = nullptr;  // over `data` (not owning it), or the mixer's own for a file
  };
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
  Mix_Chunk* Convert(const AudioClip& clip, std::vector<Uint8>& data);
  SDL_RWops* OpenFile(const AudioClip& clip);
  void Open(const Loaded& library);
  void PlayMusic(int voice, const AudioClipPtr& clip, bool loop, float gain, float startTime);
  void StopMusic();
  void WarnOnce(const AudioClip& clip, const std::string& why);
  void DropExpiredClips();
  int FreeChannel();
  void Release(int channel);

  const MixerLibrary* mix_ = nullptr;
  bool open_ = false;
  bool waiting_ = false;
  std::future<Loaded> loading_;
  // What was asked to play before the device opened, by voice, and since when.
  struct Pending {
    AudioClipPtr clip;
    bool loop = false;
    float gain = 1, startTime = 0;
    std::chrono::steady_clock::time_point since;
  };
  std::unordered_map<int, Pending> pending_;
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
  Mix_Music* music_ = nullptr;
  std::unique_ptr<MusicStream> stream_;  // hooked into the mixer while it is set
  bool musicAhead_ = true;
  int musicVoice_ = -1;
  std::set<std::string> warned_;  // the files already said to be silent
};

}  // namespace engine
