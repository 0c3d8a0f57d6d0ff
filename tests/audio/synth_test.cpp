// Checks that every synthesised sound is fit to ship: audible, unclipped, centred, of its
// intended length, told apart from the others, seamless where it loops, the same every render.
#include "audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/wav.h"

namespace game {
namespace {

// Renders the sounds and measures their samples, so no reference recording is needed. The table
// gives each sound's name and range of lengths, and the parameterised tests run once for each row.
// Helpers reduce a channel to single figures, with which later tests compare the effects and
// examine the seam of the music. SynthesizeSound hands out a shared clip, while RenderSound makes
// the samples anew, so one can be held against the other. The last tests write clips as WAV files
// and check the bytes.
struct Expectation {
  GameSound sound;
  const char* name;
  float minSeconds;
  float maxSeconds;
};

// The rows must follow the order of kAllGameSounds, since TableCoversEverySound compares the two
// by index. A new sound needs its row at the same position.
constexpr Expectation kExpectations[] = {
    {GameSound::ButtonClick, "buttonClick", 0.03f, 0.12f},
    {GameSound::ToolClick, "toolClick", 0.08f, 0.25f},
    {GameSound::TaskCompleted, "taskCompleted", 0.4f, 0.7f},
    {GameSound::Error, "error", 0.2f, 0.4f},
    {GameSound::TimeCountdown, "timeCountdown", 0.8f, 0.95f},  // must end before the next second's tick
    {GameSound::PopUp, "popup", 0.2f, 0.4f},
    {GameSound::LevelCleared, "levelCleared", 1.2f, 1.8f},
    {GameSound::LevelFailed, "levelFailed", 1.2f, 1.8f},
    // Heard for an hour at a time (the game music plays through menus and rooms alike): a loop
    // much shorter than this comes round too often.
    {GameSound::MenuMusic, "menuMusic", 90.0f, 180.0f},
    {GameSound::GameplayMusic, "gameplayMusic", 150.0f, 240.0f},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Expectation. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Expectation& e, std::ostream* os) { *os << e.name; }

// A peak of 0.9 is about 0.9 dB below full scale.
constexpr float kMaxPeak = 0.9f;
constexpr double kMaxMean = 0.005;
constexpr double kMinLoudestRms = 0.05;  // over the loudest 50 ms

std::vector<float> Channel(const engine::AudioClip& clip, int channel) {
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(clip.FrameCount()));
  // Samples are interleaved: channel 1 of a stereo clip is samples 1, 3, 5 and so on.
  for (std::size_t i = static_cast<std::size_t>(channel); i < clip.samples.size(); i += static_cast<std::size_t>(clip.channels)) {
    out.push_back(engine::SampleToFloat(clip.samples[i]));
  }
  return out;
}

double Mean(const std::vector<float>& x) {
  double sum = 0.0;
  for (float s : x) sum += s;
  return sum / static_cast<double>(x.size());
}

// There is no bounds check: from + count must not exceed the size of x, and count must not be 0.
double Rms(const std::vector<float>& x, std::size_t from, std::size_t count) {
  double sum = 0.0;
  for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(count));
}

double LoudestWindowRms(const std::vector<float>& x, std::size_t window) {
  window = std::min(window, x.size());
  double best = 0.0;
  // Windows overlap by three quarters, so a short burst is not split between two of them: 2205
  // samples move on by 551. The minimum of 1 keeps the loop advancing when the window is under
  // four samples.
  const std::size_t step = std::max<std::size_t>(1, window / 4);
  for (std::size_t from = 0; from + window <= x.size(); from += step) best = std::max(best, Rms(x, from, window));
  return best;
}

// The RMS frequency of the signal, judged from how steeply it moves: a single number for how
// bright or dull a sound is.
double BrightnessHz(const std::vector<float>& x, int sampleRate) {
  double slope = 0.0, level = 0.0;
  for (std::size_t i = 1; i < x.size(); ++i) {
    const double d = static_cast<double>(x[i]) - x[i - 1];
    slope += d * d;
    level += static_cast<double>(x[i]) * x[i];
  }
  // For a sine well below the sample rate, the RMS step over the RMS level is close to 2 pi f /
  // sampleRate, which this turns back into f. A 1000 Hz tone at 44100 has a ratio of about 0.1424
  // and comes out near 999 Hz. Loudness cancels out, as both sums grow with its square.
  return sampleRate / (2.0 * 3.14159265358979) * std::sqrt(slope / level);
}

class SynthSoundTest : public ::testing::TestWithParam<Expectation> {};

TEST_P(SynthSoundTest, IsAudibleUnclippedCentredAndOfItsIntendedLength) {
  const Expectation& e = GetParam();
  const engine::AudioClipPtr clip = SynthesizeSound(e.sound);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, e.name);
  EXPECT_EQ(SoundName(e.sound), e.name);
  EXPECT_EQ(clip->sampleRate, 44100);
  ASSERT_EQ(clip->channels, IsMusic(e.sound) ? 2 : 1);
  // This stops the test instead of only marking it, because the code below divides by the sample
  // count and reads the first and last sample.
  ASSERT_GT(clip->FrameCount(), 0);
  ASSERT_EQ(clip->samples.size() % static_cast<std::size_t>(clip->channels), 0u);
  EXPECT_GE(clip->Length(), e.minSeconds);
  EXPECT_LE(clip->Length(), e.maxSeconds);

  for (int ch = 0; ch < clip->channels; ++ch) {
    SCOPED_TRACE("channel " + std::to_string(ch));
    const std::vector<float> x = Channel(*clip, ch);
    float peak = 0.0f;
    for (float s : x) {
      // std::max keeps the old peak when the new value is NaN, so without this check a NaN would
      // slip past the peak limit.
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, kMaxPeak);
    EXPECT_LT(std::fabs(Mean(x)), kMaxMean);
    // The loudest twentieth of a second, 2205 samples, is judged here, because a long decay would
    // pull down the average of a whole effect.
    EXPECT_GT(LoudestWindowRms(x, static_cast<std::size_t>(clip->sampleRate / 20)), kMinLoudestRms);
    if (IsMusic(e.sound)) {
      EXPECT_GT(Rms(x, 0, x.size()), kMinLoudestRms) << "the music should carry on, not sit mostly silent";
    } else {
      // A one-shot that starts or stops away from zero clicks.
      EXPECT_LT(std::fabs(x.front()), 1e-3f);
      EXPECT_LT(std::fabs(x.back()), 1e-3f);
    }
  }
}

TEST_P(SynthSoundTest, IsCachedAndRendersTheSameSamplesEveryTime) {
  const GameSound sound = GetParam().sound;
  const engine::AudioClipPtr first = SynthesizeSound(sound);
  ASSERT_NE(first, nullptr);
  // Comparing pointers shows that the clip itself is shared; the next line compares the contents
  // with a fresh render, so any randomness in a sound has to repeat exactly.
  EXPECT_EQ(SynthesizeSound(sound), first);
  EXPECT_TRUE(RenderSound(sound).samples == first->samples);
}

// The suffix becomes part of the test name, where GoogleTest takes only letters, digits and
// underscores and no duplicates. The names in the table have to keep to that.
INSTANTIATE_TEST_SUITE_P(AllSounds, SynthSoundTest, ::testing::ValuesIn(kExpectations),
                         [](const ::testing::TestParamInfo<Expectation>& info) { return std::string(info.param.name); });

TEST(SynthTest, ThreadsAskingAtOnceShareOneClip) {
  constexpr int kThreads = 4;
  std::vector<engine::AudioClipPtr> got(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // The vector has its full size beforehand and each thread writes its own slot, so no lock is
    // needed. The index is captured by value because the loop goes on changing it.
    threads.emplace_back([&got, i] { got[static_cast<std::size_t>(i)] = SynthesizeSound(GameSound::LevelFailed); });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_NE(got[0], nullptr);
  for (const engine::AudioClipPtr& clip : got) EXPECT_EQ(clip, got[0]);
}

TEST(SynthTest, TableCoversEverySound) {
  // The sizes must agree before the loop, which indexes the table by the length of the other list.
  ASSERT_EQ(std::size(kExpectations), kAllGameSounds.size());
  for (std::size_t i = 0; i < kAllGameSounds.size(); ++i) EXPECT_EQ(kExpectations[i].sound, kAllGameSounds[i]);
}

TEST(SynthTest, EffectsDifferInLengthOrBrightness) {
  // Each pair of effects must differ by a quarter in length or in brightness, or players
  // could not tell them apart.
  constexpr double kMinRatio = 1.25;
  struct Traits {
    const char* name;
    double seconds;
    double brightness;
  };
  std::vector<Traits> effects;
  for (GameSound s : kAllGameSounds) {
    if (IsMusic(s)) continue;
    const engine::AudioClipPtr clip = SynthesizeSound(s);
    ASSERT_NE(clip, nullptr);
    // The name points into the clip, and the local pointer is gone after this pass, so the list
    // relies on the cache to keep the clip alive.
    effects.push_back({clip->name.c_str(), clip->Length(), BrightnessHz(Channel(*clip, 0), clip->sampleRate)});
  }
  // The larger goes on top, so the order of the pair does not matter and the result is at least 1.
  // Lengths of 0.10 s and 0.12 s give 1.2, too close, so such a pair must differ in brightness.
  auto ratio = [](double a, double b) { return std::max(a, b) / std::min(a, b); };
  for (std::size_t i = 0; i < effects.size(); ++i) {
    for (std::size_t j = i + 1; j < effects.size(); ++j) {
      const Traits& a = effects[i];
      const Traits& b = effects[j];
      EXPECT_TRUE(ratio(a.seconds, b.seconds) >= kMinRatio || ratio(a.brightness, b.brightness) >= kMinRatio)
          << a.name << " (" << a.seconds << " s, " << a.brightness << " Hz) and " << b.name << " (" << b.seconds << " s, "
          << b.brightness << " Hz) are too alike";
    }
  }
}

// The clip's power spectrum: |X(k)|^2 of its samples zero-padded to a power of two at least
// twice as long (so that filtering by weights in frequency hardly wraps round), by an iterative
// radix-2 FFT. Bin k is at k * rate / size Hz.
std::vector<double> PowerSpectrum(const std::vector<float>& x) {
  std::size_t n = 1;
  while (n < 2 * x.size()) n <<= 1;
  std::vector<double> re(n, 0.0), im(n, 0.0);
  for (std::size_t i = 0; i < x.size(); ++i) re[i] = x[i];
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * 3.14159265358979323846 / static_cast<double>(len);
    for (std::size_t i = 0; i < n; i += len) {
      for (std::size_t k = 0; k < len / 2; ++k) {
        const double wr = std::cos(angle * static_cast<double>(k)), wi = std::sin(angle * static_cast<double>(k));
        const std::size_t a = i + k, b = i + k + len / 2;
        const double tr = re[b] * wr - im[b] * wi, ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
    }
  }
  std::vector<double> power(n);
  for (std::size_t k = 0; k < n; ++k) power[k] = re[k] * re[k] + im[k] * im[k];
  return power;
}

// The A-weighting curve (IEC 61672) as a power gain: how loud a frequency sounds against 1 kHz.
double AWeightPower(double hz) {
  const double f2 = hz * hz;
  const double ra = 12194.0 * 12194.0 * f2 * f2 /
                    ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) * (f2 + 12194.0 * 12194.0));
  return ra * ra * std::pow(10.0, 2.0 / 10.0);  // +2.00 dB puts 1 kHz at 0 dB
}

struct Loudness {
  double plainDb;     // RMS over the whole clip, dB of full scale
  double weightedDb;  // the same, A-weighted
  double shareAbove;  // the share of the energy above kSpeakerHz
};
// Where a phone's small speaker begins to play: below it little is heard.
constexpr double kSpeakerHz = 400.0;

// The part of a one-shot that sounds: up to where it falls for good 60 dB below its peak. (The
// countdown's tick is followed by silence, so that it can be restarted every second.)
std::vector<float> SoundingPart(std::vector<float> x) {
  float peak = 0.0f;
  for (float v : x) peak = std::max(peak, std::fabs(v));
  std::size_t end = x.size();
  while (end > 0 && std::fabs(x[end - 1]) < peak * 1e-3f) --end;
  x.resize(end);
  return x;
}

Loudness Measure(const engine::AudioClip& clip) {
  const std::vector<float> x = SoundingPart(Channel(clip, 0));
  const std::vector<double> power = PowerSpectrum(x);
  const std::size_t n = power.size();
  double all = 0.0, weighted = 0.0, above = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const double hz = static_cast<double>(std::min(k, n - k)) * clip.sampleRate / static_cast<double>(n);
    all += power[k];
    weighted += power[k] * AWeightPower(hz);
    if (hz >= kSpeakerHz) above += power[k];
  }
  // Parseval: the sum of squares is the spectrum's sum over its size.
  const double frames = static_cast<double>(x.size()) * static_cast<double>(n);
  return {10.0 * std::log10(all / frames), 10.0 * std::log10(weighted / frames), above / all};
}

TEST(SynthTest, AMeasureOfLoudnessThatHearsAsAnEarDoes) {
  // A second of a 1 kHz sine at amplitude 0.5 is -9.03 dB by RMS and A-weighted alike; at 100 Hz
  // the weighting takes 19.1 dB off, at 4 kHz it adds 1.0. Everything of a 100 Hz tone is below the
  // speaker's range, everything of a 1 kHz one above.
  struct Tone {
    double hz, weightedDb, shareAbove;
  };
  for (Tone t : {Tone{1000, -9.03, 1.0}, Tone{100, -9.03 - 19.1, 0.0}, Tone{4000, -9.03 + 1.0, 1.0}}) {
    engine::AudioClip clip;
    clip.sampleRate = 44100;
    for (int i = 0; i < 44100; ++i)
      clip.samples.push_back(static_cast<std::int16_t>(std::lround(16383.5 * std::sin(2 * 3.14159265358979 * t.hz * i / 44100.0))));
    const Loudness l = Measure(clip);
    EXPECT_NEAR(l.plainDb, -9.03, 0.05) << t.hz;
    EXPECT_NEAR(l.weightedDb, t.weightedDb, 0.15) << t.hz;
    EXPECT_NEAR(l.shareAbove, t.shareAbove, 0.01) << t.hz;
  }
}

TEST(SynthTest, EveryEffectIsAboutEquallyLoudToTheEarAndTheErrorPlaysOnASmallSpeaker) {
  // Levels as an ear hears them (A-weighted), so that no effect stands out or drowns in the mix.
  // The error, heard on every missed drop, sits within 3 dB of the others' level and is never
  // the loudest of them, and most of it lies where a phone's speaker plays.
  std::vector<std::pair<std::string, Loudness>> effects;
  for (GameSound s : kAllGameSounds)
    if (!IsMusic(s)) effects.emplace_back(std::string(SoundName(s)), Measure(RenderSound(s)));
  double sum = 0.0, sumOthers = 0.0, loudestOther = -1000.0;
  for (const auto& [name, l] : effects) {
    std::printf("%-14s RMS %6.1f dB, A-weighted %6.1f dB, %3.0f%% of the energy above %.0f Hz\n", name.c_str(), l.plainDb,
                l.weightedDb, 100.0 * l.shareAbove, kSpeakerHz);
    sum += l.weightedDb;
    if (name == "error") continue;
    sumOthers += l.weightedDb;
    loudestOther = std::max(loudestOther, l.weightedDb);
  }
  const double mean = sum / static_cast<double>(effects.size());
  const double others = sumOthers / static_cast<double>(effects.size() - 1);
  for (const auto& [name, l] : effects) EXPECT_NEAR(l.weightedDb, mean, 4.5) << name << " against the effects' mean";
  const auto error = std::find_if(effects.begin(), effects.end(), [](const auto& e) { return e.first == "error"; });
  ASSERT_NE(error, effects.end());
  EXPECT_NEAR(error->second.weightedDb, others, 3.0) << "error A-weighted against the other effects' mean";
  EXPECT_LE(error->second.weightedDb, loudestOther) << "the error is never the loudest";
  EXPECT_GE(error->second.shareAbove, 0.7) << "of the error's energy above " << kSpeakerHz << " Hz";
}

TEST(SynthTest, MusicLoopsWithoutAJumpOrADipAndStartsNearSilence) {
  for (GameSound s : {GameSound::MenuMusic, GameSound::GameplayMusic}) {
    const engine::AudioClipPtr clip = SynthesizeSound(s);
    ASSERT_NE(clip, nullptr);
    for (int ch = 0; ch < clip->channels; ++ch) {
      SCOPED_TRACE(clip->name + " channel " + std::to_string(ch));
      const std::vector<float> x = Channel(*clip, ch);
      double meanStep = 0.0;
      for (std::size_t i = 1; i < x.size(); ++i) meanStep += std::fabs(x[i] - x[i - 1]);
      meanStep /= static_cast<double>(x.size() - 1);
      // At the loop point the last sample is followed by the first, so their difference is one
      // more step of the waveform. It is measured against the clip's own average step, which suits
      // quiet and loud music alike.
      EXPECT_LE(std::fabs(x.front() - x.back()), 3.0 * meanStep);
      EXPECT_LT(std::fabs(x.front()), 0.01f) << "music started afresh would click";
      // Fading both ends to silence would also remove the jump, but leave a hole every loop.
      const std::size_t halfSecond = static_cast<std::size_t>(clip->sampleRate / 2);
      const double whole = Rms(x, 0, x.size());
      // A quarter of the whole clip's RMS is about 12 dB down: each end may be softer than the
      // rest, but only by that much.
      EXPECT_GT(Rms(x, 0, halfSecond), 0.25 * whole);
      EXPECT_GT(Rms(x, x.size() - halfSecond, halfSecond), 0.25 * whole);
    }
  }
}

TEST(SynthTest, UnknownSoundGivesNothing) {
  const auto unknown = static_cast<GameSound>(99);
  EXPECT_EQ(SynthesizeSound(unknown), nullptr);
  EXPECT_TRUE(SoundName(unknown).empty());
  EXPECT_TRUE(RenderSound(unknown).samples.empty());
}

std::vector<unsigned char> ReadFile(const std::string& path) {
  // A file that cannot be opened reads as empty, which the test of refused clips relies on.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at) {
  // Bytes are promoted to int before shifting, so the top one is made unsigned first: 128 or more
  // shifted by 24 would not fit a signed int. The lowest byte comes first: 34 and 86 give 34 + 86
  // * 256 = 22050.
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::int16_t I16(const std::vector<unsigned char>& b, std::size_t at) {
  // The bytes are joined as an unsigned value and then reinterpreted with a sign: 0x01, 0x80 give
  // 0x8001, which is -32767.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}

TEST(SynthWavTest, WritesA16BitPcmFileThatReadsBack) {
  engine::AudioClip clip;
  clip.name = "probe";
  clip.sampleRate = 22050;
  clip.channels = 2;
  // Three stereo frames with both extremes. -32768 has no positive counterpart, so a symmetric
  // clamp on the way out or back would change it.
  clip.samples = {0, 32767, -32767, 16384, -32768, 12345};
  const std::string path = ::testing::TempDir() + "synth_probe.wav";
  ASSERT_TRUE(WriteWav(clip, path));

  // The file is read both ways and removed before the checks, so a failed assertion below does not
  // leave it behind.
  const std::vector<unsigned char> b = ReadFile(path);
  const engine::AudioClipPtr back = engine::LoadWav(path);
  std::remove(path.c_str());
  ASSERT_NE(back, nullptr) << "the game must be able to load what the build writes";
  // The name comes from the file, without its extension; the clip's own name is not kept.
  EXPECT_EQ(back->name, "synth_probe");
  EXPECT_EQ(back->sampleRate, 22050);
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->samples, clip.samples);
  // A 44-byte header and six samples of two bytes. The test stops here on a wrong size, because
  // the checks below read at fixed offsets.
  ASSERT_EQ(b.size(), 44u + 12u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The RIFF size leaves out its own tag and size field, eight bytes: 56 - 8 = 48.
  EXPECT_EQ(U32(b, 4), b.size() - 8);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(U32(b, 16), 16u);
  EXPECT_EQ(b[20] | (b[21] << 8), 1);  // PCM
  EXPECT_EQ(b[22] | (b[23] << 8), 2);  // channels
  EXPECT_EQ(U32(b, 24), 22050u);
  EXPECT_EQ(U32(b, 28), 22050u * 4u);  // bytes per second
  EXPECT_EQ(b[32] | (b[33] << 8), 4);  // bytes per frame
  EXPECT_EQ(b[34] | (b[35] << 8), 16);
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(U32(b, 40), 12u);
  for (std::size_t i = 0; i < clip.samples.size(); ++i) EXPECT_EQ(I16(b, 44 + 2 * i), clip.samples[i]) << "sample " << i;
}

TEST(SynthWavTest, RefusesMalformedClipsAndUnwritablePaths) {
  engine::AudioClip partialFrame;
  partialFrame.channels = 2;
  // Three samples cannot be shared out between two channels, so the last frame would be half full.
  partialFrame.samples = {1, 2, 3};
  engine::AudioClip noChannels;
  noChannels.channels = 0;
  engine::AudioClip noRate;
  noRate.sampleRate = 0;
  const std::string path = ::testing::TempDir() + "synth_refused.wav";
  EXPECT_FALSE(WriteWav(partialFrame, path));
  EXPECT_FALSE(WriteWav(noChannels, path));
  EXPECT_FALSE(WriteWav(noRate, path));
  EXPECT_TRUE(ReadFile(path).empty()) << "a refused clip must not leave a file behind";

  engine::AudioClip fine;
  fine.samples = {0};
  // The folder does not exist, and WriteWav reports that by returning false rather than creating
  // it.
  EXPECT_FALSE(WriteWav(fine, ::testing::TempDir() + "no_such_folder/x.wav"));
}

}  // namespace
}  // namespace game
