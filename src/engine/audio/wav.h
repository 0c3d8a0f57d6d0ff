// Reading WAV files (16-bit integer or 32-bit float PCM, mono or stereo) into audio clips.
#pragma once
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

// nullptr, with `error` filled, when the file cannot be read or is not a WAV file we understand.
AudioClipPtr LoadWav(const std::string& path, std::string* error = nullptr);

}  // namespace engine
