// The objects the intro scene creates once and keeps across every scene load.
#pragma once

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace scenes {

// The sound manager with its ten audio sources, each with its clip.
engine::SceneObject& CreateSoundManager(engine::Engine& engine);
// The sound manager, the back-key handler, the host bridge and GlobalVariables.
void CreateAllKeptObjects(engine::Engine& engine, bool reviewMode);

}  // namespace scenes
