// The sound manager's switches and gates, through its real audio sources.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/sound_manager.h"
#include "engine/ui/ui.h"
#include "state/prefs_keys.h"
#include "support/harness.h"
#include "support/scene_parts.h"

using game::SoundManager;
using namespace engine;

namespace {

// Drives a SoundManager through real audio sources and checks the outcome in the sources, the
// mixer's play history, the stored preferences and the platform. A test calls Boot() before it
// touches sm, which is null until then, and stores any preference it needs beforehand, since
// startup reads it. The soundOn and musicOn switches are static and so outlive a test, which is
// why Boot() sets both again. Later tests add a settings panel to the booted scene and flip the
// switches through it. The harness is declared before root because root's initialiser already uses
// its engine.
struct SoundFixture : ::testing::Test {
  test::Harness h;
  SceneObject& root = h.engine().CreateObject("SoundManager");
  SoundManager* sm = nullptr;

  // Seconds become samples at 44100 a second, so 0.1 gives 4410. The name is also what Played()
  // counts by, so the two must match.
  Ref<AudioSource> Source(const char* name, float seconds, bool loop = false) {
    auto& src = test::AudioSourceWithClip(h.engine(), &root, name, static_cast<size_t>(seconds * 44100));
    src.loop = loop;
    return Ref<AudioSource>(&src);
  }

  void Boot() {
    SoundManager::soundOn = 1;
    SoundManager::musicOn = 1;
    // The sources are assigned after AddComponent returns, yet the music is expected to play after
    // Boot(), so the assignments must stay inside the build and ahead of the first frame. No
    // source is set for the task-completed sound; the buzz test relies on that.
    h.engine().BeginBuild();
    sm = &root.AddComponent<SoundManager>();
    sm->buttonClick = Source("buttonClick", 0.1f);
    sm->toolClick = Source("toolClick", 0.2f);
    sm->error = Source("error", 0.3f);
    sm->popup = Source("popup", 0.3f);
    sm->timeCountdown = Source("timeCountdown", 0.9f);
    sm->gameplayMusic = Source("gameplayMusic", 20, true);
    sm->menuMusic = Source("menuMusic", 20, true);
    h.engine().EndBuild();
    h.Frames(1);
  }
  bool Muted(const Ref<AudioSource>& s) { return s->mute(); }
  int Played(const char* n) { return h.engine().audio().CountPlayed(n); }
};

}  // namespace

TEST_F(SoundFixture, FirstRunSwitchesSoundOnAndStartsTheMusic) {
  Boot();
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kSoundOn), 1);
  EXPECT_EQ(SoundManager::soundOn, 1);
  EXPECT_TRUE(sm->gameplayMusic->isPlaying());
  EXPECT_FALSE(Muted(sm->gameplayMusic));
  EXPECT_EQ(h.platform.sleepTimeout, Screen::kNeverSleep);
  EXPECT_EQ(SoundManager::Instance(), sm);
  EXPECT_TRUE(root.persistent());
}

TEST_F(SoundFixture, StoredSoundOffMutesEverythingButMusicStillStarts) {
  // Stored before Boot(), which sets soundOn to 1: the 0 seen afterwards can come only from the
  // preference.
  Prefs::SetInt(game::prefs_keys::kSoundOn, 0);
  Boot();
  EXPECT_EQ(SoundManager::soundOn, 0);
  EXPECT_TRUE(sm->gameplayMusic->isPlaying());
  EXPECT_TRUE(Muted(sm->gameplayMusic));
  EXPECT_TRUE(Muted(sm->buttonClick));
  sm->Play_ButtonClick();
  sm->Play_Error();
  EXPECT_EQ(Played("buttonClick") + Played("error"), 0);
  // The sound button turns everything back on, and its click is heard.
  sm->SetSound(true);
  sm->Play_ButtonClick();
  EXPECT_EQ(Played("buttonClick"), 1);
  EXPECT_FALSE(Muted(sm->gameplayMusic));
}

TEST_F(SoundFixture, GatesOfTheEffects) {
  Boot();
  sm->Play_ToolClick();
  sm->Play_ToolClick();  // still playing: ignored
  EXPECT_EQ(Played("toolClick"), 1);
  sm->Play_Error();
  sm->Play_Error();  // restarts
  EXPECT_EQ(Played("error"), 2);
  // Writing the static directly, rather than through SetSound, closes the gate without touching
  // the mute of the sources.
  SoundManager::soundOn = 0;
  sm->Play_TimeCountdown();
  EXPECT_EQ(Played("timeCountdown"), 0);
  SoundManager::soundOn = 1;
  sm->Play_TimeCountdown();
  SoundManager::soundOn = 0;
  sm->Stop_TimeCountdown();  // stops even with sound off
  EXPECT_FALSE(sm->timeCountdown->isPlaying());
  sm->timeCountdown->clip = nullptr;  // a missing clip makes its operation do nothing
  SoundManager::soundOn = 1;
  sm->Play_TimeCountdown();
  // The one start counted is the earlier one, made with the clip in place.
  EXPECT_EQ(Played("timeCountdown"), 1);
}

// The buzz goes with the task and refusal sounds and with the sound switch, also where a clip is
// missing; no other sound buzzes.
TEST_F(SoundFixture, TaskDoneAndRefusalBuzzWhileTheSoundIsOn) {
  Boot();
  sm->Play_ButtonClick();
  sm->Play_ToolClick();
  EXPECT_TRUE(h.platform.vibrations.empty());
  sm->Play_TaskCompleted();  // no clip in this scene: still buzzes
  sm->Play_Error();
  ASSERT_EQ(h.platform.vibrations.size(), 2u);
  EXPECT_GT(h.platform.vibrations[0], 0);
  EXPECT_GT(h.platform.vibrations[1], 0);
  EXPECT_LE(std::max(h.platform.vibrations[0], h.platform.vibrations[1]), 100);  // short
  sm->SetSound(false);
  sm->Play_TaskCompleted();
  sm->Play_Error();
  EXPECT_EQ(h.platform.vibrations.size(), 2u);
}

TEST_F(SoundFixture, PopUpSoundIsDelayedAndNotGatedAgainAfterTheDelay) {
  Boot();
  // The switch is read at the call, not when the delay ends. At 0.35 s the 0.4 s delay is still
  // running; at 0.45 s it has passed.
  sm->Play_PopUp(0.4f);
  sm->SetSound(false);
  h.Seconds(0.35f);
  EXPECT_EQ(Played("popup"), 0);
  h.Seconds(0.1f);
  ASSERT_EQ(Played("popup"), 1);
  EXPECT_FALSE(h.engine().audio().history().back().audible);  // muted by the switch, but played
}

TEST_F(SoundFixture, MusicFadesOutFrameByFrame) {
  Boot();
  sm->Stop_GameplayMusic();
  // 195 frames take off 0.975 and leave 0.025, so the music still plays; 203 frames would take off
  // 1.015, past silence. The margin on both sides absorbs rounding.
  h.Frames(195);  // 0.005 a frame from full volume: about 200 frames
  EXPECT_TRUE(sm->gameplayMusic->isPlaying());
  h.Frames(8);
  EXPECT_FALSE(sm->gameplayMusic->isPlaying());
  EXPECT_FLOAT_EQ(sm->gameplayMusic->volume(), 1.0f);  // put back for the next play
  sm->gameplayMusic->Play();
  // No frame runs between this stop and the checks, so it cannot be a fade, and the volume stays
  // at 0 instead of being put back to 1.
  sm->gameplayMusic->SetVolume(0);
  sm->Stop_GameplayMusic();  // already silent: stopped at once
  EXPECT_FALSE(sm->gameplayMusic->isPlaying());
  EXPECT_FLOAT_EQ(sm->gameplayMusic->volume(), 0.0f);
  SoundManager::musicOn = 0;
  sm->Play_GameplayMusic();
  EXPECT_FALSE(sm->gameplayMusic->isPlaying());
}

namespace {

struct SettingsPanel {
  SceneObject* soundMark;
  SceneObject* musicMark;
  game::SoundSettings* settings;
  // The mark is an "off" sign: its image is enabled while the music is switched off.
  bool MusicShownOff() const { return musicMark->GetComponent<Image>()->enabled(); }
};

SettingsPanel OpenSettings(test::Harness& h) {
  SceneObject& soundMark = h.engine().CreateUIObject("SoundOnOff");
  // Both images start disabled, so a mark seen later was put there by the settings.
  soundMark.AddComponent<Image>().SetEnabled(false);
  SceneObject& musicMark = h.engine().CreateUIObject("MusicOnOff");
  musicMark.AddComponent<Image>().SetEnabled(false);
  auto& settings = h.engine().CreateObject("Settings").AddComponent<game::SoundSettings>();
  // One frame lets the settings start and show the current switches before a test looks at the
  // marks.
  h.Frames(1);
  return {&soundMark, &musicMark, &settings};
}

}  // namespace

TEST_F(SoundFixture, OnAFreshInstallTheSettingsShowTheMusicThatPlaysAndItsSwitchStopsAndRestartsIt) {
  Boot();  // no "MusicOn" stored: the music plays
  ASSERT_TRUE(sm->gameplayMusic->isPlaying());
  SettingsPanel panel = OpenSettings(h);
  EXPECT_EQ(SoundManager::musicOn, 1);
  EXPECT_FALSE(panel.MusicShownOff());
  // Opening the settings must not store a default for the music.
  EXPECT_FALSE(Prefs::HasKey(game::prefs_keys::kMusicOn));

  panel.settings->MusicOnOff();
  EXPECT_EQ(SoundManager::musicOn, 0);
  EXPECT_TRUE(panel.MusicShownOff());
  // Stopped with no frame in between, unlike the fade of Stop_GameplayMusic().
  EXPECT_FALSE(sm->gameplayMusic->isPlaying());
  // The fallback 9 is neither switch value, so a key that was never saved fails the check.
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kMusicOn, 9), 0);
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kSoundOn, 9), 1);

  panel.settings->MusicOnOff();
  EXPECT_EQ(SoundManager::musicOn, 1);
  EXPECT_FALSE(panel.MusicShownOff());
  EXPECT_TRUE(sm->gameplayMusic->isPlaying());
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kMusicOn, 9), 1);

  // The sound switch saves both and leaves the sources alone.
  panel.settings->SoundOnOff();
  EXPECT_EQ(SoundManager::soundOn, 0);
  EXPECT_TRUE(panel.soundMark->GetComponent<Image>()->enabled());
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kSoundOn, 9), 0);
  EXPECT_TRUE(sm->gameplayMusic->isPlaying());
  EXPECT_FALSE(Muted(sm->gameplayMusic));
}

TEST_F(SoundFixture, MusicSwitchedOffInAnEarlierRunStaysOff) {
  Prefs::SetInt(game::prefs_keys::kSoundOn, 1);
  Prefs::SetInt(game::prefs_keys::kMusicOn, 0);
  Boot();
  EXPECT_EQ(SoundManager::musicOn, 0);
  EXPECT_FALSE(sm->gameplayMusic->isPlaying());
  SettingsPanel panel = OpenSettings(h);
  EXPECT_TRUE(panel.MusicShownOff());
  panel.settings->MusicOnOff();
  // The switch must start music that has not played at all in this run, not just resume it.
  EXPECT_TRUE(sm->gameplayMusic->isPlaying());
}
