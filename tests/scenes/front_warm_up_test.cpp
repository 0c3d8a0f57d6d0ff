// What the intro has the window make ahead: the title screen's and the map's first draw lists,
// learnt from their layouts without waking them, and asked for again when the screen changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/state_dump.h"
#include "engine/render/renderer.h"
#include "frontend/scene_controllers.h"
#include "scenes/front_layouts.h"
#include "scenes/scenes.h"
#include "support/fresh_statics.h"
#include "support/harness.h"

using namespace engine;

namespace {

// The pictures a list draws on a screen, at the whole-pixel sizes it draws them at.
using Picture = std::tuple<std::string, long, long>;

std::set<Picture> Pictures(const DrawList& list) {
  std::set<Picture> out;
  for (const DrawCommand& c : list.commands) {
    if (c.kind != DrawCommand::Kind::Sprite || !c.sprite) continue;
    Vec2 o = c.toScreen.Apply({0, 0}), x = c.toScreen.ApplyVector({1, 0}), y = c.toScreen.ApplyVector({0, 1});
    float left = std::min({o.x, o.x + x.x, o.x + y.x}), right = std::max({o.x, o.x + x.x, o.x + y.x});
    float top = std::min({o.y, o.y + x.y, o.y + y.y}), bottom = std::max({o.y, o.y + x.y, o.y + y.y});
    if (right < 0 || left > static_cast<float>(list.width) || bottom < 0 || top > static_cast<float>(list.height)) continue;
    out.emplace(c.sprite->file, std::lround(std::hypot(x.x, x.y)), std::lround(std::hypot(y.x, y.y)));
  }
  return out;
}

}  // namespace

TEST(FrontWarmUp, TheLaidOutListIsTheFirstFrameOfTheSceneAndChangesNothingOfTheGame) {
  struct Case {
    const char* scene;
    size_t index;  // in FrontArtLists
    int width, height;
  };
  for (const Case& k : {Case{"Splash", 0, 1280, 720}, Case{"Home", 1, 1280, 720}, Case{"Map", 2, 1280, 720},
                        Case{"Home", 1, 1920, 1080}, Case{"Map", 2, 1920, 1080}, Case{"Map", 2, 1024, 768}}) {
    SCOPED_TRACE(std::string(k.scene) + " at " + std::to_string(k.width) + "x" + std::to_string(k.height));
    test::FreshStatics fresh;
    test::Harness h(1, k.width, k.height);
    Engine& e = h.engine();
    scenes::RegisterAll(e, {});
    scenes::CreateKeptObjects(e, "Intro", {});
    e.LoadSceneNow("Intro");
    h.Frames(2);
    const nlohmann::json before = StateDump::Collect(e);
    const size_t objects = e.ObjectCount();

    std::vector<DrawList> lists = scenes::FrontArtLists(k.width, k.height, false);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(Engine::Current(), &e);
    EXPECT_EQ(StateDump::Collect(e), before);
    EXPECT_EQ(e.ObjectCount(), objects);
    EXPECT_EQ(e.ActiveSceneName(), "Intro");
    for (const DrawList& l : lists)
      for (const DrawCommand& c : l.commands) EXPECT_EQ(c.source, nullptr);

    // The scene itself, loaded as the game loads it, and its first frame.
    e.LoadSceneNow(k.scene);
    h.Frames(1);
    std::set<Picture> shown = Pictures(e.renderer().last()), warmed = Pictures(lists[k.index]);
    ASSERT_FALSE(shown.empty());
    std::vector<Picture> missed, extra;
    std::set_difference(shown.begin(), shown.end(), warmed.begin(), warmed.end(), std::back_inserter(missed));
    std::set_difference(warmed.begin(), warmed.end(), shown.begin(), shown.end(), std::back_inserter(extra));
    EXPECT_TRUE(missed.empty()) << std::get<0>(missed.front()) << " at " << std::get<1>(missed.front()) << "x" << std::get<2>(missed.front());
    // The lock of the open room, which the map's own start hides: one picture made for nothing.
    EXPECT_LE(extra.size(), 1u);
  }
}

namespace {

class WarmingScreen : public Platform {
 public:
  int ScreenWidth() const override { return width; }
  int ScreenHeight() const override { return height; }
  void PollEvents(std::vector<PlatformEvent>&) override {}
  void Present(const DrawList&) override {}
  AudioOutput& Audio() override { return audio; }
  bool OpenUrl(const std::string&) override { return false; }
  bool WarmsArt() const override { return warms; }
  void WarmArt(const std::vector<DrawList>& lists) override { asked.push_back(lists.front().width); }

  int width = 1280, height = 720;
  bool warms = true;
  std::vector<int> asked;  // the width of the first list of each call
  SilentAudioOutput audio;
};

}  // namespace

TEST(FrontWarmUp, AskedFromTheSecondFrameAndAgainOnlyForANewScreenSize) {
  for (bool warms : {true, false}) {
    WarmingScreen screen;
    screen.warms = warms;
    Engine e(screen);
    std::vector<std::pair<int, int>> built;
    game::ArtWarmUp made;  // as the scenes are given it, each a copy
    made.lists = [&](int w, int h) {
      built.emplace_back(w, h);
      DrawList l;
      l.width = w;
      return std::vector<DrawList>{l};
    };
    game::ArtWarmUp intro = made, splash = made;
    auto frame = [&](game::ArtWarmUp& scene, int w, int h) {
      e.screen.width = w;
      e.screen.height = h;
      scene.Tick(e);
    };
    frame(intro, 1280, 720);  // the scene's first frame is not kept waiting by it
    frame(intro, 1280, 720);
    frame(intro, 1280, 720);
    // The next scene warms the same pictures: it asks again only for a new size.
    frame(splash, 1280, 720);
    frame(splash, 1280, 720);
    frame(splash, 1920, 1080);
    frame(splash, 1920, 1080);
    frame(intro, 1920, 1080);
    e.drawEnabled = false;  // hidden: nothing is drawn, nothing is made
    frame(splash, 800, 600);
    if (warms) {
      EXPECT_EQ(built, (std::vector<std::pair<int, int>>{{1280, 720}, {1920, 1080}}));
      EXPECT_EQ(screen.asked, (std::vector<int>{1280, 1920}));
    } else {
      EXPECT_TRUE(built.empty()) << "a backend that makes no pictures costs no layout";
      EXPECT_TRUE(screen.asked.empty());
    }
  }
}
