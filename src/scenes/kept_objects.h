// The objects the intro scene creates once and keeps across every scene load.
#pragma once
#include <filesystem>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace scenes {

// The clip of the sound `name` in `file`, known by the file's header (the samples are read only
// when it plays). A file that is missing or cannot be played gives null, a file cut short a
// shorter clip; either says so in one warning.
engine::AudioClipPtr LoadSound(const std::filesystem::path& file, std::string_view name);
// Reads the game's sound files' headers on a thread of their own, from now, so that the sound
// manager finds them read; each is used once, by the next LoadSound of that file, which says
// then what was wrong with it, as it would have.
void ReadSoundHeadersAhead();

// The sound manager with its ten audio sources, each with its clip.
engine::SceneObject& CreateSoundManager(engine::Engine& engine);
// The sound manager, the back-key handler, the host bridge and GlobalVariables.
void CreateKeptObjectsBesideAds(engine::Engine& engine, bool reviewMode);
// All of those, and the ad manager unless in review mode.
void CreateAllKeptObjects(engine::Engine& engine, bool reviewMode);

}  // namespace scenes
