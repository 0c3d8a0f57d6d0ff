// Sound files known by their headers: the baked music and effects give their format and exact
// length without a sample read; files cut short, damaged or not files at all are told apart.
#include "engine/audio/sound_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path Scratch(const std::string& name) {
  fs::path dir = fs::path(::testing::TempDir()) / "sound_file_test";
  fs::create_directories(dir);
  fs::path p = dir / name;
  fs::remove_all(p);
  return p;
}


const fs::path kSounds = TR_SOUND_DIR;

TEST(SoundFileTest, BakedFilesGiveFormatAndExactLengthWithoutSamples) {
  struct Case {
    const char* file;
    int channels;
    int rate;
    std::int64_t frames;
    bool streamed;
  };
  // The loops are 160 s and 96 s long to the frame; the effect's WAV header says how long it is.
  const std::string click = Slurp(kSounds / "buttonClick.wav");
  const Case cases[] = {
      {"gameplayMusic.ogg", 2, 44100, 160 * 44100, true},
      {"menuMusic.ogg", 2, 44100, 96 * 44100, true},
      {"buttonClick.wav", 1, 22050, static_cast<std::int64_t>(click.size() - 44) / 2, false},
  };
  for (const Case& c : cases) {
    SoundFileInfo info = OpenSoundFile((kSounds / c.file).string());
    ASSERT_NE(info.clip, nullptr) << c.file << ": " << info.problem;
    EXPECT_EQ(info.problem, "") << c.file;
    EXPECT_EQ(info.clip->channels, c.channels) << c.file;
    EXPECT_EQ(info.clip->sampleRate, c.rate) << c.file;
    EXPECT_EQ(info.clip->FrameCount(), c.frames) << c.file;
    EXPECT_EQ(info.clip->streamed, c.streamed) << c.file;
    EXPECT_TRUE(info.clip->samples.empty()) << c.file;
    EXPECT_EQ(info.clip->path, (kSounds / c.file).string());
    EXPECT_EQ(info.clip->name, fs::path(c.file).stem().string());
  }
}

TEST(SoundFileTest, CutOrDamagedFilesAreToldApart) {
  const std::string ogg = Slurp(kSounds / "menuMusic.ogg");
  const std::string wav = Slurp(kSounds / "levelCleared.wav");
  ASSERT_GT(ogg.size(), 100000u);
  std::string badFirstPage = ogg;
  badFirstPage[40] ^= 0x55;  // inside the Vorbis header: the page's checksum no longer holds
  struct Case {
    const char* what;
    std::string bytes;
    bool plays;             // a clip comes back
    const char* problem;    // in the problem text; "" for none
  };
  const Case cases[] = {
      {"music cut in half", ogg.substr(0, ogg.size() / 2), true, "cut short"},
      {"music with junk after its end", ogg + "junk at the end of the file", true, "after its end"},
      {"music with a damaged first page", badFirstPage, false, "first page"},
      {"music cut inside its headers", ogg.substr(0, 3000), false, "no whole page"},
      {"effect cut short", wav.substr(0, wav.size() / 3), true, "cut short"},
      {"effect with its header only", wav.substr(0, 44), false, "no samples"},
      {"text", "hello, this is not a sound", false, "neither a WAV nor an Ogg"},
      {"empty", "", false, "neither"},
  };
  for (const Case& c : cases) {
    SoundFileInfo info = ReadSoundHeader(MemoryBytes(c.bytes), "probe");
    EXPECT_EQ(info.clip != nullptr, c.plays) << c.what << ": " << info.problem;
    EXPECT_NE(info.problem.find(c.problem), std::string::npos) << c.what << ": " << info.problem;
    EXPECT_NE(info.problem.find("probe"), std::string::npos) << c.what << ": " << info.problem;
  }
  // What is left of a cut file is what plays, and no more.
  SoundFileInfo half = ReadSoundHeader(MemoryBytes(ogg.substr(0, ogg.size() / 2)), "half");
  ASSERT_NE(half.clip, nullptr);
  EXPECT_GT(half.clip->Length(), 30.0f);
  EXPECT_LT(half.clip->Length(), 66.0f);
}

TEST(SoundFileTest, OnlyRegularFilesAreOpened) {
  const fs::path dir = Scratch("a_folder.ogg");
  fs::create_directories(dir);
  const fs::path fifo = Scratch("a_pipe.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Nothing ever writes to the pipe: opening it must not wait for a writer.
  for (const fs::path& p : {dir, fifo}) {
    SoundFileInfo info = OpenSoundFile(p.string());
    EXPECT_EQ(info.clip, nullptr) << p;
    EXPECT_NE(info.problem.find("not a regular file"), std::string::npos) << info.problem;
  }
  SoundFileInfo missing = OpenSoundFile(Scratch("missing.wav").string());
  EXPECT_EQ(missing.clip, nullptr);
  EXPECT_NE(missing.problem.find("cannot open"), std::string::npos) << missing.problem;
  fs::remove(fifo);
}

}  // namespace
}  // namespace engine
