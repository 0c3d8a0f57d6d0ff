// The kept objects and their sounds.
#include "scenes/kept_objects.h"

#include "ads/ads_manager.h"
#include "ads/my_ad_controller.h"
#include "audio/sound_manager.h"
#include "audio/synth.h"
#include "engine/audio/sound_file.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "frontend/escape_button_manager.h"
#include "scenes/asset_paths.h"
#include "state/game_data.h"

namespace scenes {

namespace {

struct SourceSpec {
  game::GameSound sound;
  engine::Ref<engine::AudioSource> game::SoundManager::*field;
  float volume;
};

}  // namespace

engine::AudioClipPtr LoadSound(const std::filesystem::path& file, std::string_view name) {
  engine::SoundFileInfo info = engine::OpenSoundFile(file.string());
  if (!info.clip) engine::Log::Warning("Sound '" + std::string(name) + "' is silent: " + info.problem);
  else if (!info.problem.empty()) engine::Log::Warning("Sound '" + std::string(name) + "': " + info.problem);
  return info.clip;
}

engine::SceneObject& CreateSoundManager(engine::Engine& e) {
  using game::GameSound;
  using game::SoundManager;
  static const SourceSpec kSources[] = {
      {GameSound::ButtonClick, &SoundManager::buttonClick, 0.8f},
      {GameSound::MenuMusic, &SoundManager::menuMusic, 0.45f},
      {GameSound::GameplayMusic, &SoundManager::gameplayMusic, 0.4f},
      {GameSound::ToolClick, &SoundManager::toolClick, 0.8f},
      {GameSound::TaskCompleted, &SoundManager::taskCompleted, 0.8f},
      {GameSound::Error, &SoundManager::error, 0.7f},
      {GameSound::TimeCountdown, &SoundManager::timeCountdown, 0.8f},
      {GameSound::LevelCleared, &SoundManager::levelCleared, 0.8f},
      {GameSound::LevelFailed, &SoundManager::levelFailed, 0.8f},
      {GameSound::PopUp, &SoundManager::popup, 0.6f},
  };
  e.BeginBuild();
  engine::SceneObject& root = e.CreateObject("SoundManager");
  auto& sm = root.AddComponent<SoundManager>();
  for (const SourceSpec& spec : kSources) {
    engine::SceneObject& child = e.CreateObject(std::string(game::SoundName(spec.sound)), &root);
    auto& src = child.AddComponent<engine::AudioSource>();
    src.clip = LoadSound(SoundDir() / game::SoundFileName(spec.sound), game::SoundName(spec.sound));
    src.loop = game::IsMusic(spec.sound);
    src.SetVolume(spec.volume);
    sm.*spec.field = engine::Ref<engine::AudioSource>(&src);
  }
  e.EndBuild();
  return root;
}

void CreateKeptObjectsBesideAds(engine::Engine& e, bool reviewMode) {
  // Kept at once: created before the first scene is loaded, they must survive that load too, and
  // some of them only ask to be kept on their first frame.
  e.DontDestroyOnLoad(&CreateSoundManager(e));
  e.BeginBuild();
  engine::SceneObject& back = e.CreateObject("EscapeButtonManager");
  back.AddComponent<game::EscapeButtonManager>();
  engine::SceneObject& bridgeObject = e.CreateObject("AdController");
  bridgeObject.AddComponent<game::myAdController>().pingce = reviewMode;
  engine::SceneObject& globals = e.CreateObject("GlobalVariables");
  globals.AddComponent<game::GlobalVariables>();
  e.EndBuild();
  for (engine::SceneObject* o : {&back, &bridgeObject, &globals}) e.DontDestroyOnLoad(o);
}

void CreateAllKeptObjects(engine::Engine& e, bool reviewMode) {
  CreateKeptObjectsBesideAds(e, reviewMode);
  // Review builds show no ads at all.
  if (!reviewMode) e.DontDestroyOnLoad(&game::CreateAdsManager(e).gameObject());
}

}  // namespace scenes
