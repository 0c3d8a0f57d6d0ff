// Drawing order, canvases, and pointer events through the real event system.
#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "support/harness.h"

using namespace engine;

namespace {

struct Clicks : Component {
  std::string_view TypeName() const override { return "Clicks"; }
  std::vector<std::string> log;
  void OnPointerDown(const PointerEvent&) override { log.push_back("down"); }
  void OnPointerUp(const PointerEvent&) override { log.push_back("up"); }
  void OnPointerClick(const PointerEvent&) override { log.push_back("click"); }
  void OnBeginDrag(const PointerEvent&) override { log.push_back("begin"); }
  void OnDrag(const PointerEvent&) override { log.push_back("drag"); }
  void OnEndDrag(const PointerEvent&) override { log.push_back("end"); }
};

// A room-like scene: a camera, a sprite item with a collider, and a canvas with a button above it.
struct UiFixture : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& cam = e.CreateObject("Main Camera");
  SceneObject& item = e.CreateObject("Item");
  SceneObject& canvas = e.CreateUIObject("Canvas");
  SceneObject& button = e.CreateUIObject("Button", &canvas);
  SceneObject& blocker = e.CreateUIObject("BlockAll", &canvas);
  Clicks* itemClicks = nullptr;
  int pressed = 0;

  void SetUp() override {
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    auto sprite = std::make_shared<Sprite>();
    sprite->size = {2, 2};
    auto& sr = item.AddComponent<SpriteRenderer>();
    sr.sprite = sprite;
    item.AddComponent<BoxCollider2D>().size = {2, 2};
    itemClicks = &item.AddComponent<Clicks>();
    canvas.AddComponent<Canvas>();
    button.transform().SetAnchors({1, 1}, {1, 1});
    button.transform().SetPivot({1, 1});
    button.transform().SetSizeDelta({200, 100});
    button.AddComponent<Image>();
    button.AddComponent<Button>().AddListener([this] { ++pressed; });
    blocker.transform().Stretch();
    blocker.AddComponent<Image>().color = {0, 0, 0, 0};
    blocker.AddComponent<CanvasGroup>().blocksRaycasts = false;
    h.Frames(1);
  }
};

}  // namespace

TEST_F(UiFixture, CanvasFitsTheScreenAndUiDrawsAboveSprites) {
  // 1280×720: the canvas is 1920×1080 reference units; the button's top-right corner is the screen's.
  Vec2 c = h.ScreenPointOf(button);
  EXPECT_NEAR(c.x, 1280 - 200 * (720.0f / 1080) / 2, 0.5f);
  EXPECT_NEAR(c.y, 100 * (720.0f / 1080) / 2, 0.5f);
  const DrawList& dl = e.renderer().last();
  ASSERT_EQ(dl.commands.size(), 2u);  // the blocker is transparent and not drawn
  EXPECT_EQ(dl.commands[0].source, &item);
  EXPECT_EQ(dl.commands[1].source, &button);
  // The item is 2 world units wide: 2 × 720 / 10 pixels on screen, centred.
  EXPECT_NEAR(dl.commands[0].SizeOnScreen().x, 144, 0.01f);
  EXPECT_NEAR(dl.commands[0].CenterOnScreen().x, 640, 0.01f);
}

TEST_F(UiFixture, TapClicksAndDragBeginsPastTheThreshold) {
  Vec2 centre{640, 360};
  h.Tap(centre);
  EXPECT_EQ(itemClicks->log, (std::vector<std::string>{"down", "up", "click"}));
  itemClicks->log.clear();
  h.Drag(centre, {900, 200}, 0.1f);
  std::vector<std::string> expected = {"down", "begin", "drag", "drag", "drag", "drag", "drag", "drag", "up", "end"};
  EXPECT_EQ(itemClicks->log, expected);
  itemClicks->log.clear();
  // Movement below the threshold is still a tap.
  h.Drag(centre, centre + Vec2{3, 0}, 0.05f);
  EXPECT_EQ(itemClicks->log, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(UiFixture, ButtonsClickOnlyWhenInteractableAndBlockersStopEverything) {
  h.Tap(button);
  EXPECT_EQ(pressed, 1);
  button.GetComponent<Button>()->interactable = false;
  h.Tap(button);
  EXPECT_EQ(pressed, 1);
  button.GetComponent<Button>()->interactable = true;
  // A release away from the button is not a click.
  h.Press(h.ScreenPointOf(button));
  h.Release({10, 700});
  EXPECT_EQ(pressed, 1);
  blocker.GetComponent<CanvasGroup>()->blocksRaycasts = true;
  h.Tap(button);
  h.Tap({640, 360});
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(itemClicks->log.empty());
}

TEST_F(UiFixture, MasksClipTheirChildrenAndGroupsFadeThem) {
  SceneObject& slot = e.CreateUIObject("Tool01Mask", &canvas);
  slot.transform().SetSizeDelta({100, 100});
  slot.AddComponent<Image>();
  slot.AddComponent<Mask>().showMaskGraphic = false;
  slot.AddComponent<CanvasGroup>().alpha = 0.5f;
  SceneObject& tool = e.CreateUIObject("Duster", &slot);
  tool.transform().SetSizeDelta({300, 300});
  tool.AddComponent<Image>();
  h.Frames(1);
  const DrawCommand* d = e.renderer().last().FindBySource(&tool);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->clipped);
  EXPECT_NEAR(d->clip.w, 100 * 720.0f / 1080, 0.01f);
  EXPECT_FLOAT_EQ(d->color.a, 0.5f);
  EXPECT_EQ(e.renderer().last().FindBySource(&slot), nullptr);  // the mask's own picture is hidden
  // Outside the mask the tool takes no touches: the item below gets them.
  h.Tap({640 + 60, 360});
  EXPECT_EQ(itemClicks->log.back(), "click");
}

TEST_F(UiFixture, SortingLayersAndOrdersDecideWhatIsOnTopAndWhatIsHit) {
  SceneObject& upper = e.CreateObject("Upper");
  auto sprite = std::make_shared<Sprite>();
  sprite->size = {2, 2};
  auto& sr = upper.AddComponent<SpriteRenderer>();
  sr.sprite = sprite;
  sr.sortingLayerName = "MOVE";
  upper.AddComponent<BoxCollider2D>().size = {2, 2};
  auto& upperClicks = upper.AddComponent<Clicks>();
  item.GetComponent<SpriteRenderer>()->sortingOrder = 10;  // a higher order on a lower layer stays below
  h.Tap({640, 360});
  EXPECT_TRUE(itemClicks->log.empty());
  EXPECT_EQ(upperClicks.log.back(), "click");
  const auto& cmds = e.renderer().last().commands;
  EXPECT_EQ(cmds[0].source, &item);
  EXPECT_EQ(cmds[1].source, &upper);
}

// The walk asks an object's drawables in one order, whatever order they were added in: particles,
// then the image, then the text; the first of each kind draws.
TEST_F(UiFixture, AnObjectsDrawablesDrawInAFixedOrder) {
  SceneObject& label = e.CreateUIObject("Label", &canvas);
  label.transform().SetSizeDelta({200, 100});
  label.AddComponent<Text>().text = "3/30";
  auto& sparks = label.AddComponent<ParticleSystem>();
  sparks.sortingLayerName = "UI";
  label.AddComponent<Image>().color = Color{1, 0, 0, 1};
  label.AddComponent<Image>().color = Color{0, 1, 0, 1};
  sparks.Emit(1);
  h.Frames(1);
  std::vector<DrawCommand::Kind> kinds;
  for (const DrawCommand& c : e.renderer().last().commands)
    if (c.source == &label) kinds.push_back(c.kind);
  using K = DrawCommand::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Sprite, K::Rect, K::Text}));
  const DrawCommand* image = nullptr;
  for (const DrawCommand& c : e.renderer().last().commands)
    if (c.source == &label && c.kind == K::Rect) image = &c;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->color.g, 0) << "the first image draws";
}

TEST_F(UiFixture, CameraConvertsBetweenScreenAndWorld) {
  Camera* c = cam.GetComponent<Camera>();
  Vec3 w = c->ScreenToWorldPoint({1280, 720, 100});
  EXPECT_NEAR(w.x, 5 * 1280.0f / 720, 1e-4);
  EXPECT_NEAR(w.y, 5, 1e-5);
  Vec3 s = c->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(s.x, 640, 1e-3);
  EXPECT_NEAR(s.y, 360, 1e-3);
}

// A thin collider takes presses a finger's width across (48 px here, at one pixel per CSS pixel),
// turned with its object; where that area overlaps another collider, the one on top still wins.
TEST_F(UiFixture, ThinCollidersTakePressesAFingerWideAndTheTopOneStillWins) {
  e.renderer().minPressAcrossDp = 48;
  const float worldPerPixel = 10.0f / 720;  // the camera's 10 world units over 720 pixels
  SceneObject& brush = e.CreateObject("Brush");
  auto sprite = std::make_shared<Sprite>();
  sprite->size = {3, 0.05f};
  auto& sr = brush.AddComponent<SpriteRenderer>();
  sr.sprite = sprite;
  sr.sortingOrder = 1;  // above the item
  brush.AddComponent<BoxCollider2D>().size = {3, 0.05f};
  brush.transform().SetPosition({3, 0, 0});
  brush.transform().SetLocalRotation(90);  // upright: thin along x
  h.Frames(1);
  // Screen pixels (origin lower-left) this many pixels right of the brush's line, halfway up.
  auto beside = [&](float px) { return Vec2{640 + 3 / worldPerPixel + px, 360 + 0.5f / worldPerPixel}; };
  for (float px : {0.0f, 5.0f, 12.0f, -20.0f, 23.0f}) EXPECT_EQ(e.renderer().Pick(beside(px)), &brush) << px;
  EXPECT_EQ(e.renderer().Pick(beside(27)), nullptr);
  e.renderer().minPressAcrossDp = 0;
  EXPECT_EQ(e.renderer().Pick(beside(5)), nullptr) << "without it, only the shape";
  e.renderer().minPressAcrossDp = 48;

  // Laid across the item's edge: on top, the brush takes the presses near it, also over the item;
  // under the item, the item keeps its own.
  brush.transform().SetPosition({1.1f, 0, 0});
  h.Frames(1);
  const Vec2 overItem{640 + 0.9f / worldPerPixel, 360};  // on the item, 14 px left of the brush's line
  EXPECT_EQ(e.renderer().Pick(overItem), &brush);
  sr.sortingOrder = -1;
  EXPECT_EQ(e.renderer().Pick(overItem), &item);
  EXPECT_EQ(e.renderer().Pick({640 + 1.3f / worldPerPixel, 360}), &brush) << "beside the item, the brush's area still counts";
}
