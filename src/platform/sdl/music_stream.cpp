// The music decoded ahead in bursts.
#include "platform/sdl/music_stream.h"

#include <algorithm>
#include <cmath>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>
#endif

namespace engine {

#if defined(__EMSCRIPTEN__)

struct VorbisLibrary {};
// Always null here, so the stubs below exist only to satisfy the linker and decode nothing.
const VorbisLibrary* MusicStream::Library() { return nullptr; }
std::unique_ptr<MusicStream> MusicStream::Open(const VorbisLibrary&, std::FILE* file, int, int, bool, std::string* error) {
  // Open takes over the file even when it fails, so the caller must not close it again.
  if (file) std::fclose(file);
  if (error) *error = "the mixer streams the music here";
  return nullptr;
}
MusicStream::~MusicStream() = default;
void MusicStream::Seek(double) {}
void MusicStream::Refill() {}
long MusicStream::Decode(std::int16_t*, long) { return 0; }

#else

#define TR_VORBIS_FUNCTIONS(X) X(ov_open_callbacks) X(ov_clear) X(ov_info) X(ov_read) X(ov_pcm_seek) X(ov_pcm_total)

struct VorbisLibrary {
#define TR_VORBIS_MEMBER(name) decltype(&::name) name = nullptr;
  TR_VORBIS_FUNCTIONS(TR_VORBIS_MEMBER)
#undef TR_VORBIS_MEMBER
};

namespace {

// The decoder the mixer is built with, by its run-time name; mapped already once the mixer is.
constexpr const char* kVorbisFileName = "libvorbisfile.so.3";

struct LoadedVorbis {
  VorbisLibrary lib;
  bool ok = false;
};

LoadedVorbis LoadVorbis() {
  LoadedVorbis l;
  // Never closed: streams use it until the process ends.
  void* handle = dlopen(kVorbisFileName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return l;
  bool all = true;
// One missing function turns `all` false for good, so a partly filled table is never handed out.
#define TR_VORBIS_FIND(name)                                                \
  l.lib.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  all = all && l.lib.name;
  TR_VORBIS_FUNCTIONS(TR_VORBIS_FIND)
#undef TR_VORBIS_FIND
  l.ok = all;
  return l;
}

size_t ReadFile(void* into, size_t size, size_t count, void* file) { return std::fread(into, size, count, static_cast<std::FILE*>(file)); }
// fseeko with off_t takes offsets beyond the range of a 32-bit long.
int SeekFile(void* file, ogg_int64_t offset, int whence) { return fseeko(static_cast<std::FILE*>(file), static_cast<off_t>(offset), whence); }
int CloseFile(void* file) { return std::fclose(static_cast<std::FILE*>(file)); }
long TellFile(void* file) { return static_cast<long>(ftello(static_cast<std::FILE*>(file))); }

OggVorbis_File* Vf(void* f) { return static_cast<OggVorbis_File*>(f); }

}  // namespace

const VorbisLibrary* MusicStream::Library() {
  // The static runs LoadVorbis once, even with several threads calling; a failed load is
  // remembered too and not tried again.
  static const LoadedVorbis loaded = LoadVorbis();
  return loaded.ok ? &loaded.lib : nullptr;
}

// Owns `file` from the call on: each failure path with a file closes it, directly or through
// ov_clear.
std::unique_ptr<MusicStream> MusicStream::Open(const VorbisLibrary& lib, std::FILE* file, int rate, int channels, bool loop,
                                               std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<MusicStream>();
  };
  if (!file) return fail("no file");
  auto vf = std::make_unique<OggVorbis_File>();
  const ov_callbacks callbacks{ReadFile, SeekFile, CloseFile, TellFile};
  if (lib.ov_open_callbacks(file, vf.get(), nullptr, 0, callbacks) != 0) {
    std::fclose(file);  // not taken by the decoder when it fails
    return fail("not a Vorbis stream the decoder can read");
  }
  // From here the decoder owns the file.
  const vorbis_info* info = lib.ov_info(vf.get(), -1);
  // Mix neither resamples nor remaps channels, so both must match the device exactly. Refusing a
  // total of zero or less also drops unseekable files and keeps the modulo in Seek from dividing
  // by zero.
  if (!info || info->rate != rate || info->channels != channels || lib.ov_pcm_total(vf.get(), -1) <= 0) {
    lib.ov_clear(vf.get());
    return fail("not in the device's format");
  }
  std::unique_ptr<MusicStream> s(new MusicStream(lib, rate, channels, loop));
  s->file_ = vf.release();
  return s;
}

MusicStream::MusicStream(const VorbisLibrary& lib, int rate, int channels, bool loop)
    : lib_(lib), rate_(rate), channels_(channels), loop_(loop) {
  // The ring is sized in samples, while read_ and held_ count frames, hence the factor of channels
  // here and wherever the ring is indexed.
  ring_.resize(static_cast<size_t>(std::lround(kAheadSeconds * rate)) * static_cast<size_t>(channels));
}

MusicStream::~MusicStream() {
  if (file_) {
    // ov_clear closes the file through CloseFile and frees the decoder's own memory, but not the
    // struct itself, which Open allocated.
    lib_.ov_clear(Vf(file_));
    delete Vf(file_);
  }
}

void MusicStream::Seek(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return;
  const ogg_int64_t total = lib_.ov_pcm_total(Vf(file_), -1);
  auto at = static_cast<ogg_int64_t>(seconds * rate_);
  if (at >= total) {
    if (!loop_) {
      ended_ = true;
      return;
    }
    // A looping music wraps: at 44100 Hz with 441000 frames, seeking to 25 s gives frame 1102500,
    // which becomes 220500, or 5 s in.
    at %= total;
  }
  if (lib_.ov_pcm_seek(Vf(file_), at) != 0) ended_ = true;
  // Frames decoded from the old position are dropped, so the next Mix refills from the new one.
  read_ = held_ = 0;
}

// Up to `frames` frames into `into`, going round to the start at the end of a loop; fewer only at
// the end of a music played once, or of a file that stopped decoding.
long MusicStream::Decode(std::int16_t* into, long frames) {
  const long frameBytes = channels_ * static_cast<long>(sizeof(std::int16_t));
  constexpr int kBigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
  long got = 0;
  bool restarted = false;  // gone round once without a frame: nothing left to play
  while (got < frames && !ended_) {
    int section = 0;
    // ov_read may return fewer bytes than asked for, so the loop goes on from `got`. The 2 and 1
    // ask for signed 16-bit samples.
    long n = lib_.ov_read(Vf(file_), reinterpret_cast<char*>(into + got * channels_), static_cast<int>((frames - got) * frameBytes),
                          kBigEndian, 2, 1, &section);
    if (n > 0) {
      got += n / frameBytes;
      restarted = false;
    } else if (n == OV_HOLE) {
      continue;  // a gap in the data: decoding goes on after it
    } else if (n == 0 && loop_ && !restarted && lib_.ov_pcm_seek(Vf(file_), 0) == 0) {
      restarted = true;
    } else {
      // Reached at the end of a music played once, on a decoding error, or when going back to the
      // start fails or yields nothing.
      ended_ = true;
    }
  }
  return got;
}

void MusicStream::Refill() {
  const size_t capacity = capacityFrames();
  ++bursts_;
  while (held_ < capacity && !ended_) {
    const size_t write = (read_ + held_) % capacity;
    // Decode needs one contiguous stretch, so a wrapped gap takes two passes. With capacity 100,
    // read_ 70 and held_ 10, the first writes 20 frames at 80, the second 70 at 0.
    const size_t room = std::min(capacity - held_, capacity - write);
    // Decode returns 0 only once ended_ is set, as `room` is at least 1 here, so this loop cannot
    // spin.
    held_ += static_cast<size_t>(Decode(ring_.data() + write * static_cast<size_t>(channels_), static_cast<long>(room)));
  }
}

#endif

void MusicStream::Mix(Uint8* out, int bytes) {
  const size_t frameBytes = static_cast<size_t>(channels_) * sizeof(std::int16_t);
  size_t frames = static_cast<size_t>(std::max(0, bytes)) / frameBytes;
  // Refills before the ring runs dry: when it holds less than this call needs or less than
  // kRefillSeconds of sound, whichever is more.
  if (held_ < std::max(frames, static_cast<size_t>(kRefillSeconds * rate_)) && !ended_) Refill();
  const int volume = this->volume();
  const size_t capacity = capacityFrames();
  while (frames > 0 && held_ > 0) {
    const size_t n = std::min({frames, held_, capacity - read_});
    // Adds to what `out` already holds instead of overwriting it; when frames run out, the rest of
    // the buffer stays as it was.
    SDL_MixAudioFormat(out, reinterpret_cast<const Uint8*>(ring_.data() + read_ * static_cast<size_t>(channels_)), AUDIO_S16SYS,
                       static_cast<Uint32>(n * frameBytes), volume);
    out += n * frameBytes;
    read_ = (read_ + n) % capacity;
    held_ -= n;
    frames -= n;
  }
  // Set only when the last decoded frame has been mixed, not when decoding ends. The release order
  // lets a thread that loads the flag with acquire see what was written before.
  if (held_ == 0 && ended_) finished_.store(true, std::memory_order_release);
}

// A plain callback carries no object, so `stream` must point to a MusicStream that outlives the
// hook.
void SDLCALL MusicStream::MixHook(void* stream, Uint8* out, int bytes) { static_cast<MusicStream*>(stream)->Mix(out, bytes); }

}  // namespace engine
