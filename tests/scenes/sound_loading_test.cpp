// The sound manager's clips: known from the baked files' headers with no sample held, and a file
// that cannot be played leaves its sound silent with one warning.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/sound_manager.h"
#include "engine/resources/late_data.h"
#include "scenes/kept_objects.h"
#include "support/fresh_statics.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

// Counts every line that isn't Info, so errors count too and a result of 0 means the log holds
// neither warnings nor errors.
int Warnings(const engine::MemoryLogSink& log) {
  int n = 0;
  for (const auto& l : log.lines) n += l.level != LogLevel::Info ? 1 : 0;
  return n;
}

struct SoundLoadingTest : ::testing::Test {
  // Members are built in declaration order and destroyed in reverse, so the statics helper exists
  // before the harness and outlives it.
  test::FreshStatics fresh;
  test::Harness h;
};

TEST_F(SoundLoadingTest, HeadlessClipsHoldNoSamplesButKnowTheirLength) {
  engine::SceneObject& root = scenes::CreateSoundManager(h.engine());
  int clips = 0;
  for (engine::SceneObject* child : root.children()) {
    auto* src = child->GetComponent<engine::AudioSource>();
    ASSERT_NE(src, nullptr);
    ASSERT_NE(src->clip, nullptr) << child->name;
    EXPECT_TRUE(src->clip->samples.empty()) << child->name << " holds its samples";
    EXPECT_GT(src->clip->Length(), 0.03f) << child->name;
    ++clips;
  }
  // Without this count, a manager with no children would pass, since the checks in the loop would
  // never run.
  EXPECT_EQ(clips, 10);
  EXPECT_EQ(Warnings(*h.log), 0);
  // A one-shot ends when its header says it does.
  auto* sm = root.GetComponent<game::SoundManager>();
  sm->toolClick->Play();
  EXPECT_TRUE(sm->toolClick->isPlaying());
  // The extra 0.05 s puts the check past the clip's end rather than right on it.
  h.Seconds(sm->toolClick->clip->Length() + 0.05f);
  EXPECT_FALSE(sm->toolClick->isPlaying());
}

TEST_F(SoundLoadingTest, AFileThatCannotBePlayedIsSilentWithOneWarning) {
  const fs::path dir = fs::path(::testing::TempDir()) / "sound_loading_test";
  // A pipe left by an interrupted run would make mkfifo fail, so the folder starts empty.
  fs::remove_all(dir);
  fs::create_directories(dir / "folder.ogg");
  // Opening a pipe for reading normally blocks until a writer appears. None ever does here, so a
  // loader that opened it that way before looking at the file type would hang.
  ASSERT_EQ(mkfifo((dir / "pipe.ogg").c_str(), 0600), 0);
  std::ifstream in(fs::path(TR_SOUND_DIR) / "gameplayMusic.ogg", std::ios::binary);
  std::stringstream music;
  music << in.rdbuf();
  // The first quarter keeps the start of the file, so this case expects a clip as well as a
  // warning. The temporary stream closes at the end of the statement, so the bytes are written
  // before the loop loads the file.
  std::ofstream(dir / "cut.ogg", std::ios::binary) << music.str().substr(0, music.str().size() / 4);
  std::ofstream(dir / "noise.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunkjunk";
  struct Case {
    const char* file;
    bool plays;
    const char* said;
  };
  const Case cases[] = {
      {"missing.wav", false, "is silent: cannot open"},
      {"folder.ogg", false, "not a regular file"},
      {"pipe.ogg", false, "not a regular file"},
      {"noise.wav", false, "is silent:"},
      {"cut.ogg", true, "cut short"},
  };
  for (const Case& c : cases) {
    h.log->lines.clear();
    engine::AudioClipPtr clip = scenes::LoadSound(dir / c.file, "music");
    EXPECT_EQ(clip != nullptr, c.plays) << c.file;
    // Stops the test on a count of 0, because back() below needs at least one line.
    ASSERT_EQ(Warnings(*h.log), 1) << c.file;
    EXPECT_EQ(h.log->lines.back().level, LogLevel::Warning);
    EXPECT_NE(h.log->lines.back().text.find("Sound 'music'"), std::string::npos) << h.log->lines.back().text;
    EXPECT_NE(h.log->lines.back().text.find(c.said), std::string::npos) << h.log->lines.back().text;
  }
  fs::remove_all(dir);
}

}  // namespace

namespace {

struct LateMusicTest : SoundLoadingTest {
  engine::SceneObject* root = nullptr;
  game::SoundManager* sm = nullptr;
  // Called by each test rather than from SetUp, so a test can reset the statics first and build a
  // manager more than once.
  void Make() {
    // The music's file is still downloading when the game starts.
    engine::LateData::Expect("sounds/gameplayMusic.ogg");
    root = &scenes::CreateSoundManager(h.engine());
    sm = root->GetComponent<game::SoundManager>();
    h.engine().DontDestroyOnLoad(root);
    h.Frames(1);  // the manager's start asks for the music
  }
};

}  // namespace

TEST_F(LateMusicTest, MusicStillDownloadingStartsWhenItsFileArrives) {
  Make();
  EXPECT_EQ(sm->gameplayMusic->clip, nullptr);
  EXPECT_NE(sm->toolClick->clip, nullptr);  // what came first is there at once
  EXPECT_EQ(Warnings(*h.log), 0);           // a file on its way is no silent sound
  h.Seconds(1);
  EXPECT_FALSE(sm->gameplayMusic->isPlaying());
  engine::LateData::Arrived("sounds/gameplayMusic.ogg");
  h.Frames(1);
  ASSERT_NE(sm->gameplayMusic->clip, nullptr);
  EXPECT_TRUE(sm->gameplayMusic->clip->streamed);
  EXPECT_TRUE(sm->gameplayMusic->isPlaying());
  EXPECT_EQ(Warnings(*h.log), 0);
}

TEST_F(LateMusicTest, MusicStoppedOrSwitchedOffMeanwhileStaysQuiet) {
  for (bool switchedOff : {false, true}) {
    SCOPED_TRACE(switchedOff ? "switched off" : "stopped");
    // Both passes share one fixture, so the second must not inherit statics changed by the first.
    test::ResetGameStatics();
    Make();
    if (switchedOff) game::SoundManager::musicOn = 0;
    else sm->Stop_GameplayMusic();
    engine::LateData::Arrived("sounds/gameplayMusic.ogg");
    h.Frames(1);
    // The clip does arrive, so the silence checked next comes from the stop or the switch, not
    // from a missing file.
    ASSERT_NE(sm->gameplayMusic->clip, nullptr);
    EXPECT_FALSE(sm->gameplayMusic->isPlaying());
    // Asked for again, it plays (with the switch on).
    game::SoundManager::musicOn = 1;
    sm->Play_GameplayMusic();
    EXPECT_TRUE(sm->gameplayMusic->isPlaying());
    // The next pass makes its own manager, so this one is destroyed and given a frame to go.
    h.engine().Destroy(root);
    h.Frames(1);
  }
}
