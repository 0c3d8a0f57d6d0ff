// The game on a phone's screen, measured in CSS pixels: every control of every screen and pop-up is
// a touch target at least 48 across, every text at least 14 high; and on a desktop-sized screen
// the layout is the one it always was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "frontend/daily_rewards.h"
#include "frontend/menu_manager.h"
#include "room/room_scene.h"
#include "scenes/front_layouts.h"
#include "scenes/scenes.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"
#include "support/harness.h"

using namespace engine;

namespace {

constexpr float kLeastTargetCss = 48;
constexpr float kLeastTextCss = 14;

struct Phone {
  int cssWidth, cssHeight;
  float density;  // device pixels per CSS pixel
};

std::string PathOf(const SceneObject* o) {
  std::string path;
  for (; o; o = o->parent()) path = "/" + o->name + path;
  return path;
}

// A room card the carousel shows small beside the one in front: a preview, reached by a swipe or
// an arrow before it is played.
bool OnASideCard(const SceneObject* o) {
  for (; o; o = o->parent())
    if (o->name.rfind("Card", 0) == 0 && o->transform().LocalScale().x < 0.99f) return true;
  return false;
}

class PhoneLayoutTest : public ::testing::TestWithParam<Phone> {
 protected:
  PhoneLayoutTest()
      : h(1, static_cast<int>(GetParam().cssWidth * GetParam().density), static_cast<int>(GetParam().cssHeight * GetParam().density)) {
    h.platform.SetDensity(GetParam().density);
    Prefs::SetInt(game::prefs_keys::kTutorial, 1);
    scenes::GameOptions options;
    options.room = 8;
    scenes::RegisterAll(e, options);
  }
  void Open(const std::string& scene) {
    scenes::CreateKeptObjects(e, scene, {});
    e.LoadSceneNow(scene);
    h.Seconds(1);
  }

  // Every control and text drawn now, in CSS pixels.
  void Measure(const std::string& what) {
    h.Frames(1);
    const float css = GetParam().density;
    int controls = 0;
    for (const DrawCommand& c : e.renderer().last().commands) {
      if (!c.source || OnASideCard(c.source) || c.color.a <= 0) continue;
      const Vec2 size = c.SizeOnScreen() / css;
      if (c.kind == DrawCommand::Kind::Text && !c.text.empty()) {
        EXPECT_GE(c.fontSize / css, kLeastTextCss) << what << ": \"" << c.text << "\" at " << PathOf(c.source);
        continue;
      }
      auto* button = c.source->GetComponent<Button>();
      if (!button || !button->enabled()) continue;
      ++controls;
      EXPECT_GE(std::min(size.x, size.y), kLeastTargetCss - 0.5f) << what << ": " << PathOf(c.source) << " is " << size.x << " x " << size.y;
    }
    EXPECT_GT(controls, 0) << what;
  }

  // Each pop-up of the scene, opened as the game opens it.
  void MeasurePopUps(const std::string& scene) {
    SceneObject* popUps = e.Find("Canvas/PopUps");
    ASSERT_TRUE(popUps);
    auto* menu = e.Find("Canvas")->GetComponent<game::MenuManager>();
    std::vector<SceneObject*> all(popUps->children().begin(), popUps->children().end());
    for (SceneObject* p : all) {
      if (p->name == "PopUpMessage") menu->ShowPopUpMessage("", "Video not available at the moment");
      else menu->ShowPopUpMenu(p);
      h.Seconds(0.75f);
      Measure(scene + " " + p->name);
      menu->ClosePopUpMenu(p);
      h.Seconds(0.75f);
    }
  }

  test::FreshStatics fresh;
  test::Harness h;
  Engine& e = h.engine();
};

TEST_P(PhoneLayoutTest, EveryTargetIsAFingerWideAndEveryTextReadable) {
  Open("Home");
  Measure("Home");
  MeasurePopUps("Home");
  if (SceneObject* rewards = e.Find(game::DailyRewards::kPanelName)) {
    rewards->GetComponent<Animator>()->Play(game::DailyRewards::kArrivalState);
    h.Seconds(0.75f);
    Measure("Home daily reward");
  }
  Open("Map");
  Measure("Map");
  MeasurePopUps("Map");
  game::RoomScene::selectedRoom = 8;
  Open("Room");
  h.Seconds(2);
  Measure("Room");
  e.FindComponent<game::RoomScene>()->btnMenuClick();  // the slide-out menu
  h.Seconds(0.5f);
  Measure("Room with its menu out");
  // The tool slots are dragged from.
  for (const char* slot : {"Tool01", "Tool02", "Tool03"}) {
    const DrawCommand* c = e.renderer().last().FindBySource(e.Find(std::string(slot) + "/" + slot + "Mask"));
    ASSERT_TRUE(c) << slot;
    EXPECT_GE(c->SizeOnScreen().y / GetParam().density, kLeastTargetCss) << slot;
  }
  MeasurePopUps("Room");
}

INSTANTIATE_TEST_SUITE_P(Phones, PhoneLayoutTest,
                         ::testing::Values(Phone{915, 412, 1}, Phone{844, 390, 1}, Phone{844, 390, 3}),
                         [](const auto& info) {
                           return std::to_string(info.param.cssWidth) + "x" + std::to_string(info.param.cssHeight) + "at" +
                                  std::to_string(static_cast<int>(info.param.density));
                         });

// On a phone the map's title sits under the bunting of the background, not on it (the background
// is stretched over the canvas, so the bunting hangs a fixed share of its height).
class MapTitleTest : public ::testing::TestWithParam<Phone> {};

TEST_P(MapTitleTest, TheTitleHangsUnderTheBunting) {
  test::FreshStatics fresh;
  const Phone phone = GetParam();
  test::Harness h(1, static_cast<int>(phone.cssWidth * phone.density), static_cast<int>(phone.cssHeight * phone.density));
  h.platform.SetDensity(phone.density);
  Prefs::SetInt(game::prefs_keys::kTutorial, 1);
  scenes::RegisterAll(h.engine(), {});
  scenes::CreateKeptObjects(h.engine(), "Map", {});
  h.engine().LoadSceneNow("Map");
  h.Seconds(1);
  const DrawList& list = h.engine().renderer().last();
  const DrawCommand* background = list.FindBySource(h.engine().Find("ContentCanvas/Background"));
  const DrawCommand* title = list.FindBySource(h.engine().Find("ContentCanvas/Title"));
  ASSERT_TRUE(background && title);
  const float buntingBottom = background->CenterOnScreen().y - background->SizeOnScreen().y / 2 +
                              background->SizeOnScreen().y * scenes::kMapBuntingDepth;
  EXPECT_GE(title->CenterOnScreen().y - title->fontSize / 2, buntingBottom);
  EXPECT_GE(title->fontSize / phone.density, kLeastTextCss);
}

INSTANTIATE_TEST_SUITE_P(Phones, MapTitleTest,
                         ::testing::Values(Phone{780, 360, 3}, Phone{533, 240, 3}, Phone{844, 390, 3}, Phone{915, 412, 1},
                                           Phone{640, 360, 1}),
                         [](const auto& info) {
                           return std::to_string(info.param.cssWidth) + "x" + std::to_string(info.param.cssHeight) + "at" +
                                  std::to_string(static_cast<int>(info.param.density));
                         });

// A small 16:9 window (640 × 360) is too narrow for some pop-ups' phone shape: the settings and the
// language list take narrower columns, the others are zoomed out to fit and their buttons grow back
// to a finger's width wherever what is beside them leaves room.
TEST(SmallWindow, ZoomedOutPopUpsKeepTheirButtonsAFingerWide) {
  test::FreshStatics fresh;
  test::Harness h(1, 640, 360);
  Prefs::SetInt(game::prefs_keys::kTutorial, 1);
  scenes::GameOptions options;
  options.room = 8;
  scenes::RegisterAll(h.engine(), options);
  game::RoomScene::selectedRoom = 8;
  int measured = 0;
  for (const char* scene : {"Home", "Map", "Room"}) {
    scenes::CreateKeptObjects(h.engine(), scene, {});
    h.engine().LoadSceneNow(scene);
    h.Seconds(2.5f);
    SceneObject* popUps = h.engine().Find("Canvas/PopUps");
    ASSERT_TRUE(popUps) << scene;
    auto* menu = h.engine().Find("Canvas")->GetComponent<game::MenuManager>();
    std::vector<SceneObject*> all(popUps->children().begin(), popUps->children().end());
    for (SceneObject* p : all) {
      if (p->name == "PopUpMessage") menu->ShowPopUpMessage("", "Video not available at the moment");
      else menu->ShowPopUpMenu(p);
      h.Seconds(0.75f);
      h.Frames(1);
      for (const DrawCommand& c : h.engine().renderer().last().commands) {
        if (!c.source || c.color.a <= 0 || c.kind != DrawCommand::Kind::Sprite) continue;
        auto* button = c.source->GetComponent<Button>();
        if (!button || !button->enabled() || PathOf(c.source).rfind("/Canvas/PopUps/" + p->name + "/", 0) != 0) continue;
        ++measured;
        const Vec2 size = c.SizeOnScreen();
        EXPECT_GE(std::min(size.x, size.y), kLeastTargetCss - 0.5f) << scene << ": " << PathOf(c.source) << " is " << size.x << " x " << size.y;
      }
      menu->ClosePopUpMenu(p);
      h.Seconds(0.75f);
    }
  }
  EXPECT_GT(measured, 10);
}

// The map's cards, shrunk to fit under the title, keep their play button a finger wide and the room's
// name readable: in a small window, and on the shortest phone, where the button rises over the
// room's picture, clear of the room's number.
TEST(SmallWindow, TheMapsCardsKeepTheirPlayButtonAFingerWide) {
  for (const Phone screen : {Phone{640, 360, 1}, Phone{533, 240, 3}}) {
    SCOPED_TRACE(std::to_string(screen.cssWidth) + "x" + std::to_string(screen.cssHeight));
    test::FreshStatics fresh;
    test::Harness h(1, static_cast<int>(screen.cssWidth * screen.density), static_cast<int>(screen.cssHeight * screen.density));
    h.platform.SetDensity(screen.density);
    Prefs::SetInt(game::prefs_keys::kTutorial, 1);
    scenes::RegisterAll(h.engine(), {});
    scenes::CreateKeptObjects(h.engine(), "Map", {});
    h.engine().LoadSceneNow("Map");
    h.Seconds(1);
    const DrawList& list = h.engine().renderer().last();
    const DrawCommand* play = list.FindBySource(h.engine().Find("ContentCanvas/RoomList/Content/Card1/ButtonPlayRoom1"));
    const DrawCommand* name = list.FindBySource(h.engine().Find("ContentCanvas/RoomList/Content/Card1/Name"));
    const DrawCommand* number = list.FindBySource(h.engine().Find("ContentCanvas/RoomList/Content/Card1/Number"));
    const DrawCommand* window = list.FindBySource(h.engine().Find("ContentCanvas/RoomList/Content/Card1/Window/Thumb"));
    ASSERT_TRUE(play && name && number && window);
    EXPECT_GE(std::min(play->SizeOnScreen().x, play->SizeOnScreen().y) / screen.density, kLeastTargetCss - 0.5f);
    EXPECT_GE(name->fontSize / screen.density, kLeastTextCss);
    // Over the window (its picture is as tall as it), above the number (screen y points down).
    const float playBottom = play->CenterOnScreen().y + play->SizeOnScreen().y / 2;
    EXPECT_LE(playBottom, number->CenterOnScreen().y - number->SizeOnScreen().y / 2);
    EXPECT_LE(play->SizeOnScreen().x, window->SizeOnScreen().y + 0.5f);  // the window is square
    EXPECT_GT(play->CenterOnScreen().y - play->SizeOnScreen().y / 2, window->CenterOnScreen().y - window->SizeOnScreen().y / 2);
  }
}

// Grown for a small window, a button has its designed size again once the window is large enough
// (the daily reward's panel, which is zoomed out to fit a window this small).
TEST(SmallWindow, AGrownButtonShrinksBackInALargerWindow) {
  test::FreshStatics fresh;
  test::Harness h(1, 533, 240);
  Prefs::SetInt(game::prefs_keys::kTutorial, 1);
  scenes::RegisterAll(h.engine(), {});
  scenes::CreateKeptObjects(h.engine(), "Home", {});
  h.engine().LoadSceneNow("Home");
  h.Seconds(2.5f);
  SceneObject* rewards = h.engine().Find(game::DailyRewards::kPanelName);
  ASSERT_TRUE(rewards);
  rewards->GetComponent<engine::Animator>()->Play(game::DailyRewards::kArrivalState);
  h.Seconds(0.75f);
  SceneObject* collect = rewards->Find("AnimationHolder/Body/btnCollect");
  ASSERT_TRUE(collect);
  EXPECT_GT(collect->transform().SizeDelta().y, 120);
  h.platform.SetScreenSize(1280, 720);
  h.Frames(2);
  EXPECT_EQ(collect->transform().SizeDelta(), (Vec2{380, 120}));
  const DrawCommand* drawn = h.engine().renderer().last().FindBySource(collect);
  ASSERT_TRUE(drawn);
  EXPECT_NEAR(drawn->SizeOnScreen().y, 120.0f * 720 / 1080, 0.5f);
}

// A screen of ordinary size keeps the designed layout: the canvases are 1080 units high.
TEST(PhoneLayout, ADesktopScreenKeepsTheDesignedSize) {
  test::FreshStatics fresh;
  test::Harness h(1, 1280, 720);
  scenes::RegisterAll(h.engine(), {});
  scenes::CreateKeptObjects(h.engine(), "Home", {});
  h.engine().LoadSceneNow("Home");
  h.Frames(2);
  for (const char* canvas : {"ContentCanvas", "Canvas"})
    EXPECT_FLOAT_EQ(h.engine().Find(canvas)->transform().SizeDelta().y, Canvas::kReferenceHeight) << canvas;
  const DrawCommand* help = h.engine().renderer().last().FindBySource(h.engine().Find("btnHelp"));
  ASSERT_TRUE(help);
  EXPECT_NEAR(help->SizeOnScreen().y, 130.0f * 720 / 1080, 0.5f);
}

}  // namespace
