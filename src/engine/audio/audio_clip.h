// A sound held in memory as 16-bit samples, interleaved when there are two channels: the form
// sound files and mixers use, and half the memory of floats for minutes of music.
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
  std::vector<std::int16_t> samples;  // interleaved by channel

  int FrameCount() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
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
