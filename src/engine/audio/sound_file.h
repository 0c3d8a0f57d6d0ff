// Opening sound files without reading their samples: WAV files (the short effects) and Ogg Vorbis
// files (the music, streamed as it plays) are known by their headers alone, which give the format
// and the length and show a file that was cut short. The platform's mixer reads the samples, and
// only when the sound is played, so a run without sound holds none of them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

// Reads a file, or bytes in memory, piece by piece.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Up to `n` bytes from `offset`; fewer at the end, none past it.
  virtual std::string Read(std::uint64_t offset, std::size_t n) const = 0;
};

class MemoryBytes : public ByteSource {
 public:
  explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::string Read(std::uint64_t offset, std::size_t n) const override;

 private:
  std::string_view bytes_;
};

struct SoundFileInfo {
  AudioClipPtr clip;     // null when the file cannot be played
  std::string problem;   // why it cannot, or what is wrong with a clip that still plays
};

// The clip a sound file's header describes, named `name`, with no samples read. A file cut short
// still gives a clip, of what is there, with the problem said.
SoundFileInfo ReadSoundHeader(const ByteSource& bytes, const std::string& name);

// The same for a file, which must be a regular file: a directory or a pipe is refused without
// waiting on it. The clip is named after the file and keeps its path.
SoundFileInfo OpenSoundFile(const std::string& path);

// Opens a regular file for reading, or gives nullptr with `error` set; never blocks on a pipe.
std::FILE* OpenRegularFile(const std::string& path, std::string* error);

}  // namespace engine
