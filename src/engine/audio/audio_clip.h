// A sound: either held in memory as 16-bit samples (interleaved when there are two channels), or
// kept in its file, known by its format and length from the file's header, with the samples read
// by the platform's mixer only when it plays (and streamed as it plays, for music).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved by channel; empty for a clip kept in its file

  std::string path;         // the file the samples are in, for a clip kept in its file
  bool streamed = false;    // decoded from the file as it plays, never held whole (music)
  std::int64_t frames = 0;  // the file's length in frames, as its header gives it

  std::int64_t FrameCount() const {
    if (samples.empty()) return frames;
    return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
  }
  float Length() const { return sampleRate > 0 ? static_cast<float>(FrameCount()) / sampleRate : 0.0f; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// -1..1 to a sample; louder values are clipped and anything not a number is silence.
inline std::int16_t SampleFromFloat(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

inline float SampleToFloat(std::int16_t s) { return static_cast<float>(s) / 32768.0f; }

inline std::vector<std::int16_t> SamplesFromFloats(const std::vector<float>& v) {
  std::vector<std::int16_t> out(v.size());
  std::transform(v.begin(), v.end(), out.begin(), SampleFromFloat);
  return out;
}

}  // namespace engine
