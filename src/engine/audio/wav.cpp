// WAV reader.
#include "engine/audio/wav.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine {

namespace {
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}
}  // namespace

AudioClipPtr LoadWav(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return Fail(error, "cannot open " + path), nullptr;
  // Music runs to tens of megabytes: read it in one go rather than byte by byte.
  const std::streamoff size = in.tellg();
  if (size < 0) return Fail(error, "cannot read " + path), nullptr;
  std::vector<unsigned char> data(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(data.data()), size)) return Fail(error, "cannot read " + path), nullptr;
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0)
    return Fail(error, path + " is not a WAV file"), nullptr;
  int channels = 0, rate = 0, bits = 0, format = 0;
  const unsigned char* samples = nullptr;
  size_t sampleBytes = 0;
  for (size_t at = 12; at + 8 <= data.size();) {
    uint32_t size = U32(&data[at + 4]);
    size_t body = at + 8;
    if (size > data.size() - body) size = static_cast<uint32_t>(data.size() - body);
    if (std::memcmp(&data[at], "fmt ", 4) == 0 && size >= 16) {
      format = U16(&data[body]);
      channels = U16(&data[body + 2]);
      rate = static_cast<int>(U32(&data[body + 4]));
      bits = U16(&data[body + 14]);
    } else if (std::memcmp(&data[at], "data", 4) == 0) {
      samples = &data[body];
      sampleBytes = size;
    }
    at = body + size + (size & 1);
  }
  bool pcm16 = format == 1 && bits == 16, float32 = format == 3 && bits == 32;
  if (!samples || (channels != 1 && channels != 2) || rate <= 0 || (!pcm16 && !float32))
    return Fail(error, path + ": only 16-bit or float, mono or stereo WAV files are read"), nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::filesystem::path(path).stem().string();
  clip->sampleRate = rate;
  clip->channels = channels;
  size_t width = pcm16 ? 2 : 4;
  size_t n = sampleBytes / width;
  clip->samples.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char* p = samples + i * width;
    if (pcm16) {
      clip->samples[i] = static_cast<int16_t>(U16(p)) / 32768.0f;
    } else {
      uint32_t u = U32(p);
      float f;
      std::memcpy(&f, &u, 4);
      clip->samples[i] = f;
    }
  }
  return clip;
}

}  // namespace engine
