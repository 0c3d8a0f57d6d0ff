// Fuzzes the sound file header reader: any bytes give either a refusal with a reason or a clip
// with a sane format and a length, and never a sample read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/audio/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::MemoryBytes bytes(std::string_view(reinterpret_cast<const char*>(data), size));
  engine::SoundFileInfo info = engine::ReadSoundHeader(bytes, "fuzz");
  if (!info.clip) {
    if (info.problem.empty()) __builtin_trap();
    return 0;
  }
  const engine::AudioClip& c = *info.clip;
  if (c.channels < 1 || c.channels > 8 || c.sampleRate <= 0 || c.frames <= 0 || !c.samples.empty()) __builtin_trap();
  if (!c.streamed && static_cast<uint64_t>(c.frames) * static_cast<uint64_t>(c.channels) * 2 > size) __builtin_trap();
  return 0;
}
