// A sound held in memory as floating-point samples (interleaved when there are two channels).
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // -1..1, interleaved by channel

  int FrameCount() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  float Length() const { return sampleRate > 0 ? static_cast<float>(FrameCount()) / sampleRate : 0.0f; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
