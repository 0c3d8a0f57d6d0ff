// The sound manager: one audio source per sound on its children, each operation gated by its
// clip and switch, and the settings panel's switches.
#include "audio/sound_manager.h"

#include <algorithm>

#include "engine/prefs/prefs_store.h"
#include "engine/resources/late_data.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "state/prefs_keys.h"

namespace game {

using engine::AudioSource;
using engine::Ref;

// Plays the effects and music through one audio source each, and holds the two switches that
// decide whether they may sound. The switches are static, so the settings panel changes the very
// values the play methods test, and it stores them in the preferences. Start restores the stored
// switches before it asks for the gameplay music. Music asked for before its clip is there is
// remembered by a flag, and ClipArrived starts it later.
SoundManager::Statics SoundManager::statics;
Ref<SoundManager> SoundManager::instance;

const engine::CallTable<SoundManager> SoundManager::calls = {
    {"Play_ButtonClick", &SoundManager::Play_ButtonClick}, {"Play_MenuMusic", &SoundManager::Play_MenuMusic},
    {"Stop_MenuMusic", &SoundManager::Stop_MenuMusic},     {"Play_GameplayMusic", &SoundManager::Play_GameplayMusic},
    {"Stop_GameplayMusic", &SoundManager::Stop_GameplayMusic}, {"SetSound", &SoundManager::SetSound},
};

// The search is repeated whenever the held reference is empty. The result is null without a
// current engine or without a manager in it, so callers check it.
SoundManager* SoundManager::Instance() {
  if (!instance) {
    engine::Engine* e = engine::Engine::Current();
    instance = e ? e->FindComponent<SoundManager>() : nullptr;
  }
  return instance.get();
}

void SoundManager::Start() {
  engine().DontDestroyOnLoad(&gameObject());
  if (engine::Prefs::HasKey(prefs_keys::kSoundOn)) {
    soundOn = engine::Prefs::GetInt(prefs_keys::kSoundOn, 0);
    if (soundOn == 0) MuteAllSounds();
    else UnmuteAllSounds();
  } else {
    SetSound(true);
  }
  // The music switch as the player left it: otherwise music switched off would play on every start
  // while the settings panel shows it off.
  if (engine::Prefs::HasKey(prefs_keys::kMusicOn)) musicOn = engine::Prefs::GetInt(prefs_keys::kMusicOn, 1) == 0 ? 0 : 1;
  // This comes after the switch is restored, because the call tests musicOn: at 0 it neither plays
  // nor notes the music as wanted.
  Play_GameplayMusic();
  engine().SetSleepTimeout(engine::Screen::kNeverSleep);
}

void SoundManager::SetSound(bool bEnabled) {
  engine::Prefs::SetInt(prefs_keys::kSoundOn, bEnabled ? 1 : 0);
  if (bEnabled) UnmuteAllSounds();
  else MuteAllSounds();
  soundOn = engine::Prefs::GetInt(prefs_keys::kSoundOn, 0);
}

// Only direct children are visited, and each one's audio source is muted whatever it plays, music
// included. The soundOn switch itself is left to the caller.
void SoundManager::MuteAllSounds() {
  for (engine::SceneObject* c : gameObject().children())
    if (auto* s = c->GetComponent<AudioSource>()) s->SetMute(true);
}

void SoundManager::UnmuteAllSounds() {
  for (engine::SceneObject* c : gameObject().children())
    if (auto* s = c->GetComponent<AudioSource>()) s->SetMute(false);
}

namespace {
// A source without a clip counts as nothing to play, the same as no source at all.
bool HasClip(const Ref<AudioSource>& s) { return s && s->clip; }
// A short buzz goes with the task sound and the refusal sound where the device has one; it follows
// the sound switch, so a silenced game is also still.
constexpr int kTaskDoneBuzzMs = 30;
constexpr int kRefusedBuzzMs = 60;
}  // namespace

void SoundManager::Play_ButtonClick() {
  if (HasClip(buttonClick) && soundOn == 1) buttonClick->Play();
}
void SoundManager::Play_ToolClick() {
  // A click still sounding is left to finish, so quick repeated use does not restart it.
  if (HasClip(toolClick) && !toolClick->isPlaying() && soundOn == 1) toolClick->Play();
}
void SoundManager::Play_Error() {
  if (soundOn != 1) return;
  if (HasClip(error)) error->Play();
  // The buzz depends on the switch alone: it comes even when the sound has no clip.
  engine().Vibrate(kRefusedBuzzMs);
}
void SoundManager::Play_TaskCompleted() {
  if (soundOn != 1) return;
  if (HasClip(taskCompleted)) taskCompleted->Play();
  engine().Vibrate(kTaskDoneBuzzMs);
}
void SoundManager::Play_TimeCountdown() {
  if (HasClip(timeCountdown) && soundOn == 1) timeCountdown->Play();
}
void SoundManager::Stop_TimeCountdown() {
  if (timeCountdown) timeCountdown->Stop();
}
void SoundManager::Play_PopUp(float time) {
  if (HasClip(popup) && soundOn == 1) StartRoutine(PlayClip(popup, time));
}
void SoundManager::Play_GameplayMusic() {
  // Noted before the clip is tested, so that a request made while the clip is missing can still be
  // met by ClipArrived.
  if (musicOn == 1) gameplayWanted_ = true;
  if (HasClip(gameplayMusic) && musicOn == 1 && !gameplayMusic->isPlaying()) gameplayMusic->Play();
}
void SoundManager::Stop_GameplayMusic() {
  gameplayWanted_ = false;
  // The step is taken once a frame: from volume 1 the fade lasts about 200 frames, some 3.3
  // seconds at 60 frames a second.
  if (HasClip(gameplayMusic) && musicOn == 1) StartRoutine(FadeOut(gameplayMusic, 0.005f));
}
void SoundManager::Play_MenuMusic() {
  if (musicOn == 1) menuWanted_ = true;
  if (HasClip(menuMusic) && musicOn == 1) menuMusic->Play();
}
void SoundManager::Stop_MenuMusic() {
  menuWanted_ = false;
  if (HasClip(menuMusic) && musicOn == 1) menuMusic->Stop();
}

void SoundManager::ClipArrived(const AudioSource& source) {
  // The play methods test the switch and clip again, so music switched off since it was asked for
  // stays silent.
  if (&source == gameplayMusic.get() && gameplayWanted_) Play_GameplayMusic();
  if (&source == menuMusic.get() && menuWanted_) Play_MenuMusic();
}

void SoundManager::OnDestroy() {
  // Zero stands for no listener; clearing the number afterwards keeps it from being given up
  // twice.
  if (lateListener) engine::LateData::Unlisten(lateListener);
  lateListener = 0;
}

engine::Routine SoundManager::PlayClip(Ref<AudioSource> clip, float time) {
  co_await engine::Seconds(time);
  // The source may have gone during the wait, so it is tested only now.
  if (clip) clip->Play();
}

engine::Routine SoundManager::FadeOut(Ref<AudioSource> sound, float time) {
  if (!sound) co_return;
  float remembered = sound->volume();
  for (;;) {
    // Tested again on every pass, as the source can be destroyed between two frames.
    if (!sound) co_return;
    if (sound->volume() == 0) {
      sound->Stop();
      // The volume goes back only after the stop, so the next play starts at the old loudness
      // without the fade's end being heard.
      sound->SetVolume(remembered);
      co_return;
    }
    // Clamping at 0 makes the exact comparison above come true, whatever volume the fade started
    // from.
    sound->SetVolume(std::max(0.0f, sound->volume() - time));
    co_await engine::NextFrame();
  }
}

const engine::CallTable<SoundSettings> SoundSettings::calls = {
    {"SoundOnOff", &SoundSettings::SoundOnOff},
    {"MusicOnOff", &SoundSettings::MusicOnOff},
};

namespace {
// A scene without the named object, or an object without an image, is passed over silently.
void ShowOffMark(engine::Engine& e, const char* name, bool show) {
  if (engine::SceneObject* o = e.Find(name))
    if (auto* img = o->GetComponent<engine::Image>()) img->SetEnabled(show);
}
}  // namespace

void SoundSettings::InitialiseSoundSettings() {
  if (engine::Prefs::HasKey(prefs_keys::kSoundOn)) {
    // No stored music switch (a fresh install) means the music is on, as it is playing.
    SoundManager::musicOn = engine::Prefs::GetInt(prefs_keys::kMusicOn, SoundManager::musicOn);
    SoundManager::soundOn = engine::Prefs::GetInt(prefs_keys::kSoundOn, 0);
  }
  if (SoundManager::soundOn == 0) ShowOffMark(engine(), "SoundOnOff", true);
  if (SoundManager::musicOn == 0) ShowOffMark(engine(), "MusicOnOff", true);
}

void SoundSettings::SoundOnOff() {
  if (SoundManager::soundOn == 1) {
    SoundManager::soundOn = 0;
    ShowOffMark(engine(), "SoundOnOff", true);
  } else {
    SoundManager::soundOn = 1;
    ShowOffMark(engine(), "SoundOnOff", false);
  }
  // Both switches are stored together, because InitialiseSoundSettings reads neither of them
  // unless the sound key exists.
  engine::Prefs::SetInt(prefs_keys::kSoundOn, SoundManager::soundOn);
  engine::Prefs::SetInt(prefs_keys::kMusicOn, SoundManager::musicOn);
  engine::Prefs::Save();
}

void SoundSettings::MusicOnOff() {
  SoundManager* sm = SoundManager::Instance();
  if (SoundManager::musicOn == 1) {
    // Stopped while the switch still lets the stop through.
    if (sm) sm->Stop_MenuMusic();
    // Stopped directly, since Stop_GameplayMusic would fade it out over many more frames.
    if (sm && sm->gameplayMusic) sm->gameplayMusic->Stop();
    SoundManager::musicOn = 0;
    ShowOffMark(engine(), "MusicOnOff", true);
  } else {
    // Set before the play call below, which does nothing while the switch is 0. A missing manager
    // does not keep the switch from changing and being stored.
    SoundManager::musicOn = 1;
    ShowOffMark(engine(), "MusicOnOff", false);
    if (sm) sm->Play_GameplayMusic();
  }
  engine::Prefs::SetInt(prefs_keys::kSoundOn, SoundManager::soundOn);
  engine::Prefs::SetInt(prefs_keys::kMusicOn, SoundManager::musicOn);
  engine::Prefs::Save();
}

}  // namespace game
