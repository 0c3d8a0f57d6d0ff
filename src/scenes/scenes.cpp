// Registration of the game's scenes.
#include "scenes/scenes.h"

#include "engine/scene/engine.h"
#include "scenes/demo_scene.h"
#include "scenes/dump_fields.h"

namespace scenes {

void RegisterAll(engine::Engine& engine, const GameOptions&) {
  RegisterDumpFields();
  RegisterDemoScene(engine);
}

void CreateKeptObjects(engine::Engine&, const std::string&) {}

std::string FirstScene() { return "Demo"; }

}  // namespace scenes
