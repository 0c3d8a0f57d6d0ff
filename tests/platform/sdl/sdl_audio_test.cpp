// Sound through SDL_mixer on the dummy driver: voices on channels, gain, stop, clips converted
// once, more voices than channels, music streamed from its file one at a time, effects read from
// their files, silence said once for a file that cannot be played or when there is no device.
// On the disk driver, running as fast as it can: the music decoded ahead gives the very samples
// of the mixer's own music stream, across the loop's seam and at a lower volume.
#if TR_HAVE_SDL
#include "platform/sdl/sdl_audio.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>
#include <fstream>
#include <sstream>

#include "engine/audio/sound_file.h"

#include "platform/sdl/sdl_fixture.h"

namespace engine::sdltest {
namespace {

AudioClipPtr Tone(float seconds, int rate = 22050, int channels = 1) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->sampleRate = rate;
  clip->channels = channels;
  int frames = static_cast<int>(seconds * static_cast<float>(rate));
  for (int i = 0; i < frames * channels; ++i) clip->samples.push_back(engine::SampleFromFloat(0.5f * std::sin(static_cast<float>(i) * 0.05f)));
  return clip;
}

// Warnings and errors only: an output that opens says so in an information line.
class ComplaintSink : public MemoryLogSink {
 public:
  void Write(const LogLine& line) override {
    if (line.level != LogLevel::Info) MemoryLogSink::Write(line);
  }
};

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseOffscreenDrivers();
    log = std::make_shared<ComplaintSink>();
    Log::AddSink(log);
  }
  void TearDown() override { Log::RemoveSink(log); }
  std::shared_ptr<MemoryLogSink> log;
};

TEST_F(SdlAudioTest, VoicesPlayOnChannelsWithTheirGainUntilStopped) {
  MixerAudioOutput out;
  ASSERT_TRUE(out.open()) << "the dummy sound driver should open";
  AudioClipPtr clip = Tone(2);
  out.Play(1, clip, false, 0.5f, 0);
  out.Play(2, clip, true, 1.0f, 0);
  int a = out.ChannelOf(1), b = out.ChannelOf(2);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(Mix_Volume(a, -1), MIX_MAX_VOLUME / 2);
  out.SetGain(1, 0.25f);
  EXPECT_EQ(Mix_Volume(a, -1), MIX_MAX_VOLUME / 4);
  EXPECT_EQ(out.conversions(), 1u) << "a clip is converted once";
  out.Stop(1);
  EXPECT_EQ(out.ChannelOf(1), -1);
  EXPECT_EQ(Mix_Playing(a), 0);
  EXPECT_GE(out.ChannelOf(2), 0);
  // Playing a voice again starts it over on one channel, not two.
  out.Play(2, clip, false, 1.0f, 0);
  EXPECT_EQ(Mix_Playing(-1), 1);
  // Starting past the end plays nothing.
  out.Play(3, clip, false, 1.0f, 5.0f);
  EXPECT_EQ(out.ChannelOf(3), -1);
  EXPECT_EQ(log->lines.size(), 0u);
}

TEST_F(SdlAudioTest, MoreVoicesThanChannelsGetMoreChannels) {
  MixerAudioOutput out;
  ASSERT_TRUE(out.open());
  AudioClipPtr clip = Tone(2, 44100, 2);
  constexpr int kVoices = MixerAudioOutput::kInitialChannels + 8;
  for (int v = 1; v <= kVoices; ++v) out.Play(v, clip, false, 1, 0);
  EXPECT_EQ(Mix_Playing(-1), kVoices);
  EXPECT_GE(out.channelCount(), kVoices);
}

AudioClipPtr Baked(const char* file) {
  SoundFileInfo info = OpenSoundFile((std::filesystem::path(TR_SOUND_DIR) / file).string());
  EXPECT_NE(info.clip, nullptr) << info.problem;
  return info.clip;
}

TEST_F(SdlAudioTest, MusicStreamsFromItsFileOneAtATime) {
  MixerAudioOutput out;
  ASSERT_TRUE(out.open());
  out.SetMusicDecodedAhead(false);
  AudioClipPtr game = Baked("gameplayMusic.ogg"), menu = Baked("menuMusic.ogg");
  ASSERT_TRUE(game && menu);
  out.Play(1, game, true, 0.5f, 0);
  ASSERT_EQ(out.MusicVoice(), 1) << (log->lines.empty() ? "" : log->lines[0].text);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  EXPECT_EQ(out.ChannelOf(1), -1) << "music takes no effect channel";
  EXPECT_EQ(out.conversions(), 0u) << "nothing is decoded ahead";
  out.SetGain(1, 0);  // muted: still playing, silently
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  EXPECT_EQ(out.MusicVoice(), 1);
  out.SetGain(1, 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  // A second music takes over the one stream; stopping the first then leaves it playing.
  out.Play(2, menu, true, 1, 0);
  EXPECT_EQ(out.MusicVoice(), 2);
  out.Stop(1);
  out.SetGain(1, 0.25f);
  EXPECT_EQ(out.MusicVoice(), 2);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  out.Stop(2);
  EXPECT_EQ(out.MusicVoice(), -1);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(log->lines.size(), 0u);
}

// What the mixer hands the device, gathered from its post-mix hook until `frames` are in. The
// music's decode bursts are counted there too, on the sound thread, at the turn that fills it: the
// thread plays on until the hook is taken away, deciding more bursts meanwhile.
struct Capture {
  std::mutex lock;
  std::condition_variable full;
  std::vector<std::int16_t> samples;
  size_t want = 0;
  const MusicStream* music = nullptr;
  int bursts = 0;
  static void SDLCALL Take(void* self, Uint8* stream, int bytes) {
    auto* c = static_cast<Capture*>(self);
    std::lock_guard<std::mutex> hold(c->lock);
    if (c->samples.size() >= c->want) return;
    const auto* s = reinterpret_cast<const std::int16_t*>(stream);
    c->samples.insert(c->samples.end(), s, s + bytes / 2);
    if (c->samples.size() >= c->want) {
      if (c->music) c->bursts = c->music->bursts();
      c->full.notify_all();
    }
  }
};

// The disk driver writing to nowhere with no pause between turns: seconds of sound in a moment.
class DiskAudio {
 public:
  DiskAudio() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
  }
  ~DiskAudio() {
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    UseOffscreenDrivers();
  }
};

// `seconds` of the mixer's output with `music` playing from `start` at `gain`, the music decoded
// ahead or through the mixer's own stream; from the first sound on.
std::vector<std::int16_t> Heard(const AudioClipPtr& music, bool ahead, float start, float gain, double seconds,
                                int* bursts = nullptr) {
  DiskAudio disk;
  MixerAudioOutput out;
  EXPECT_TRUE(out.open());
  if (!out.open()) return {};
  out.SetMusicDecodedAhead(ahead);
  Capture c;
  // A second more, for the silence before the music starts.
  c.want = static_cast<size_t>((seconds + 1) * music->sampleRate) * static_cast<size_t>(music->channels);
  Mix_SetPostMix(&Capture::Take, &c);
  out.Play(1, music, true, gain, start);
  {
    std::lock_guard<std::mutex> hold(c.lock);
    c.music = out.musicStream();
  }
  EXPECT_EQ(out.MusicVoice(), 1);
  EXPECT_EQ(out.musicStream() != nullptr, ahead);
  {
    std::unique_lock<std::mutex> hold(c.lock);
    EXPECT_TRUE(c.full.wait_for(hold, std::chrono::minutes(2), [&] { return c.samples.size() >= c.want; }));
  }
  Mix_SetPostMix(nullptr, nullptr);
  if (bursts) *bursts = c.bursts;
  out.Stop(1);
  std::lock_guard<std::mutex> hold(c.lock);
  std::vector<std::int16_t> heard = std::move(c.samples);
  heard.erase(heard.begin(), std::find_if(heard.begin(), heard.end(), [](std::int16_t s) { return s != 0; }));
  return heard;
}

// Where `part` begins in `whole` (the mixer's stream may play a turn from the start before a
// position set after it is taken), or -1.
long Find(const std::vector<std::int16_t>& whole, const std::vector<std::int16_t>& part, size_t length) {
  if (part.size() < length) return -1;
  auto at = std::search(whole.begin(), whole.end(), part.begin(), part.begin() + static_cast<long>(length));
  return at == whole.end() ? -1 : static_cast<long>(at - whole.begin());
}

TEST_F(SdlAudioTest, MusicDecodedAheadSoundsAsTheMixersOwnStream) {
  AudioClipPtr menu = Baked("menuMusic.ogg");
  ASSERT_TRUE(menu);
  const size_t perSecond = static_cast<size_t>(menu->sampleRate * menu->channels);
  const float length = menu->Length();
  struct Case {
    const char* what;
    float start, gain;
    double seconds;
  } cases[] = {
      {"from the start, at full volume", 0, 1, 3},
      {"across the seam, at a lower volume", length - 2, 0.45f, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    int bursts = 0;
    std::vector<std::int16_t> ahead = Heard(menu, true, k.start, k.gain, k.seconds, &bursts);
    std::vector<std::int16_t> mixer = Heard(menu, false, k.start, k.gain, k.seconds);
    ASSERT_GE(ahead.size(), static_cast<size_t>(k.seconds * static_cast<double>(perSecond)) * 9 / 10);
    long at = Find(mixer, ahead, perSecond / 10);
    ASSERT_GE(at, 0) << "the music decoded ahead is nowhere in the mixer's";
    const size_t n = std::min(ahead.size(), mixer.size() - static_cast<size_t>(at));
    ASSERT_GE(n, static_cast<size_t>(k.seconds - 1) * perSecond);
    size_t differ = 0;
    for (size_t i = 0; i < n; ++i) differ += ahead[i] != mixer[static_cast<size_t>(at) + i];
    EXPECT_EQ(differ, 0u) << "of " << n << " samples";
    // Decoded in bursts of seconds, not at every turn of the sound thread.
    EXPECT_GE(bursts, 1);
    EXPECT_LE(bursts, static_cast<int>(k.seconds / (MusicStream::kAheadSeconds - MusicStream::kRefillSeconds)) + 2);
  }
  EXPECT_EQ(log->lines.size(), 0u);
}

TEST_F(SdlAudioTest, MusicDecodedAheadFollowsItsGainAndEnds) {
  MixerAudioOutput out;
  ASSERT_TRUE(out.open());
  AudioClipPtr menu = Baked("menuMusic.ogg");
  ASSERT_TRUE(menu);
  out.Play(1, menu, false, 0.5f, 0);
  const MusicStream* s = out.musicStream();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->volume(), MIX_MAX_VOLUME / 2);
  EXPECT_EQ(Mix_PlayingMusic(), 0) << "the mixer's own stream is left alone";
  out.SetGain(1, 0);  // a fade's last step, or the sound switched off: still playing, silently
  EXPECT_EQ(s->volume(), 0);
  EXPECT_EQ(out.MusicVoice(), 1);
  out.SetGain(2, 1);  // another voice's gain is not the music's
  EXPECT_EQ(s->volume(), 0);
  // A music played once from past its end is over at once; one that loops goes round instead.
  out.Play(1, menu, false, 1, menu->Length() + 1);
  ASSERT_NE(out.musicStream(), nullptr);
  std::vector<Uint8> block(4096, 0);
  const_cast<MusicStream*>(out.musicStream())->Mix(block.data(), static_cast<int>(block.size()));
  EXPECT_TRUE(out.musicStream()->finished());
  EXPECT_EQ(out.MusicVoice(), -1);
  out.Stop(1);
  EXPECT_EQ(out.musicStream(), nullptr);
  EXPECT_EQ(log->lines.size(), 0u);
}

TEST_F(SdlAudioTest, EffectsAreReadFromTheirFilesOnceWhenFirstPlayed) {
  MixerAudioOutput out;
  ASSERT_TRUE(out.open());
  AudioClipPtr click = Baked("buttonClick.wav");
  ASSERT_TRUE(click);
  EXPECT_EQ(out.conversions(), 0u);
  out.Play(1, click, false, 1, 0);
  EXPECT_GE(out.ChannelOf(1), 0);
  out.Play(2, click, false, 1, 0);
  EXPECT_EQ(out.conversions(), 1u);
  EXPECT_EQ(log->lines.size(), 0u);
}

TEST_F(SdlAudioTest, AFileSpoiltAfterItsHeaderWasReadIsSilentWithOneWarning) {
  namespace fs = std::filesystem;
  // This process's own folder, emptied first: a run stopped half-way leaves its files behind.
  const fs::path dir = fs::path(::testing::TempDir()) / ("sdl_audio_test-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path music = dir / "music.ogg", effect = dir / "effect.wav";
  fs::copy_file(fs::path(TR_SOUND_DIR) / "menuMusic.ogg", music, fs::copy_options::overwrite_existing);
  fs::copy_file(fs::path(TR_SOUND_DIR) / "error.wav", effect, fs::copy_options::overwrite_existing);
  AudioClipPtr m = OpenSoundFile(music.string()).clip, e = OpenSoundFile(effect.string()).clip;
  ASSERT_TRUE(m && e);
  // Replaced after the game read their headers: a folder where the music was, noise for the effect.
  fs::remove(music);
  fs::create_directory(music);
  std::ofstream(effect, std::ios::binary | std::ios::trunc) << "not a sound at all";
  MixerAudioOutput out;
  ASSERT_TRUE(out.open());
  for (int i = 0; i < 3; ++i) {
    out.Play(1, m, true, 1, 0);
    out.Play(2, e, false, 1, 0);
  }
  EXPECT_EQ(out.MusicVoice(), -1);
  EXPECT_EQ(out.ChannelOf(2), -1);
  ASSERT_EQ(log->lines.size(), 2u);
  for (const auto& line : log->lines) {
    EXPECT_EQ(line.level, LogLevel::Warning);
    EXPECT_NE(line.text.find("is silent"), std::string::npos) << line.text;
  }
  fs::remove_all(dir);
}

TEST_F(SdlAudioTest, OpenedLaterItStartsWhatWasAskedMeanwhile) {
  MixerAudioOutput out(MixerAudioOutput::Opening::Later);
  EXPECT_FALSE(out.open());
  EXPECT_TRUE(out.waiting());
  AudioClipPtr music = Baked("gameplayMusic.ogg"), tone = Tone(2);
  ASSERT_TRUE(music);
  out.Play(1, music, true, 0.5f, 0);
  out.SetGain(1, 0.25f);
  out.Play(2, tone, false, 1, 0);
  out.Play(3, tone, false, 1, 0);
  out.Stop(3);                          // stopped before the device opened: never heard
  out.Play(4, tone, false, 1, 5.0f);    // past its end by then
  EXPECT_FALSE(out.OpenWhenReady()) << "nothing opens before it is started";
  EXPECT_EQ(out.MusicVoice(), -1);
  out.StartOpening();
  ASSERT_TRUE(out.OpenWhenReady(true));
  EXPECT_FALSE(out.waiting());
  EXPECT_EQ(out.MusicVoice(), 1);
  ASSERT_NE(out.musicStream(), nullptr);
  EXPECT_EQ(out.musicStream()->volume(), MIX_MAX_VOLUME / 4);
  int ch = out.ChannelOf(2);
  ASSERT_GE(ch, 0);
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(out.ChannelOf(3), -1);
  EXPECT_EQ(out.ChannelOf(4), -1);
  // From then on as an output opened at once.
  out.Play(5, tone, false, 1, 0);
  EXPECT_GE(out.ChannelOf(5), 0);
  EXPECT_EQ(log->lines.size(), 0u);
}

TEST_F(SdlAudioTest, WithoutADeviceItIsSilentAndSaysSoOnce) {
  setenv("SDL_AUDIODRIVER", "no-such-device", 1);
  {
    MixerAudioOutput out;
    UseOffscreenDrivers();
    EXPECT_FALSE(out.open());
    AudioClipPtr clip = Tone(0.1f);
    out.Play(1, clip, true, 1, 0);
    out.SetGain(1, 0.5f);
    out.Stop(1);
    EXPECT_EQ(out.ChannelOf(1), -1);
  }
  ASSERT_EQ(log->lines.size(), 1u);
  EXPECT_NE(log->lines[0].text.find("No sound device"), std::string::npos) << log->lines[0].text;
  // Opened later, the same: what was asked meanwhile is dropped with the one warning.
  setenv("SDL_AUDIODRIVER", "no-such-device", 1);
  {
    MixerAudioOutput out(MixerAudioOutput::Opening::Later);
    out.Play(1, Tone(0.1f), true, 1, 0);
    out.StartOpening();
    EXPECT_FALSE(out.OpenWhenReady(true));
    UseOffscreenDrivers();
    EXPECT_FALSE(out.waiting());
    out.Play(2, Tone(0.1f), false, 1, 0);
    EXPECT_EQ(out.ChannelOf(1), -1);
    EXPECT_EQ(out.ChannelOf(2), -1);
  }
  ASSERT_EQ(log->lines.size(), 2u);
  EXPECT_NE(log->lines[1].text.find("No sound device"), std::string::npos) << log->lines[1].text;
}

}  // namespace
}  // namespace engine::sdltest
#endif
