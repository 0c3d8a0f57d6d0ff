// Every screen and every pop-up as the window draws them, with their longest texts, on 4:3, 16:9
// and 21:9 screens and with the larger text on: each text's drawn lines fit inside its box, and
// each panel lies inside the screen.
#if TR_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "frontend/daily_rewards.h"
#include "frontend/menu_manager.h"
#include "frontend/scene_controllers.h"
#include "platform/sdl/sdl_fixture.h"
#include "platform/sdl/sdl_painter.h"
#include "room/room_scene.h"
#include "scenes/asset_paths.h"
#include "scenes/scenes.h"
#include "state/game_data.h"
#include "state/language_choice.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"

namespace engine::sdltest {
namespace {

struct Shape {
  int width, height;
  bool largeText;
  const char* lang = "en";
};

std::string PathOf(const SceneObject* o) {
  std::string path;
  for (; o; o = o->parent()) path = "/" + o->name + path;
  return path;
}

// The screen rectangle of an upright command (x, y its top-left corner).
Rect RectOf(const DrawCommand& c) {
  const Vec2 centre = c.CenterOnScreen(), size = c.SizeOnScreen();
  return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

// The part of a picture that text may use: for the pop-up panel, the field inside its inner frame
// (the picture is stretched, so its frame is a fixed share of each side).
Rect FieldOf(const DrawCommand& c) {
  const Rect r = RectOf(c);
  const std::string& file = c.sprite ? c.sprite->file : std::string();
  if (file.size() < 9 || file.compare(file.size() - 9, 9, "Panel.svg") != 0) return r;
  constexpr float kSide = 55.0f / 1000, kTop = 53.0f / 700, kBottom = 65.0f / 700;
  return {r.x + r.w * kSide, r.y + r.h * kTop, r.w * (1 - 2 * kSide), r.h * (1 - kTop - kBottom)};
}

// The pop-ups of long texts, and the least size their texts are drawn at, in density-independent
// pixels.
const std::set<std::string> kLongTextPopUps{"PopUpHelp", "PopUpPrivacy", "PopUpCrossPromotion", "PopUpControls"};
constexpr float kLeastBodyDp = 15;

bool Under(const SceneObject* o, const SceneObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// How far text on a pop-up panel stays inside its inner frame, in pixels of a 1080-high screen.
constexpr float kPanelTextMargin = 20;

// Where a text's lines of `drawn` size sit in its box, as the painter aligns them.
Rect LinesOf(const DrawCommand& c, Vec2 drawn) {
  const Rect box = RectOf(c);
  const int a = static_cast<int>(c.align);
  const int column = a % 3, row = a / 3;  // left, centre, right; upper, middle, lower
  const float x = column == 0 ? box.x : column == 2 ? box.x + box.w - drawn.x : box.x + (box.w - drawn.x) / 2;
  const float y = row == 0 ? box.y : row == 2 ? box.y + box.h - drawn.y : box.y + (box.h - drawn.y) / 2;
  return {x, y, drawn.x, drawn.y};
}

class LayoutTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    UseOffscreenDrivers();
    SdlOptions options;
    options.width = GetParam().width;
    options.height = GetParam().height;
    options.vsync = false;
    std::string error;
    platform = SdlPlatform::Create(options, &error);
    ASSERT_NE(platform, nullptr) << error;
    prefs = std::make_shared<PrefsStore>();
    Prefs::Use(prefs);
    Prefs::SetInt(game::prefs_keys::kTutorial, 1);
    if (GetParam().largeText) Prefs::SetInt(game::prefs_keys::kLargeText, 1);
    eng = std::make_unique<Engine>(*platform);
    game::LanguageChoice::SetUp(scenes::DataDir() / "locale");
    ASSERT_TRUE(game::LanguageChoice::Apply(GetParam().lang)) << GetParam().lang;
  }
  void TearDown() override {
    eng.reset();
    platform.reset();
    game::LanguageChoice::Apply("en");
  }

  // Frames in between are not drawn: only the checked frame needs the window.
  void Frames(int n) {
    eng->drawEnabled = false;
    eng->RunFrames(n, 1.0f / 60.0f);
    eng->drawEnabled = true;
  }
  void Open(const std::string& scene) {
    scenes::CreateKeptObjects(*eng, scene, {});  // neither review mode nor the autoplayer
    eng->LoadSceneNow(scene);
    Frames(3);
  }

  // Draws a frame and checks it; `what` names the screen in failures, `panel` the panel that must
  // lie on the screen.
  void Check(const std::string& what, const SceneObject* panelRoot = nullptr) {
    eng->RunFrames(1, 1.0f / 60.0f);
    const DrawList& list = eng->renderer().last();
    const float w = static_cast<float>(list.width), h = static_cast<float>(list.height);
    int texts = 0;
    for (const DrawCommand& c : list.commands) {
      if (c.kind != DrawCommand::Kind::Text || c.text.empty() || c.color.a <= 0) continue;
      const Vec2 box = c.SizeOnScreen();
      const Vec2 drawn = platform->painter().TextExtent(c);
      ++texts;
      EXPECT_LE(drawn.x, box.x + 1) << what << ": \"" << c.text << "\" is wider than its box " << PathOf(c.source);
      EXPECT_LE(drawn.y, box.y + 1) << what << ": \"" << c.text << "\" is taller than its box " << PathOf(c.source);
      // And its lines lie on the picture it is written on (a pill, a button, a panel).
      Rect lines = LinesOf(c, drawn);
      // Of a text in a scrolled view, only the part the view shows.
      if (c.clipped) {
        const float x0 = std::max(lines.x, c.clip.x), y0 = std::max(lines.y, c.clip.y);
        const float x1 = std::min(lines.x + lines.w, c.clip.x + c.clip.w), y1 = std::min(lines.y + lines.h, c.clip.y + c.clip.h);
        if (x1 <= x0 || y1 <= y0) continue;
        lines = {x0, y0, x1 - x0, y1 - y0};
      }
      for (const SceneObject* up = c.source ? c.source->parent() : nullptr; up; up = up->parent()) {
        const DrawCommand* under = list.FindBySource(up);
        if (!under || under->kind != DrawCommand::Kind::Sprite) continue;
        // On a panel, text keeps a margin from the inner frame's sides too.
        const bool onPanel = FieldOf(*under).w != RectOf(*under).w;
        const float margin = onPanel ? kPanelTextMargin * h / 1080 : 0;
        Rect back = FieldOf(*under);
        back = {back.x + margin, back.y, back.w - 2 * margin, back.h};
        EXPECT_TRUE(lines.x >= back.x - 1 && lines.y >= back.y - 1 && lines.x + lines.w <= back.x + back.w + 1 &&
                    lines.y + lines.h <= back.y + back.h + 1)
            << what << ": \"" << c.text << "\" runs off " << PathOf(up) << " (lines " << lines.x << ", " << lines.y << ", "
            << lines.w << " x " << lines.h << "; field " << back.x << ", " << back.y << ", " << back.w << " x " << back.h << ")";
        break;
      }
    }
    EXPECT_GT(texts, 0) << what;
    if (!panelRoot) return;
    // In a small window the pop-ups of long texts scroll rather than shrink: none of their text
    // (but the legends on the keys' pictures, sized to their caps) is drawn smaller than body text
    // on a phone (30 units there are 15 density-independent pixels).
    if (GetParam().width == 640 && GetParam().height == 360 && kLongTextPopUps.count(panelRoot->name) && platform->Density() > 0) {
      const float least = kLeastBodyDp * platform->Density();
      int inside = 0;
      for (const DrawCommand& c : list.commands) {
        if (c.kind != DrawCommand::Kind::Text || c.text.empty() || c.color.a <= 0 || !Under(c.source, panelRoot)) continue;
        if (c.source->name == "Legend") continue;
        ++inside;
        EXPECT_GE(static_cast<float>(platform->painter().TextPixels(c)), least - 0.5f)
            << what << ": \"" << c.text << "\" is drawn at " << platform->painter().TextPixels(c) << " px " << PathOf(c.source);
      }
      EXPECT_GT(inside, 0) << what << ": its texts are not drawn";
    }
    const SceneObject* holder = panelRoot->Find("AnimationHolder");
    const DrawCommand* panel = holder ? list.FindBySource(holder) : nullptr;
    ASSERT_TRUE(panel) << what << ": no panel drawn";
    const Vec2 centre = panel->CenterOnScreen(), size = panel->SizeOnScreen();
    EXPECT_GE(centre.x - size.x / 2, -1) << what << ": the panel leaves the screen on the left";
    EXPECT_LE(centre.x + size.x / 2, w + 1) << what << ": the panel leaves the screen on the right";
    EXPECT_GE(centre.y - size.y / 2, -1) << what << ": the panel leaves the screen at the top";
    EXPECT_LE(centre.y + size.y / 2, h + 1) << what << ": the panel leaves the screen at the bottom";
  }

  // Opens each pop-up of the scene in turn, as the game opens it, and checks it open.
  void CheckEveryPopUp(const std::string& scene) {
    SceneObject* popUps = eng->Find("Canvas/PopUps");
    ASSERT_TRUE(popUps) << scene;
    auto* menu = eng->Find("Canvas")->GetComponent<game::MenuManager>();
    std::vector<SceneObject*> all(popUps->children().begin(), popUps->children().end());
    for (SceneObject* p : all) {
      if (p->name == "PopUpMessage") {
        menu->ShowPopUpMessage("", Tr("Video not available at the moment"));
      } else {
        menu->ShowPopUpMenu(p);
      }
      Frames(45);
      Check(scene + " " + p->name, p);
      menu->ClosePopUpMenu(p);
      Frames(45);
    }
  }

  test::FreshStatics fresh;
  std::shared_ptr<PrefsStore> prefs;
  std::unique_ptr<SdlPlatform> platform;
  std::unique_ptr<Engine> eng;
};

TEST_P(LayoutTest, EveryScreenAndPopUpKeepsItsTextInsideItsBoxes) {
  scenes::GameOptions options;
  options.room = 8;  // the most tasks: the counter's longest text
  scenes::RegisterAll(*eng, options);

  Open("Splash");
  Check("Splash");

  Open("Home");
  Check("Home");
  CheckEveryPopUp("Home");
  if (SceneObject* rewards = eng->Find(game::DailyRewards::kPanelName)) {
    rewards->GetComponent<Animator>()->Play(game::DailyRewards::kArrivalState);
    Frames(45);
    Check("Home daily reward", rewards);
  }

  game::GameData::LastLevel = 1;
  Open("Map");
  auto* map = eng->FindComponent<game::MapScene>();
  ASSERT_TRUE(map);
  map->btnLockedRoomClick(8);
  Check("Map with a locked room's note");
  CheckEveryPopUp("Map");

  game::RoomScene::selectedRoom = 8;
  Open("Room");
  Frames(150);
  game::GameData::CompletedTasks = game::GameData::TotalTasks;
  auto* room = eng->FindComponent<game::RoomScene>();
  ASSERT_TRUE(room && room->txtCompletedTasks && room->txtAllTasks);
  room->txtCompletedTasks->text = std::to_string(game::GameData::TotalTasks);
  room->txtAllTasks->text = std::to_string(game::GameData::TotalTasks);
  Check("Room " + room->txtCompletedTasks->text + "/" + room->txtAllTasks->text);
  CheckEveryPopUp("Room");
}

std::string ShapeName(const ::testing::TestParamInfo<Shape>& info) {
  std::string name = std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + (info.param.largeText ? "LargeText" : "");
  return std::string(info.param.lang) == "en" ? name : std::string(info.param.lang) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(Shape{1024, 768, false}, Shape{1280, 720, false}, Shape{2520, 1080, false},
                                           Shape{915, 412, false}, Shape{844, 390, false}, Shape{1024, 768, true},
                                           Shape{1280, 720, true}, Shape{2520, 1080, true}, Shape{915, 412, true},
                                           Shape{844, 390, true}, Shape{640, 360, false}, Shape{640, 360, true}),
                         ShapeName);

// Every other language at 4:3, 16:9 and 20:9 (a small 20:9 screen: the texts scale with the height),
// on a phone (844 x 390 CSS pixels, where the controls and texts grow) and in a small 16:9 window
// (where the settings and the language list take narrower columns), with larger text off and on.
std::vector<Shape> TranslatedShapes() {
  std::vector<Shape> shapes;
  for (const char* lang : {"es", "pt_BR", "fr", "de", "it", "nl", "pl", "tr", "ru", "ja", "zh_CN"})
    for (bool large : {false, true})
      for (auto [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{1600, 720}, std::pair{844, 390}, std::pair{640, 360}})
        shapes.push_back(Shape{w, h, large, lang});
  return shapes;
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutTest, ::testing::ValuesIn(TranslatedShapes()), ShapeName);

}  // namespace
}  // namespace engine::sdltest
#endif
