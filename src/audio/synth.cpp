// Names, caching and WAV export for the synthesised game sounds.
#include "audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <mutex>
#include <utility>

#include "audio/synth_sounds.h"

namespace game {
namespace {

// Turns a GameSound value into a name, a file name or a finished clip, and writes clips out as
// WAV. SynthesizeSound looks in a cache behind a lock and calls RenderSound for an empty slot;
// RenderSound picks the renderer by a switch and adds the rate and channel count. For a value
// outside the known range RenderSound gives an empty clip and SynthesizeSound gives null. WriteWav
// depends on none of this and checks the clip it is handed before it opens the file.
constexpr std::size_t kSoundCount = kAllGameSounds.size();

// Relies on the enumerators running from 0 without gaps: with ten sounds, 0 to 9 pass and 10
// fails. A sound added to the enum but not to kAllGameSounds would count as unknown.
bool IsKnown(GameSound sound) {
  const int i = static_cast<int>(sound);
  return i >= 0 && i < static_cast<int>(kSoundCount);
}

std::vector<float> RenderSamples(GameSound sound) {
  switch (sound) {
    case GameSound::ButtonClick: return synth::RenderButtonClick();
    case GameSound::ToolClick: return synth::RenderToolClick();
    case GameSound::TaskCompleted: return synth::RenderTaskCompleted();
    case GameSound::Error: return synth::RenderError();
    case GameSound::TimeCountdown: return synth::RenderTimeCountdown();
    case GameSound::PopUp: return synth::RenderPopUp();
    case GameSound::LevelCleared: return synth::RenderLevelCleared();
    case GameSound::LevelFailed: return synth::RenderLevelFailed();
    case GameSound::MenuMusic: return synth::RenderMenuMusic();
    case GameSound::GameplayMusic: return synth::RenderGameplayMusic();
  }
  // Reached only by a value that matches no enumerator. With no default case above, a compiler
  // that checks enum switches can point out a forgotten sound.
  return {};
}

void PutU16(std::ofstream& out, std::uint16_t v) {
  // Low byte first, whatever the host's own order: 44100 is 0xAC44 and goes out as 44 AC.
  const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  out.write(bytes, 2);
}

void PutU32(std::ofstream& out, std::uint32_t v) {
  const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
                         static_cast<char>(v >> 24)};
  out.write(bytes, 4);
}

}  // namespace

std::string_view SoundName(GameSound sound) {
  switch (sound) {
    case GameSound::ButtonClick: return "buttonClick";
    case GameSound::ToolClick: return "toolClick";
    case GameSound::TaskCompleted: return "taskCompleted";
    case GameSound::Error: return "error";
    case GameSound::TimeCountdown: return "timeCountdown";
    case GameSound::PopUp: return "popup";
    case GameSound::LevelCleared: return "levelCleared";
    case GameSound::LevelFailed: return "levelFailed";
    case GameSound::MenuMusic: return "menuMusic";
    case GameSound::GameplayMusic: return "gameplayMusic";
  }
  return {};
}

std::string SoundFileName(GameSound sound) { return std::string(SoundName(sound)) + (IsMusic(sound) ? ".ogg" : ".wav"); }

bool IsMusic(GameSound sound) { return sound == GameSound::MenuMusic || sound == GameSound::GameplayMusic; }

engine::AudioClip RenderSound(GameSound sound) {
  engine::AudioClip clip;
  if (!IsKnown(sound)) return clip;
  clip.name = std::string(SoundName(sound));
  clip.sampleRate = synth::kSampleRate;
  // With two channels the flat sample vector is read as left and right in turn, so the music
  // renderers have to return interleaved frames.
  clip.channels = IsMusic(sound) ? 2 : 1;
  clip.samples = engine::SamplesFromFloats(RenderSamples(sound));
  return clip;
}

engine::AudioClipPtr SynthesizeSound(GameSound sound) {
  if (!IsKnown(sound)) return nullptr;
  static std::mutex mutex;
  static std::array<engine::AudioClipPtr, kSoundCount> cache;
  // Rendering under the lock keeps two first callers from rendering the same music twice.
  const std::lock_guard<std::mutex> lock(mutex);
  // The enum value serves as the index, which the IsKnown test above keeps inside the array.
  engine::AudioClipPtr& slot = cache[static_cast<std::size_t>(sound)];
  if (!slot) slot = std::make_shared<const engine::AudioClip>(RenderSound(sound));
  return slot;
}

bool WriteWav(const engine::AudioClip& clip, const std::string& path) {
  constexpr std::uint32_t kBytesPerSample = 2;
  // The bytes between the RIFF size field and the samples: 4 for WAVE, 24 for the format chunk
  // with its header, 8 for the data chunk's header.
  constexpr std::uint32_t kHeaderBytes = 36;
  if (clip.channels <= 0 || clip.channels > std::numeric_limits<std::uint16_t>::max() || clip.sampleRate <= 0) return false;
  const auto channels = static_cast<std::uint32_t>(clip.channels);
  if (clip.samples.size() % channels != 0) return false;
  // The RIFF size, 36 plus the data bytes, has to fit in 32 bits, so at most 2147483629 samples
  // pass.
  if (clip.samples.size() > (std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) / kBytesPerSample) return false;
  const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
  // Tested by division because the product itself could wrap. It is the byte rate written below.
  if (rate > std::numeric_limits<std::uint32_t>::max() / (channels * kBytesPerSample)) return false;
  const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size()) * kBytesPerSample;

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write("RIFF", 4);
  PutU32(out, kHeaderBytes + dataBytes);
  out.write("WAVEfmt ", 8);
  PutU32(out, 16);  // size of the PCM format block
  PutU16(out, 1);   // PCM
  PutU16(out, static_cast<std::uint16_t>(channels));
  PutU32(out, rate);
  // Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100.
  PutU32(out, rate * channels * kBytesPerSample);
  PutU16(out, static_cast<std::uint16_t>(channels * kBytesPerSample));
  PutU16(out, 16);
  out.write("data", 4);
  PutU32(out, dataBytes);
  // Little-endian 16-bit, written in blocks: music runs to millions of samples.
  std::vector<char> block;
  constexpr std::size_t kBlockSamples = 1 << 16;
  for (std::size_t from = 0; from < clip.samples.size(); from += kBlockSamples) {
    // The last block may be short: 150000 samples go out as 65536, 65536 and 18928.
    const std::size_t count = std::min(kBlockSamples, clip.samples.size() - from);
    block.resize(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
      // Made unsigned so that the shift below brings in zeros: -2 becomes 0xFFFE and is stored as
      // FE FF.
      const auto v = static_cast<std::uint16_t>(clip.samples[from + i]);
      block[2 * i] = static_cast<char>(v & 0xFF);
      block[2 * i + 1] = static_cast<char>(v >> 8);
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  // Flushed before the stream is tested, so a failure to write buffered bytes still shows in the
  // result.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace game
