// Every sound of the game, made in code: short effects and two looping music pieces.
// Clips are rendered once on first request and shared afterwards.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace game {

enum class GameSound {
  ButtonClick,
  ToolClick,
  TaskCompleted,
  Error,
  TimeCountdown,
  PopUp,
  LevelCleared,
  LevelFailed,
  MenuMusic,
  GameplayMusic,
};

inline constexpr std::array<GameSound, 10> kAllGameSounds = {
    GameSound::ButtonClick,  GameSound::ToolClick,    GameSound::TaskCompleted, GameSound::Error,
    GameSound::TimeCountdown, GameSound::PopUp,       GameSound::LevelCleared,  GameSound::LevelFailed,
    GameSound::MenuMusic,    GameSound::GameplayMusic,
};

inline constexpr int kSynthSampleRate = 44100;

// The sound manager's field name for the sound ("buttonClick", "popup", ...); empty for an
// unknown value.
std::string_view SoundName(GameSound sound);

// The file the build renders the sound into: Ogg Vorbis for the music, WAV for the effects.
std::string SoundFileName(GameSound sound);

// Music pieces are stereo and meant to loop (their last frame runs on into their first);
// effects are mono one-shots.
bool IsMusic(GameSound sound);

// The shared clip for the sound, rendered on the first call and cached; safe to call from
// several threads. Null for an unknown value.
engine::AudioClipPtr SynthesizeSound(GameSound sound);

// Renders the sound afresh, bypassing the cache. The samples are the same on every call.
engine::AudioClip RenderSound(GameSound sound);

// Writes the clip as a 16-bit PCM WAV file, the form the game loads and any player plays.
// False if the clip is malformed (no channels, bad rate, partial frame) or the file cannot
// be written.
bool WriteWav(const engine::AudioClip& clip, const std::string& path);

}  // namespace game
