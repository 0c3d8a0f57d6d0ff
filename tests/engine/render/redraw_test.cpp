// A frame whose drawing is what the screen already shows is neither drawn nor presented, and any
// change of what is seen is drawn in the frame that makes it. The engine also says when the next
// frame has work, and a loop that sleeps until then plays the same game as one that never sleeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/render/redraw.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "support/harness.h"
#include "support/scene_parts.h"

using namespace engine;

namespace {

SpritePtr Picture(const char* name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->file = std::string("/art/") + name + ".svg";
  return s;
}

// A platform that says, while `redraws` lasts, that the frame shown must be drawn again.
struct RedrawingPlatform : HeadlessPlatform {
  int redraws = 0;
  bool NeedsRedraw() const override { return redraws > 0; }
  void Present(const DrawList& list) override {
    HeadlessPlatform::Present(list);
    if (redraws > 0) --redraws;
  }
};

// A camera, a sprite, a canvas with an image and a text, particles and an animator that pulses on
// a trigger.
struct StillScene : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& cam = e.CreateObject("Main Camera");
  SceneObject& thing = e.CreateObject("Thing");
  SceneObject& canvas = e.CreateUIObject("Canvas");
  SceneObject& panel = e.CreateUIObject("Panel", &canvas);
  SceneObject& label = e.CreateUIObject("Label", &canvas);
  SceneObject& sparks = e.CreateObject("Sparks");
  SpriteRenderer* sprite = nullptr;
  Image* image = nullptr;
  Text* text = nullptr;
  ParticleSystem* particles = nullptr;
  Animator* animator = nullptr;

  void SetUp() override {
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    sprite = &thing.AddComponent<SpriteRenderer>();
    sprite->sprite = Picture("Box");
    canvas.AddComponent<Canvas>();
    panel.transform().SetSizeDelta({300, 200});
    image = &panel.AddComponent<Image>();
    image->sprite = Picture("Panel");
    label.transform().SetSizeDelta({300, 80});
    text = &label.AddComponent<Text>();
    text->text = "1:00";
    particles = &sparks.AddComponent<ParticleSystem>();
    particles->sprite = Picture("Spark");
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Idle";
    AnimState idle{"Idle", 1, true, {{"", AnimProperty::LocalScale, {AnimKey(0, 1, 1, 1)}}}, {}, ""};
    AnimState pulse{"Pulse", 0.5f, false, {{"", AnimProperty::LocalScale, {AnimKey(0, 1, 1, 1), AnimKey(0.5f, 2, 2, 1)}}}, {}, "Idle"};
    c->states = {idle, pulse};
    c->transitions = {{"", "Pulse", "pulse", "", true}};
    animator = &panel.AddComponent<Animator>();
    animator->controller = c;
    h.Frames(2);
  }
  int Presented() const { return h.platform.framesPresented(); }
};

}  // namespace

TEST_F(StillScene, AStillScreenPresentsNothingAndEveryChangeIsDrawnInItsOwnFrame) {
  const int shown = Presented();
  const uint64_t unchanged = e.FramesUnchanged();
  h.Frames(30);
  EXPECT_EQ(Presented(), shown) << "nothing changed, nothing was presented";
  EXPECT_FALSE(e.Presented());
  EXPECT_EQ(e.FramesUnchanged(), unchanged + 30);

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Change> changes = {
      {"a transform", [&] { thing.transform().SetPosition({0.25f, 0, 0}); }},
      {"a sprite's picture", [&] { sprite->sprite = Picture("Other"); }},
      {"a sprite's colour", [&] { sprite->color.a = 0.5f; }},
      {"an image's colour", [&] { image->color = {1, 0, 0, 1}; }},
      {"an image's fill", [&] { image->type = Image::Type::Filled, image->fillAmount = 0.5f; }},
      {"a text", [&] { text->text = "0:59"; }},
      {"a text's size", [&] { text->fontSize = 44; }},
      {"an element switched off", [&] { label.SetActive(false); }},
      {"a canvas put below the sprite", [&] { canvas.GetComponent<Canvas>()->sortingLayerName = "BG"; }},
      {"the camera", [&] { cam.GetComponent<Camera>()->orthographicSize = 6; }},
      {"the screen's size", [&] { h.platform.SetScreenSize(1024, 768); }},
      {"the clear colour", [&] { cam.GetComponent<Camera>()->backgroundColor = {0, 0, 0, 1}; }},
      {"particles emitted", [&] { particles->Emit(3); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const int before = Presented();
    c.make();
    h.Frames(1);
    EXPECT_EQ(Presented(), before + 1) << "drawn in the frame that changed it";
    EXPECT_TRUE(e.Presented());
    if (c.what == std::string("particles emitted")) h.Seconds(particles->startLifetime + 0.1f);
    const int settled = Presented();
    h.Frames(5);
    EXPECT_EQ(Presented(), settled) << "and then left alone";
  }

  // An animation is drawn in every frame it moves, and no longer once it holds its pose.
  animator->SetTrigger("pulse");
  int before = Presented();
  h.Frames(10);
  EXPECT_EQ(Presented(), before + 10);
  h.Seconds(1);
  before = Presented();
  h.Frames(10);
  EXPECT_EQ(Presented(), before);
}

TEST(Redraw, ThePlatformCanAskForTheSameFrameAgain) {
  RedrawingPlatform platform;
  Engine e(platform);
  test::MainCamera(e);
  e.RunFrames(2, 0.1f);
  const int shown = platform.framesPresented();
  platform.redraws = 3;  // a picture drawn from a stand-in is ready, or the window was exposed
  EXPECT_EQ(e.NextFrameTime(), e.time.time) << "a frame to finish is work for the next frame";
  e.RunFrames(6, 0.1f);
  EXPECT_EQ(platform.framesPresented(), shown + 3);
}

TEST(Redraw, ListsCompareFieldByField) {
  DrawList a;
  a.width = 100;
  a.height = 50;
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.text = "Room 1";
  c.fontSize = 20;
  a.commands = {c, c};
  DrawList b = a;
  EXPECT_TRUE(DrawsTheSame(a, b));
  const std::vector<std::function<void(DrawList&)>> edits = {
      [](DrawList& l) { l.width = 101; },
      [](DrawList& l) { l.clearColor.g = 0.5f; },
      [](DrawList& l) { l.commands.pop_back(); },
      [](DrawList& l) { l.commands[1].text = "Room 2"; },
      [](DrawList& l) { l.commands[1].bold = true; },
      [](DrawList& l) { l.commands[1].align = TextAlign::UpperLeft; },
      [](DrawList& l) { l.commands[0].toScreen.tx = 0.001f; },
      [](DrawList& l) { l.commands[0].color.a = 0.99f; },
      [](DrawList& l) { l.commands[0].clipped = true; },
      [](DrawList& l) { l.commands[0].fill = 0.5f; },
      [](DrawList& l) { l.commands[0].kind = DrawCommand::Kind::Rect; },
      [](DrawList& l) { l.commands[0].sprite = std::make_shared<Sprite>(); },
  };
  for (size_t i = 0; i < edits.size(); ++i) {
    DrawList changed = a;
    edits[i](changed);
    EXPECT_FALSE(DrawsTheSame(a, changed)) << "edit " << i;
  }
}
