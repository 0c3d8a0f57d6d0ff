// Audio sources over the headless mixer.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "support/harness.h"

using namespace engine;

// Plays one short clip through an AudioSource and checks the result on the source and in the
// mixer's voice table, where voice() is the key. Mute and volume show up there as the gain.
TEST(AudioSourceTest, PlaysStopsLoopsAndMutesThroughTheMixer) {
  test::Harness h;
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tick";
  clip->samples.assign(44100 / 10, engine::SampleFromFloat(0.1f));  // 0.1 s
  SceneObject& o = h.engine().CreateObject("timeCountdown");
  auto& src = o.AddComponent<AudioSource>();
  src.clip = clip;
  src.Play();
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ(h.platform.audio().voices().count(src.voice()), 1u);
  h.Seconds(0.12f);
  EXPECT_FALSE(src.isPlaying());  // a clip that is not looping ends by itself

  src.loop = true;
  src.Play();
  // Five times the clip's length, so only a looping source is still playing.
  h.Seconds(0.5f);
  EXPECT_TRUE(src.isPlaying());
  src.SetMute(true);
  EXPECT_EQ(h.platform.audio().voices().at(src.voice()).gain, 0.0f);
  EXPECT_TRUE(src.isPlaying());  // muted sources go on playing
  src.SetMute(false);
  src.SetVolume(0.25f);
  EXPECT_EQ(h.platform.audio().voices().at(src.voice()).gain, 0.25f);
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(h.platform.audio().voices().count(src.voice()), 0u);
  // Two Play calls make two; the repeats of the loop are not counted.
  EXPECT_EQ(h.engine().audio().CountPlayed("tick"), 2);
}

// Every sound a long game plays is counted, but only the last ones are kept.
TEST(AudioSourceTest, TheHistoryKeepsTheLastStartsAndCountsThemAll) {
  test::Harness h;
  auto tick = std::make_shared<AudioClip>(), tock = std::make_shared<AudioClip>();
  tick->name = "tick";
  tock->name = "tock";
  auto& src = h.engine().CreateObject("clock").AddComponent<AudioSource>();
  for (int i = 0; i < 10000; ++i) {
    src.clip = i % 4 == 0 ? tock : tick;
    src.Play();
  }
  const auto& history = h.engine().audio().history();
  ASSERT_EQ(history.size(), AudioSystem::kHistory);
  EXPECT_EQ(history.back().clip, "tick");  // the 10,000th start
  EXPECT_EQ(history[history.size() - 4].clip, "tock");
  EXPECT_EQ(h.engine().audio().CountPlayed("tick"), 7500);
  EXPECT_EQ(h.engine().audio().CountPlayed("tock"), 2500);
  EXPECT_EQ(h.engine().audio().CountPlayed("never"), 0);
}
