// The kept objects and their sounds.
#include "scenes/kept_objects.h"

#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/my_ad_controller.h"
#include "audio/sound_manager.h"
#include "audio/synth.h"
#include "engine/audio/sound_file.h"
#include "engine/core/log.h"
#include "engine/resources/late_data.h"
#include "engine/scene/engine.h"
#include "frontend/escape_button_manager.h"
#include "room/focus_cursor.h"
#include "scenes/asset_paths.h"
#include "scenes/ui_kit.h"
#include "state/game_data.h"

namespace scenes {

namespace {

// One of the sound manager's audio sources: the sound it plays, the manager's field that holds it,
// and its volume.
struct SoundManagerSource {
  game::GameSound sound;
  // A pointer to member, so that a row can say which of SoundManager's fields CreateSoundManager
  // fills: the ButtonClick row ends up in sm.buttonClick.
  engine::Ref<engine::AudioSource> game::SoundManager::*field;
  float volume;
};

using game::GameSound;
using game::SoundManager;
const SoundManagerSource kSoundManagerSources[] = {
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

// The text of this path is the key of the headers read ahead. Were the two users to spell it
// differently, the lookup would miss and the file would be opened twice.
std::filesystem::path SoundFile(GameSound s) { return SoundDir() / game::SoundFileName(s); }

// The headers read ahead, by file, each taken once.
using ReadAhead = std::map<std::string, engine::SoundFileInfo>;
std::mutex gAheadMutex;
std::future<ReadAhead> gAhead;
ReadAhead gAheadRead;

// What was read ahead for `file`, if it was.
std::optional<engine::SoundFileInfo> TakeReadAhead(const std::string& file) {
  std::lock_guard lock(gAheadMutex);
  // Waits for the whole batch, with the lock held; the thread does not take this mutex, so the
  // wait can end. get() leaves the future invalid, so later calls go straight to the map.
  if (gAhead.valid()) gAheadRead = gAhead.get();
  auto it = gAheadRead.find(file);
  if (it == gAheadRead.end()) return std::nullopt;
  engine::SoundFileInfo info = std::move(it->second);
  // Taken out, so a second load of the same file opens it afresh.
  gAheadRead.erase(it);
  return info;
}

}  // namespace

void ReadSoundHeadersAhead() {
  std::vector<std::string> files;
  for (const SoundManagerSource& source : kSoundManagerSources) files.push_back(SoundFile(source.sound).string());
  std::lock_guard lock(gAheadMutex);
  if (gAhead.valid()) return;
  try {
    gAhead = std::async(std::launch::async, [files] {
      ReadAhead read;
      for (const std::string& f : files) read.emplace(f, engine::OpenSoundFile(f));
      return read;
    });
  } catch (const std::system_error&) {
    // No thread to be had: they are read as the sound manager is made, as without this.
  }
}

engine::AudioClipPtr LoadSound(const std::filesystem::path& file, std::string_view name) {
  std::optional<engine::SoundFileInfo> ahead = TakeReadAhead(file.string());
  engine::SoundFileInfo info = ahead ? std::move(*ahead) : engine::OpenSoundFile(file.string());
  if (!info.clip) engine::Log::Warning("Sound '" + std::string(name) + "' is silent: " + info.problem);
  else if (!info.problem.empty()) engine::Log::Warning("Sound '" + std::string(name) + "': " + info.problem);
  return info.clip;
}

namespace {

// A sound whose file is still to come: its source gets the clip when the file is there.
struct LateSound {
  engine::Ref<engine::AudioSource> source;
  std::filesystem::path file;
  std::string relative;  // to the data folder, as the late data names it
  std::string_view name;
};

void ListenForLateSounds(SoundManager& sm, std::vector<LateSound> late) {
  if (late.empty()) return;
  engine::Ref<SoundManager> manager(&sm);
  sm.lateListener = engine::LateData::Listen([manager, late = std::move(late)](const std::string&) {
    for (const LateSound& s : late) {
      if (!s.source || s.source->clip || engine::LateData::Pending(s.relative)) continue;
      s.source->clip = LoadSound(s.file, s.name);
      if (manager) manager->ClipArrived(*s.source);
    }
  });
}

}  // namespace

engine::SceneObject& CreateSoundManager(engine::Engine& e) {
  e.BeginBuild();
  engine::SceneObject& root = e.CreateObject("SoundManager");
  auto& sm = root.AddComponent<SoundManager>();
  std::vector<LateSound> late;
  for (const SoundManagerSource& source : kSoundManagerSources) {
    engine::SceneObject& child = e.CreateObject(std::string(game::SoundName(source.sound)), &root);
    auto& src = child.AddComponent<engine::AudioSource>();
    const std::filesystem::path file = SoundFile(source.sound);
    const std::string relative = file.lexically_relative(AssetDir()).generic_string();
    // A file still downloading is no silent sound: it plays once it is there.
    if (engine::LateData::Pending(relative)) late.push_back({engine::Ref<engine::AudioSource>(&src), file, relative, game::SoundName(source.sound)});
    else src.clip = LoadSound(file, game::SoundName(source.sound));
    src.loop = game::IsMusic(source.sound);
    src.SetVolume(source.volume);
    sm.*source.field = engine::Ref<engine::AudioSource>(&src);
  }
  ListenForLateSounds(sm, std::move(late));
  e.EndBuild();
  return root;
}

void CreateKeptObjectsBesideAds(engine::Engine& e, bool reviewMode) {
  // Kept at once: created before the first scene is loaded, they must survive that load too, and
  // some of them only ask to be kept on their first frame.
  e.DontDestroyOnLoad(&CreateSoundManager(e));
  e.BeginBuild();
  // Made before the back-key manager, so that a frame's keys reach the cursor first: a back press
  // that puts a held thing down is not also the back key.
  engine::SceneObject& cursor = e.CreateObject(game::FocusCursor::kObjectName);
  auto& focus = cursor.AddComponent<game::FocusCursor>();
  focus.cornerSprite = ArtSprite("art/ui/FocusCorner.svg");
  focus.minHeightDp = ui::kComfortableHeightDp;
  engine::SceneObject& back = e.CreateObject("EscapeButtonManager");
  back.AddComponent<game::EscapeButtonManager>();
  engine::SceneObject& bridgeObject = e.CreateObject("AdController");
  bridgeObject.AddComponent<game::myAdController>().pingce = reviewMode;
  engine::SceneObject& globals = e.CreateObject("GlobalVariables");
  globals.AddComponent<game::GlobalVariables>();
  e.EndBuild();
  for (engine::SceneObject* o : {&cursor, &back, &bridgeObject, &globals}) e.DontDestroyOnLoad(o);
}

void CreateAllKeptObjects(engine::Engine& e, bool reviewMode) {
  CreateKeptObjectsBesideAds(e, reviewMode);
  // Review builds show no ads at all.
  if (!reviewMode) e.DontDestroyOnLoad(&game::CreateAdsManager(e).gameObject());
}

}  // namespace scenes
