// Reading WAV files: the two sample formats the game's sounds come in, files cut short, chunks
// to skip, and files that are refused with a reason.
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Builds WAV files byte by byte in strings and feeds them to ParseWav. Put16 and Put32 write the
// numbers, PutChunk and Fmt make the parts, and Wav joins them behind a RIFF header, so a test can
// bend one field and leave the rest well formed. A refusal is a null clip plus an error text that
// holds the name passed in. The last test takes SampleFromFloat alone, with the same rounding and
// limits that the float file shows.
void Put16(std::string& b, std::uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}

// Lowest byte first: 0x01020304 goes out as 04 03 02 01.
void Put32(std::string& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The size field takes declared whatever the body's real length, so a test can make a chunk
// misstate its size. No pad byte is added; a caller with an odd body appends it. id must hold at
// least four characters.
void PutChunk(std::string& b, const char* id, const std::string& body, std::uint32_t declared) {
  b.append(id, 4);
  Put32(b, declared);
  b += body;
}

// Makes the 16-byte body of a format chunk. Bytes per second and per frame are derived: two
// channels of 16 bits at 22050 give 88200 and 4.
std::string Fmt(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  std::string f;
  Put16(f, format);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * channels * bits / 8);
  Put16(f, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(f, bits);
  return f;
}

// A whole file; `extra` goes between the format and the data chunks.
std::string Wav(const std::string& fmt, const std::string& data, const std::string& extra = {}, long declaredData = -1) {
  // "WAVE" belongs to the body because the RIFF size counts everything after its own field.
  std::string body = "WAVE";
  PutChunk(body, "fmt ", fmt, static_cast<std::uint32_t>(fmt.size()));
  body += extra;
  // A negative declaredData means the real size of the data.
  PutChunk(body, "data", data, declaredData < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(declaredData));
  std::string file = "RIFF";
  Put32(file, static_cast<std::uint32_t>(body.size()));
  return file + body;
}

TEST(WavTest, SixteenBitStereoReadsAsIs) {
  std::string data;
  // The cast keeps the bit pattern, so -32768 is written as 0x8000.
  for (std::int16_t s : {0, 32767, -32768, 1234}) Put16(data, static_cast<std::uint16_t>(s));
  const AudioClipPtr clip = ParseWav(Wav(Fmt(1, 2, 22050, 16), data), "probe");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "probe");
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->sampleRate, 22050);
  EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{0, 32767, -32768, 1234}));
  EXPECT_EQ(clip->FrameCount(), 2);
}

TEST(WavTest, FloatSamplesAreConvertedClippedAndCleaned) {
  std::string data;
  for (float f : {0.5f, -1.0f, 3.0f, std::numeric_limits<float>::quiet_NaN()}) {
    // memcpy takes the float's bits as they are.
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    Put32(data, u);
  }
  const AudioClipPtr clip = ParseWav(Wav(Fmt(3, 1, 44100, 32), data), "f");
  ASSERT_NE(clip, nullptr);
  // 0.5 × 32767 is 16383.5 and rounds to 16384; 3.0 is clipped and NaN becomes silence. The scale
  // is 32767 both ways, so -1 does not reach -32768.
  EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{16384, -32767, 32767, 0}));
}

TEST(WavTest, SkipsOtherChunksWithTheirPaddingAndCutsAShortDataChunkToWholeFrames) {
  std::string extra;
  PutChunk(extra, "LIST", "abc", 3);  // odd size: one pad byte follows
  extra += '\0';
  std::string data;
  for (std::int16_t s : {7, 8, 9}) Put16(data, static_cast<std::uint16_t>(s));
  // The data chunk says it is far longer than the file: what is there is kept, in whole frames.
  const AudioClipPtr clip = ParseWav(Wav(Fmt(1, 2, 44100, 16), data, extra, 1 << 20), "cut");
  ASSERT_NE(clip, nullptr);
  // Three samples in two channels are one and a half frames, so the lone 9 is dropped.
  EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{7, 8}));
}

TEST(WavTest, RefusesWhatItCannotPlayWithAReason) {
  // Four zero bytes are two whole 16-bit mono samples, so the data gives no reason for a refusal.
  const std::string two(4, '\0');
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Cutting at 36 bytes keeps 12 of RIFF header and 24 of format chunk, so the last case ends
  // right before the data chunk.
  const Case cases[] = {
      {"empty", ""},
      {"not RIFF", "RIFX" + Wav(Fmt(1, 1, 44100, 16), two).substr(4)},
      {"8-bit", Wav(Fmt(1, 1, 44100, 8), two)},
      {"three channels", Wav(Fmt(1, 3, 44100, 16), std::string(6, '\0'))},
      {"no rate", Wav(Fmt(1, 1, 0, 16), two)},
      {"no data chunk", Wav(Fmt(1, 1, 44100, 16), two).substr(0, 36)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ParseWav(c.bytes, "bad.wav", &error), nullptr) << c.what;
    EXPECT_NE(error.find("bad.wav"), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  EXPECT_EQ(LoadWav(::testing::TempDir() + "no_such_sound.wav", &error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(WavTest, FloatToSampleConversion) {
  struct Case {
    float in;
    std::int16_t out;
  };
  // Infinity is not clipped as 1.5 is: it gives 0, like NaN.
  const Case cases[] = {{0.0f, 0},         {1.0f, 32767},  {-1.0f, -32767}, {0.5f, 16384},
                        {1.5f, 32767},     {-7.0f, -32767}, {std::numeric_limits<float>::infinity(), 0},
                        {std::nanf(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(SampleFromFloat(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace engine
