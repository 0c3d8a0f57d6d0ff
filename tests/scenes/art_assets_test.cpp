// Every picture any scene draws is authored art that exists on disk (no generated stand-in is
// left), and every animation the game fires has a state that answers it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "room/room_scene.h"
#include "scenes/kept_objects.h"
#include "scenes/scenes.h"
#include "state/game_data.h"
#include "support/harness.h"
#include "support/fresh_statics.h"

namespace {

// The stand-ins made before the art existed carry a <title> right after the <svg> element; the
// authored pictures open with a comment instead.
bool IsStandIn(const std::string& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  // The whole file is read and searched, so the tag counts wherever it stands. A file that can't
  // be opened reads as empty text and gives false, so callers must check that it exists first.
  return ss.str().find("<title>") != std::string::npos;
}

void Collect(engine::Engine& e, std::set<std::string>& files) {
  e.ForEachObject([&](engine::SceneObject& o) {
    for (auto* img : o.GetComponents<engine::Image>())
      if (img->sprite && !img->sprite->file.empty()) files.insert(img->sprite->file);
    for (auto* sr : o.GetComponents<engine::SpriteRenderer>())
      if (sr->sprite && !sr->sprite->file.empty()) files.insert(sr->sprite->file);
  });
}

// The names that can set off a transition of this animator. A transition without a trigger gives
// its bool's name instead, which is how "bTimerBlink" can be looked up like a trigger. An animator
// without a controller gives an empty set, so every name looked up in it is reported as lacking.
std::set<std::string> Triggers(const engine::Animator& a) {
  std::set<std::string> out;
  if (a.controller)
    for (const auto& t : a.controller->transitions) out.insert(t.trigger.empty() ? t.boolName : t.trigger);
  return out;
}

}  // namespace

TEST(ArtAssets, EverySceneDrawsOnlyAuthoredPictures) {
  std::set<std::string> files;
  for (const std::string scene : {"Intro", "Splash", "Home", "Map", "Room"}) {
    // Room runs eight times, once for each room number, and the other four scenes once each:
    // twelve passes in all.
    for (int room = 1; room <= (scene == "Room" ? 8 : 1); ++room) {
      // Each pass has its own engine and reset statics, so nothing carries over from the previous
      // scene. The set holds file names as plain strings and so outlives them.
      test::Harness h;
      test::ResetGameStatics();
      scenes::GameOptions options;
      options.room = room;
      scenes::RegisterAll(h.engine(), options);
      scenes::CreateKeptObjects(h.engine(), scene, options);
      h.engine().LoadSceneNow(scene);
      h.Frames(2);
      Collect(h.engine(), files);
      // Items and their changed looks are made from templates: build every one the room can make.
      if (scene != "Room") continue;
      for (const std::string& path : h.engine().resources().TemplatePaths()) {
        // rfind with position 0 tests for a prefix. In pass 3, "Items/Room3/" and "Prefabs/" paths
        // go on, while "Items/Room4/" paths are skipped until pass 4.
        if (path.rfind("Items/Room" + std::to_string(room) + "/", 0) != 0 && path.rfind("Prefabs/", 0) != 0) continue;
        engine::SceneObject* o = h.engine().Instantiate(path);
        if (!o) continue;
        // A std::function, because the lambda has to call itself by name to go down through the
        // children.
        std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& x) {
          for (auto* sr : x.GetComponents<engine::SpriteRenderer>())
            if (sr->sprite) files.insert(sr->sprite->file);
          for (auto* img : x.GetComponents<engine::Image>())
            if (img->sprite) files.insert(img->sprite->file);
          for (auto* c : x.children()) walk(*c);
        };
        walk(*o);
      }
    }
  }
  // Guards against an empty pass: if the collecting broke, the loop below would have nothing to
  // check and would succeed.
  EXPECT_GT(files.size(), 300u);
  for (const std::string& f : files) {
    ASSERT_TRUE(std::filesystem::exists(f)) << "missing picture " << f;
    EXPECT_FALSE(IsStandIn(f)) << "a generated stand-in is still used: " << f;
  }
}

TEST(ArtAssets, EveryAnimationTheGameFiresHasItsState) {
  test::Harness h;
  test::ResetGameStatics();
  // Set after the statics are reset and before the room loads, so that the load sees the tutorial
  // as not done; the pointer looked up below belongs to it.
  engine::Prefs::SetInt("TUTORIAL", 0);
  scenes::GameOptions options;
  scenes::RegisterAll(h.engine(), options);
  scenes::CreateKeptObjects(h.engine(), "Room", options);
  h.engine().LoadSceneNow("Room");
  h.Frames(1);
  auto* room = h.engine().FindComponent<game::RoomScene>();
  ASSERT_NE(room, nullptr);
  struct Case {
    const engine::Animator* animator;
    std::vector<std::string> triggers;
  };
  auto pointer = h.engine().Find("Pointer");
  ASSERT_NE(pointer, nullptr);
  const Case cases[] = {
      {room->animTasks.get(), {"tTaskCompleted", "tAllTasksCompleted"}},
      {room->animMoreOptionsMenu.get(), {"tShow", "tHide"}},
      {h.engine().Find("txtTimeLeft")->GetComponent<engine::Animator>(), {"bTimerBlink"}},
      {pointer->GetComponent<engine::Animator>(), {"tStart", "tDrag", "tRelease", "tFadeOut"}},
      {room->PopUpPause->GetComponent<engine::Animator>(), {"tOpen", "tClose"}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.animator, nullptr);
    std::set<std::string> have = Triggers(*c.animator);
    // Checks one way only: triggers the controller has beyond those listed are fine.
    for (const std::string& t : c.triggers) EXPECT_TRUE(have.count(t)) << c.animator->gameObject().name << " lacks " << t;
  }
  // Each tool's cleaning animation, on the first child of the tool.
  const std::pair<const char*, const char*> tools[] = {
      {"DusterTool", "tDusterClean"}, {"BrushTool", "tLeftRightClean"}, {"SpongeTool", "tUpDownClean"}};
  for (auto [tool, trigger] : tools) {
    engine::SceneObject* t = h.engine().Find(tool);
    ASSERT_NE(t, nullptr) << tool;
    // A tool without children gives null here, so the assertion below covers both a missing child
    // and a missing animator.
    auto* anim = t->Child(0) ? t->Child(0)->GetComponent<engine::Animator>() : nullptr;
    ASSERT_NE(anim, nullptr) << tool;
    EXPECT_TRUE(Triggers(*anim).count(trigger)) << tool << " lacks " << trigger;
  }
}
