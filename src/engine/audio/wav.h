// Reading WAV files (16-bit integer or 32-bit float PCM, mono or stereo) into audio clips.
#pragma once
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

// nullptr, with `error` filled, when the file cannot be read or is not a WAV file we understand.
// The clip is named after the file.
AudioClipPtr LoadWav(const std::string& path, std::string* error = nullptr);

// The same from the file's bytes. A data chunk that runs past the end of the file is cut to what
// is there, and to whole frames.
AudioClipPtr ParseWav(std::string_view bytes, const std::string& name, std::string* error = nullptr);

}  // namespace engine
