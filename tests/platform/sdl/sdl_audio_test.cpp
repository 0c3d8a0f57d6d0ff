// Sound through SDL_mixer on the dummy driver: voices on channels, gain, stop, clips converted
// once, more voices than channels, and silence (said once) when there is no device.
#if TR_HAVE_SDL
#include "platform/sdl/sdl_audio.h"

#include <cmath>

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

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseOffscreenDrivers();
    log = std::make_shared<MemoryLogSink>();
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
}

}  // namespace
}  // namespace engine::sdltest
#endif
