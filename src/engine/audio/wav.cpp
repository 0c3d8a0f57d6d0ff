// WAV reader.
#include "engine/audio/wav.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/sound_file.h"

namespace engine {

namespace {
// Turns the bytes of a RIFF/WAVE file into an AudioClip, from memory or from a path. LoadWav reads
// the whole file and then shares Parse with ParseWav: it walks the chunks, notes the format and
// where the samples lie, and checks both before it allocates and converts. Numbers are built byte
// by byte, lowest first, so neither alignment nor the host's byte order matters. Failures go
// through Fail, which yields null.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
std::shared_ptr<AudioClip> Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return nullptr;
}

// `label` names the sound in error messages and the clip.
std::shared_ptr<AudioClip> Parse(std::string_view bytes, const std::string& label, std::string* error) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t total = bytes.size();
  if (total < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    return Fail(error, label + " is not a WAV file");
  }
  int channels = 0, rate = 0, bits = 0, format = 0;
  const unsigned char* samples = nullptr;
  size_t sampleBytes = 0;
  // The format is checked after the loop, so the two chunks may come in either order. Unknown
  // chunks are skipped, and a repeated one replaces the earlier.
  for (size_t at = 12; at + 8 <= total;) {
    size_t size = U32(data + at + 4);
    const size_t body = at + 8;
    if (size > total - body) size = total - body;
    if (std::memcmp(data + at, "fmt ", 4) == 0 && size >= 16) {
      format = U16(data + body);
      channels = U16(data + body + 2);
      rate = static_cast<int>(U32(data + body + 4));
      bits = U16(data + body + 14);
    } else if (std::memcmp(data + at, "data", 4) == 0) {
      samples = data + body;
      sampleBytes = size;
    }
    // Chunks are padded to an even length: a 5-byte body at 20 puts the next header at 26.
    at = body + size + (size & 1);
  }
  const bool pcm16 = format == 1 && bits == 16, float32 = format == 3 && bits == 32;
  if (!samples || (channels != 1 && channels != 2) || rate <= 0 || (!pcm16 && !float32)) {
    return Fail(error, label + ": only 16-bit or float, mono or stereo WAV files are read");
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = label;
  clip->sampleRate = rate;
  clip->channels = channels;
  const size_t width = pcm16 ? 2 : 4;
  // For 16-bit stereo, 10 bytes give 5 values, then 2 frames, so n is 4 and the last 2 bytes are
  // dropped.
  const size_t n = sampleBytes / width / static_cast<size_t>(channels) * static_cast<size_t>(channels);
  clip->samples.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char* p = samples + i * width;
    if (pcm16) {
      clip->samples[i] = static_cast<int16_t>(U16(p));
    } else {
      const uint32_t u = U32(p);
      float f;
      std::memcpy(&f, &u, 4);
      clip->samples[i] = SampleFromFloat(f);
    }
  }
  return clip;
}

}  // namespace

AudioClipPtr ParseWav(std::string_view bytes, const std::string& name, std::string* error) { return Parse(bytes, name, error); }

AudioClipPtr LoadWav(const std::string& path, std::string* error) {
  std::string why;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(OpenRegularFile(path, &why), &std::fclose);
  if (!f) return Fail(error, why);
  std::string bytes;
  char block[1 << 16];
  for (size_t got; (got = std::fread(block, 1, sizeof block, f.get())) > 0;) bytes.append(block, got);
  if (std::ferror(f.get())) return Fail(error, "cannot read " + path);
  std::shared_ptr<AudioClip> clip = Parse(bytes, path, error);
  // Parse was given the full path for its messages; the clip keeps only the stem, so
  // sounds/hit.wav becomes hit.
  if (clip) clip->name = std::filesystem::path(path).stem().string();
  return clip;
}

}  // namespace engine
