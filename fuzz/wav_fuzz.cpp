// Fuzzes the WAV reader: any bytes either give a clear refusal or a clip of whole frames that is
// no bigger than the bytes could hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  engine::AudioClipPtr clip = engine::ParseWav(bytes, "fuzz", &error);
  if (!clip) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (clip->channels != 1 && clip->channels != 2) __builtin_trap();
  if (clip->sampleRate <= 0) __builtin_trap();
  if (clip->samples.size() % static_cast<size_t>(clip->channels) != 0) __builtin_trap();
  if (clip->samples.size() * 2 > size) __builtin_trap();
  return 0;
}
