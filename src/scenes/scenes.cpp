// Registration of the game's scenes.
#include "scenes/scenes.h"

#include "content/room_names.h"
#include "engine/scene/engine.h"
#include "playtest/autoplayer.h"
#include "room/room_scene.h"
#include "scenes/demo_scene.h"
#include "scenes/dump_fields.h"
#include "scenes/front_layouts.h"
#include "scenes/kept_objects.h"
#include "scenes/room_layout.h"
#include "state/game_data.h"

namespace scenes {

void RegisterAll(engine::Engine& engine, const GameOptions& options) {
  RegisterDumpFields();
  RegisterDemoScene(engine);
  RegisterFrontScenes(engine, options.reviewMode, options.showFps);
  RegisterRoomScene(engine);
  RegisterSceneIndependentDumpFields();  // after the room's, which would show these only in a room
  game::RoomScene::selectedRoom = options.room;
  game::GameData::CurrentLevel = options.room;
}

void CreateKeptObjects(engine::Engine& engine, const std::string& scene, const GameOptions& options) {
  if (options.autoplay) {
    // The game plays itself in every room it reaches, going on to the next after each win.
    engine::SceneObject& player = engine.CreateObject("AutoPlayer");
    engine.DontDestroyOnLoad(&player);
    player.AddComponent<game::AutoPlayer>().advance = true;
  }
  // The intro creates them itself; the engine's demo needs none.
  if (scene == game::names::kIntroScene || scene == game::names::kDemoScene) return;
  CreateAllKeptObjects(engine, options.reviewMode);
}

std::string FirstScene() { return game::names::kIntroScene; }

}  // namespace scenes
