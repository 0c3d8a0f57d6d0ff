// Every scene of the game, registered by name, and the objects the first scenes create and keep.
#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace scenes {

struct GameOptions {
  int room = 1;
  bool reviewMode = false;
  bool showFps = false;
  bool autoplay = false;
};

// Registers scenes, templates, sprites and sounds with the engine, and the values the runner dumps.
void RegisterAll(engine::Engine& engine, const GameOptions& options);
// Creates the objects that the scenes before `scene` would have created and kept across loads, as
// the options ask for (review mode, the autoplayer): the same options RegisterAll was given.
void CreateKeptObjects(engine::Engine& engine, const std::string& scene, const GameOptions& options);
// The scene the game starts with.
std::string FirstScene();

}  // namespace scenes
