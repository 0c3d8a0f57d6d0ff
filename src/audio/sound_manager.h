// The one owner of every sound effect and the music, with the on/off switches, and the settings
// panel's two switches.
#pragma once
#include "engine/audio/audio_source.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  std::string_view TypeName() const override { return "SoundManager"; }
  static const engine::CallTable<SoundManager> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  engine::Ref<engine::AudioSource> buttonClick, menuMusic, gameplayMusic, toolClick, taskCompleted, error,
      timeCountdown, levelCleared, levelFailed, popup;

  // The switches (1 on, 0 off), with their values at program start: `statics = {}` puts them back.
  struct Statics {
    int32_t musicOn = 1;
    int32_t soundOn = 1;
  };
  static Statics statics;
  // An alias into statics, not a copy: writing either name changes the same integer, and resetting
  // statics as a whole shows through here too.
  static inline int32_t& musicOn = statics.musicOn;
  static inline int32_t& soundOn = statics.soundOn;
  static SoundManager* Instance();

  void Start() override;
  void SetSound(bool bEnabled);
  void MuteAllSounds();
  void UnmuteAllSounds();
  void Play_ButtonClick();
  void Play_ToolClick();
  void Play_Error();
  void Play_TaskCompleted();
  void Play_TimeCountdown();
  void Stop_TimeCountdown();
  void Play_PopUp(float time);
  void Play_GameplayMusic();
  void Stop_GameplayMusic();
  void Play_MenuMusic();
  void Stop_MenuMusic();
  engine::Routine PlayClip(engine::Ref<engine::AudioSource> clip, float time);
  // A source's clip has come after the start (its file was still downloading): music that was
  // asked for meanwhile, and not stopped since, starts now.
  void ClipArrived(const engine::AudioSource& source);
  // The late-data listener that hands this manager its clips (see engine/resources/late_data.h),
  // given up with the manager.
  int lateListener = 0;
  void OnDestroy() override;
  engine::Routine FadeOut(engine::Ref<engine::AudioSource> sound, float time);

 private:
  static engine::Ref<SoundManager> instance;
  // Whether the game has asked for each music, whether or not its clip is there yet.
  bool gameplayWanted_ = false;
  bool menuWanted_ = false;
};

class SoundSettings : public engine::Component {
 public:
  std::string_view TypeName() const override { return "SoundSettings"; }
  static const engine::CallTable<SoundSettings> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }
  void Start() override { InitialiseSoundSettings(); }
  void InitialiseSoundSettings();
  void SoundOnOff();
  void MusicOnOff();
};

}  // namespace game
