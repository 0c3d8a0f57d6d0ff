// The music, decoded ahead in long bursts and mixed from memory. Decoding a little at every turn
// of the sound thread (a thousand frames, forty times a second) pays for a cold decoder each time:
// over twice the cost of decoding the same seconds in one go. So the stream keeps a few seconds
// decoded, and when fewer than one is left the sound thread decodes the next two at once; in
// between, a turn only copies. The samples are the decoder's own, looped where the file ends,
// mixed at the music's volume exactly as the mixer's own music stream mixes them.
//
// Only for a file already in the device's rate, channels and 16-bit format (the output falls back
// to the mixer's own music stream otherwise). The Vorbis decoder is the one the mixer itself uses,
// opened at run time beside it; in the browser the mixer streams the music as before.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct VorbisLibrary;

class MusicStream {
 public:
  // Seconds kept decoded at most, and the level below which the next burst is decoded.
  static constexpr double kAheadSeconds = 3.0;
  static constexpr double kRefillSeconds = 1.0;

  // The decoder, or nullptr where it is not to be had (the browser, or no library).
  static const VorbisLibrary* Library();

  // Takes `file` (closed on failure too). nullptr, with `error` set, when it is not Vorbis the
  // decoder can read, or not in the device's format: `rate` Hz, `channels`, 16-bit native samples.
  static std::unique_ptr<MusicStream> Open(const VorbisLibrary& lib, std::FILE* file, int rate, int channels, bool loop,
                                           std::string* error);
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  // From `seconds` into the music (past its end: the same place in a loop; the end otherwise).
  // Before the stream is mixed only.
  void Seek(double seconds);
  // The mixer's music hook: adds the next `bytes` of the music at its volume into `out`, which
  // holds silence. Called on the sound thread only.
  void Mix(Uint8* out, int bytes);
  static void SDLCALL MixHook(void* stream, Uint8* out, int bytes);

  // 0..128, read by the sound thread at its next turn.
  void SetVolume(int volume) { volume_.store(volume, std::memory_order_relaxed); }
  int volume() const { return volume_.load(std::memory_order_relaxed); }
  // A music played once has been heard to its end.
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // How many bursts have been decoded, and frames held at most: for tests.
  int bursts() const { return bursts_; }
  size_t capacityFrames() const { return ring_.size() / static_cast<size_t>(channels_); }

 private:
  MusicStream(const VorbisLibrary& lib, int rate, int channels, bool loop);
  void Refill();
  long Decode(std::int16_t* into, long frames);

  const VorbisLibrary& lib_;
  void* file_ = nullptr;  // the decoder's OggVorbis_File
  int rate_, channels_;
  bool loop_;
  bool ended_ = false;         // the decoder has nothing more to give
  std::vector<std::int16_t> ring_;
  size_t read_ = 0, held_ = 0;  // in frames: where the next frame to mix is, and how many are decoded
  int bursts_ = 0;
  std::atomic<int> volume_{SDL_MIX_MAXVOLUME};
  std::atomic<bool> finished_{false};
};

}  // namespace engine
