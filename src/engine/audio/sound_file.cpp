// Sound file headers: the WAV chunk walk and the first and last pages of an Ogg Vorbis stream.
#include "engine/audio/sound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace engine {

namespace {

// Reads just enough of a sound file to learn its format and length, without loading the samples.
// The first bytes choose the WAV or the Ogg reader, and both work through ByteSource, so open
// files and memory share the same parsing. A result without a clip is a failure, while a clip
// together with a problem text means the file is usable but damaged. The little-endian helpers
// don't check bounds, so their callers first make sure that the bytes are there.
std::uint32_t U32(const std::string& b, std::size_t at) {
  auto p = reinterpret_cast<const unsigned char*>(b.data() + at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  auto p = reinterpret_cast<const unsigned char*>(b.data() + at);
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint64_t U64(const std::string& b, std::size_t at) { return U32(b, at) | (static_cast<std::uint64_t>(U32(b, at + 4)) << 32); }

SoundFileInfo Fail(std::string problem) { return {nullptr, std::move(problem)}; }

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

// ---- WAV ----

// The walk gives up after this many chunks: a real file has three or four.
constexpr int kMaxWavChunks = 64;

SoundFileInfo ReadWav(const ByteSource& src, const std::string& name) {
  const std::uint64_t total = src.Size();
  int channels = 0, rate = 0, bits = 0, format = 0;
  bool haveFmt = false, haveData = false;
  std::uint64_t declared = 0, present = 0;
  // The chunks start after the 12 bytes that hold RIFF, the file size and WAVE.
  std::uint64_t at = 12;
  for (int n = 0; n < kMaxWavChunks && at + 8 <= total && !(haveFmt && haveData); ++n) {
    const std::string head = src.Read(at, 8);
    if (head.size() < 8) break;
    const std::uint64_t size = U32(head, 4), body = at + 8;
    // A format chunk under 16 bytes is passed over like an unknown chunk, so the file then fails
    // as having no format.
    if (head.compare(0, 4, "fmt ") == 0 && size >= 16) {
      const std::string f = src.Read(body, 16);
      if (f.size() < 16) break;
      format = U16(f, 0);
      channels = U16(f, 2);
      rate = static_cast<int>(U32(f, 4));
      bits = U16(f, 14);
      haveFmt = true;
    } else if (head.compare(0, 4, "data") == 0) {
      declared = size;
      // The loop condition guarantees that body is within the file, so the subtraction can't wrap.
      // Only bytes really there are counted, whatever the header claims.
      present = std::min(size, total - body);
      haveData = true;
    }
    // Chunks are padded to an even length: one at 12 with size 5 has its body at 20 and is
    // followed by the next at 26. The 64-bit sum can't overflow from a huge 32-bit size.
    at = body + size + (size & 1);
  }
  const bool pcm16 = format == 1 && bits == 16, float32 = format == 3 && bits == 32;
  if (!haveFmt || !haveData) return Fail(name + " has no " + (haveFmt ? "samples" : "format") + " chunk");
  if ((channels != 1 && channels != 2) || rate <= 0 || (!pcm16 && !float32))
    return Fail(name + ": only 16-bit or float, mono or stereo WAV files are played");
  // The checks above leave 2 to 8 bytes per frame, so the divisions below are never by zero. A
  // partial last frame is dropped: 10 bytes of 16-bit stereo make 2 frames.
  const std::uint64_t frameBytes = static_cast<std::uint64_t>(bits / 8 * channels);
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = rate;
  clip->channels = channels;
  clip->frames = static_cast<std::int64_t>(present / frameBytes);
  if (clip->frames == 0) return Fail(name + " has no samples");
  SoundFileInfo info{clip, {}};
  if (present < declared) {
    info.problem = name + " is cut short: " + Seconds(static_cast<double>(clip->frames) / rate) + " of " +
                   Seconds(static_cast<double>(declared / frameBytes) / rate) + " seconds are there";
  }
  return info;
}

// ---- Ogg Vorbis ----

constexpr std::size_t kPageHeader = 27;
// The largest page has 255 segments of 255 bytes each: 27 + 255 + 65025 = 65307 bytes.
constexpr std::size_t kMaxPage = kPageHeader + 255 + 255 * 255;
constexpr unsigned kFirstPage = 2, kLastPage = 4;
// In Ogg, a granule position with all bits set marks a page on which no packet ends, so it says
// nothing about the length.
constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};

// Ogg's checksum runs from the high bit down, starts at zero and isn't inverted at the end, so the
// usual zlib CRC-32 gives other values and can't replace it.
std::uint32_t OggCrc(const std::string& page) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    // The checksum field itself counts as zeros.
    const unsigned char c = i >= 22 && i < 26 ? 0 : static_cast<unsigned char>(page[i]);
    crc = (crc << 8) ^ table[((crc >> 24) & 0xFF) ^ c];
  }
  return crc;
}

struct Page {
  unsigned flags = 0;
  std::uint64_t granule = 0;
  std::uint32_t serial = 0;
  std::size_t length = 0;  // header, segment table and body
  std::string bytes;
};

// The page that starts at `at` in `b`, if it is whole and its checksum holds.
bool PageAt(const std::string& b, std::size_t at, Page& page) {
  if (at + kPageHeader > b.size() || b.compare(at, 4, "OggS") != 0 || b[at + 4] != 0) return false;
  const std::size_t segments = static_cast<unsigned char>(b[at + 26]);
  if (at + kPageHeader + segments > b.size()) return false;
  std::size_t body = 0;
  // The segment table gives the body size: entries of 255, 255 and 40 make 550 bytes.
  for (std::size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(b[at + kPageHeader + i]);
  page.length = kPageHeader + segments + body;
  if (at + page.length > b.size()) return false;
  page.bytes = b.substr(at, page.length);
  // By now length and bytes are already overwritten, so a caller may use the page only when true
  // is returned.
  if (OggCrc(page.bytes) != U32(page.bytes, 22)) return false;
  page.flags = static_cast<unsigned char>(b[at + 5]);
  page.granule = U64(b, at + 6);
  page.serial = U32(b, at + 14);
  return true;
}

// Takes the format from the first page and the length from the end of the file. Damage in between
// goes unnoticed, as those pages aren't read.
SoundFileInfo ReadOgg(const ByteSource& src, const std::string& name) {
  const std::uint64_t total = src.Size();
  Page first;
  if (!PageAt(src.Read(0, kMaxPage), 0, first) || !(first.flags & kFirstPage))
    return Fail(name + " is not a whole Ogg file (its first page is damaged)");
  // The first packet, alone on the first page, is the Vorbis identification header.
  const std::size_t segments = static_cast<unsigned char>(first.bytes[26]);
  const std::size_t packet = kPageHeader + segments;
  // The identification packet is 30 bytes long; checking that here keeps the channel and rate
  // reads below inside the page.
  if (first.length < packet + 30 || first.bytes.compare(packet, 7, "\x01vorbis") != 0 || U32(first.bytes, packet + 7) != 0)
    return Fail(name + " is an Ogg file but not Vorbis audio");
  const int channels = static_cast<unsigned char>(first.bytes[packet + 11]);
  const auto rate = U32(first.bytes, packet + 12);
  if (channels < 1 || channels > 8 || rate == 0 || rate > 192000) return Fail(name + " has a Vorbis header that makes no sense");

  // The last whole page of the stream holds its length; a stream that does not end on its last
  // page, or bytes after it, mean the file was cut or damaged at the end.
  const std::uint64_t tailFrom = total > 2 * kMaxPage ? total - 2 * kMaxPage : 0;
  const std::string tail = src.Read(tailFrom, static_cast<std::size_t>(total - tailFrom));
  bool haveLast = false, ended = false, endsFile = false;
  std::uint64_t frames = 0;
  // Searches backwards from the last place where a header fits. The test comes before the
  // decrement, so offset 0 is tried too and the unsigned counter doesn't wrap inside the loop.
  for (std::size_t at = tail.size() >= kPageHeader ? tail.size() - kPageHeader + 1 : 0; at-- > 0;) {
    Page p;
    // The letters OggS can also turn up inside sound data; the checksum rules those out, and the
    // serial number skips pages of other streams.
    if (tail.compare(at, 4, "OggS") != 0 || !PageAt(tail, at, p) || p.serial != first.serial) continue;
    // The end checks use the last whole page, but the length may have to come from an earlier one
    // if that page has no granule.
    if (!haveLast) {
      haveLast = true;
      ended = (p.flags & kLastPage) != 0;
      endsFile = at + p.length == tail.size();
    }
    if (p.granule != kNoGranule) {
      frames = p.granule;
      break;
    }
  }
  // Zero also covers finding no usable page. The upper limit rejects absurd lengths and keeps the
  // cast to a signed number in range.
  if (frames == 0 || frames > (std::uint64_t{1} << 40)) return Fail(name + " has no whole page of sound");
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = static_cast<int>(rate);
  clip->channels = channels;
  clip->frames = static_cast<std::int64_t>(frames);
  clip->streamed = true;
  SoundFileInfo info{clip, {}};
  if (!ended) info.problem = name + " is cut short: it stops after " + Seconds(static_cast<double>(frames) / rate) + " seconds";
  else if (!endsFile) info.problem = name + " has damaged or stray bytes after its end";
  return info;
}

class FileBytes : public ByteSource {
 public:
  // Borrows the file without closing it. If its size can't be read it counts as empty, so the
  // header check fails.
  explicit FileBytes(std::FILE* f) : f_(f) {
    struct stat st {};
    size_ = fstat(fileno(f), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  }
  std::uint64_t Size() const override { return size_; }
  std::string Read(std::uint64_t offset, std::size_t n) const override {
    if (offset >= size_) return {};
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
    std::string out(n, '\0');
    // Reads at an offset without moving the file position. A short or failed read returns fewer
    // bytes than asked, which is why callers check the size.
    ssize_t got = pread(fileno(f_), out.data(), n, static_cast<off_t>(offset));
    out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return out;
  }

 private:
  std::FILE* f_;
  std::uint64_t size_ = 0;
};

}  // namespace

std::string MemoryBytes::Read(std::uint64_t offset, std::size_t n) const {
  if (offset >= bytes_.size()) return {};
  return std::string(bytes_.substr(static_cast<std::size_t>(offset), n));
}

SoundFileInfo ReadSoundHeader(const ByteSource& bytes, const std::string& name) {
  const std::string magic = bytes.Read(0, 12);
  if (magic.size() >= 4 && magic.compare(0, 4, "OggS") == 0) return ReadOgg(bytes, name);
  if (magic.size() == 12 && magic.compare(0, 4, "RIFF") == 0 && magic.compare(8, 4, "WAVE") == 0) return ReadWav(bytes, name);
  return Fail(name + " is neither a WAV nor an Ogg Vorbis file");
}

// The caller owns the returned file and must close it; on null, the reason is in error if one was
// passed.
std::FILE* OpenRegularFile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::FILE* {
    if (error) *error = why;
    return nullptr;
  };
  // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail("cannot open " + path + ": " + std::strerror(errno));
  struct stat st {};
  // Checks the open descriptor, not the path, so the file examined is the very one that will be
  // read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail(path + " is not a regular file");
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "rb");
  // On success the stream owns the descriptor, but a failed fdopen leaves it open, so it is closed
  // here.
  if (!f) {
    close(fd);
    return fail("cannot read " + path);
  }
  return f;
}

SoundFileInfo OpenSoundFile(const std::string& path) {
  std::string error;
  // The file closes on return; the clip keeps only the path for reading the samples later.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(OpenRegularFile(path, &error), &std::fclose);
  if (!f) return Fail(error);
  SoundFileInfo info = ReadSoundHeader(FileBytes(f.get()), path);
  if (info.clip) {
    // Casting const away is allowed because the readers created the clip as a non-const object,
    // and nobody else holds it yet.
    auto clip = std::const_pointer_cast<AudioClip>(info.clip);
    // Problem texts were already built with the full path; the clip gets the short name, so
    // sounds/door.wav becomes door.
    clip->name = std::filesystem::path(path).stem().string();
    clip->path = path;
  }
  return info;
}

}  // namespace engine
