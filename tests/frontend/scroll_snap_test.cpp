// The snapping list (cells and snap points, settling on the nearest element, coasting, the step
// buttons and their lock, column lists, an empty list) and content sizing.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui.h"
#include "frontend/dynamic_content_size.h"
#include "frontend/scroll_rect_snap_controller.h"
#include "support/harness.h"
#include "support/scene_parts.h"

using namespace engine;
using game::DynamicContentSize;
using game::ScrollRectSnapController;

namespace {

// Drives the snapping list and the content sizer frame by frame and checks where things come to
// rest. The list tests call Build to make the scene, then move the content, set a speed or press a
// step, let time pass, and read back the content's position, the current element, the scales and
// the buttons. The list's pointers are null until Build has run, so it comes first in those tests.
// The sizing tests have a fixture of their own, in which a request made after SetUp takes effect
// as frames run.
constexpr float kFocused = 1.0f;
constexpr float kUnfocused = 0.5f;

// A carousel of 100×100 cells 20 apart in a viewport at the screen's centre, with a step button on
// each side below it.
struct SnapFixture : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject* viewport = nullptr;
  SceneObject* content = nullptr;
  SceneObject* backward = nullptr;
  SceneObject* forward = nullptr;
  ScrollRect* scroll = nullptr;
  ScrollRectSnapController* snap = nullptr;
  std::vector<SceneObject*> cells;
  // Set by Build, and picks the axis that P, MoveTo and CellCentre work along.
  bool horizontal = true;

  SceneObject* StepButton(SceneObject& canvas, const char* name, float x, std::function<void()> press) {
    SceneObject& b = e.CreateUIObject(name, &canvas);
    b.transform().SetAnchoredPosition({x, -300});
    b.transform().SetSizeDelta({80, 80});
    b.AddComponent<Image>();
    b.AddComponent<Button>().AddListener(std::move(press));
    return &b;
  }

  void Build(bool horizontalList, int count) {
    horizontal = horizontalList;
    test::MainCamera(e);
    SceneObject& canvas = e.CreateUIObject("Canvas");
    canvas.AddComponent<Canvas>();
    viewport = &e.CreateUIObject("Viewport", &canvas);
    viewport->AddComponent<Image>();
    viewport->AddComponent<Mask>();
    scroll = &viewport->AddComponent<ScrollRect>();
    content = &e.CreateUIObject("Content", viewport);
    content->AddComponent<GridLayoutGroup>();
    snap = &content->AddComponent<ScrollRectSnapController>();
    snap->cellSizeX = 100;
    snap->cellSizeY = 100;
    snap->spacing = 20;
    snap->focusedElementScale = kFocused;
    snap->unfocusedElementsScale = kUnfocused;
    snap->lerpingSpeed = 0.25f;
    snap->horizontalList = horizontalList;
    for (int i = 0; i < count; ++i) {
      cells.push_back(&e.CreateUIObject("Cell" + std::to_string(i), content));
      cells.back()->AddComponent<Image>();
    }
    backward = StepButton(canvas, "Backward", -300, [this] { snap->BackwardButtonPressed(); });
    forward = StepButton(canvas, "Forward", 300, [this] { snap->ForwardButtonPressed(); });
    snap->backwardButton = backward;
    snap->forwardButton = forward;
    // The tests read the snap points and the first element's resting place straight after Build,
    // so the frames needed for that run here.
    h.Frames(3);
  }

  float P() const {
    Vec3 p = content->transform().LocalPosition();
    return horizontal ? p.x : p.y;
  }
  void MoveTo(float p) { content->transform().SetLocalPosition(horizontal ? Vec3{p, 0, 0} : Vec3{0, p, 0}); }
  float ScaleOf(int i) const { return cells[static_cast<size_t>(i)]->transform().LocalScale().x; }
  // Where cell i's centre is in the viewport along the list.
  float CellCentre(int i) const {
    // A cell's place is relative to the content, so the content's own offset is added. In a row of
    // five the first cell is at -240 and the content at 240, which gives 0, the middle of the
    // viewport.
    Vec3 c = cells[static_cast<size_t>(i)]->transform().LocalPosition();
    return (horizontal ? c.x : c.y) + P();
  }
  void ExpectButton(SceneObject* b, bool active) const {
    EXPECT_FLOAT_EQ(b->GetComponent<Image>()->color.a, active ? 1.0f : game::ScrollRectSnapController::kInactiveButtonAlpha)
        << b->name;
    EXPECT_EQ(b->GetComponent<Button>()->interactable, active) << b->name;
  }
};

}  // namespace

TEST_F(SnapFixture, RowBuildsOneCellViewportAndSnapPointsAndStartsOnTheFirstElement) {
  Build(true, 5);
  // Five cells and four gaps make 5 * 100 + 4 * 20 = 580 units. Neighbouring centres are 120
  // apart, so the points run from 240 to -240, and the 60 below is half that step.
  EXPECT_EQ(snap->snapPositions, (std::vector<float>{240, 120, 0, -120, -240}));
  EXPECT_FLOAT_EQ(snap->currentCharCheckTemp, 60);
  EXPECT_EQ(viewport->transform().RectSize(), (Vec2{100, 100}));
  EXPECT_EQ(content->transform().RectSize(), (Vec2{580, 100}));
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);
  // Placed past the first element, it comes back to it and centres it.
  EXPECT_FLOAT_EQ(P(), 240);
  EXPECT_EQ(snap->currentCharacter, 0);
  EXPECT_NEAR(CellCentre(0), 0, 1e-3f);
  EXPECT_FLOAT_EQ(ScaleOf(0), kFocused);
  for (int i = 1; i < 5; ++i) EXPECT_FLOAT_EQ(ScaleOf(i), kUnfocused);
}

TEST_F(SnapFixture, ReleasedListSettlesOnTheNearestElement) {
  Build(true, 5);
  struct Case {
    float from, to;
    int element;
  };
  // The halfway mark between 240 and 120 is 180, so 175 goes back to 120 and 185 goes on to 240.
  // On the other side -170 and -185 part at -180 in the same way.
  for (Case c : {Case{130, 120, 1}, Case{175, 120, 1}, Case{185, 240, 0}, Case{-170, -120, 3}, Case{-185, -240, 4}}) {
    SCOPED_TRACE(c.from);
    MoveTo(c.from);
    h.Seconds(1);
    EXPECT_FLOAT_EQ(P(), c.to);
    EXPECT_EQ(snap->currentCharacter, c.element);
    EXPECT_FALSE(snap->lerping);
    EXPECT_NEAR(ScaleOf(c.element), kFocused, 0.01f);
    for (int i = 0; i < 5; ++i) {
      if (i != c.element) {
        EXPECT_FLOAT_EQ(ScaleOf(i), kUnfocused) << i;
      }
    }
  }
}

TEST_F(SnapFixture, FastListCoastsAndSettlesOnceItIsSlow) {
  Build(true, 5);
  MoveTo(0);
  h.Seconds(1);
  ASSERT_EQ(snap->currentCharacter, 2);
  // A negative speed carries the content towards later elements, whose snap points are lower.
  // While it is fast the controller must not pull at it, which the lerping check below would
  // catch.
  scroll->SetVelocity({-400, 0});
  h.Seconds(0.3f);
  EXPECT_FALSE(snap->lerping);
  EXPECT_LT(P(), -50);
  // It drops below 100 units per second about 150 units on, nearest to element 3.
  h.Seconds(3);
  // -150 is 30 away from the point at -120 and 90 away from the one at -240.
  EXPECT_FLOAT_EQ(P(), -120);
  EXPECT_EQ(snap->currentCharacter, 3);
  EXPECT_EQ(scroll->velocity().x, 0);
}

TEST_F(SnapFixture, HoldingThePointerStopsAGlide) {
  Build(true, 5);
  MoveTo(175);
  h.Frames(2);  // gliding toward 120
  float stopped = P();
  // These bounds prove the glide has begun and not yet ended; otherwise a position that stays put
  // under the pointer would show nothing.
  ASSERT_LT(stopped, 170);
  ASSERT_GT(stopped, 130);
  h.Press({100, 100});  // anywhere on the screen
  h.Frames(10);
  EXPECT_FLOAT_EQ(P(), stopped);
  EXPECT_TRUE(snap->holdingRect);
  h.Release({100, 100});
  EXPECT_FALSE(snap->holdingRect);
  h.Seconds(1);
  EXPECT_FLOAT_EQ(P(), 120);
}

TEST_F(SnapFixture, StepButtonsGreyOutAtTheEndsAndLockForFourTenths) {
  Build(true, 5);
  ExpectButton(backward, false);
  ExpectButton(forward, true);
  h.Tap(*backward);
  h.Seconds(0.5f);
  EXPECT_FLOAT_EQ(P(), 240);

  h.Tap(*forward);
  EXPECT_TRUE(snap->lerping);
  // Calling the method skips the Button component, so the controller itself has to turn the second
  // step away.
  snap->ForwardButtonPressed();  // locked
  h.Seconds(0.35f);
  EXPECT_TRUE(snap->buttonPressed);
  EXPECT_EQ(snap->currentCharacter, 1);
  // At 0.35 seconds the lock still holds; another 0.1 makes 0.45, and it is open.
  snap->ForwardButtonPressed();
  EXPECT_EQ(snap->currentCharacter, 1);
  h.Seconds(0.1f);
  EXPECT_FALSE(snap->buttonPressed);
  EXPECT_FLOAT_EQ(P(), 120);
  ExpectButton(backward, true);
  ExpectButton(forward, true);

  // Half a second between presses outlasts the lock, so each one counts: from 1 to 2, 3 and 4.
  for (int i = 0; i < 3; ++i) {
    snap->ForwardButtonPressed();
    h.Seconds(0.5f);
  }
  h.Seconds(1);
  EXPECT_EQ(snap->currentCharacter, 4);
  EXPECT_FLOAT_EQ(P(), -240);
  ExpectButton(forward, false);
  ExpectButton(backward, true);
  snap->ForwardButtonPressed();
  EXPECT_EQ(snap->currentCharacter, 4);
  EXPECT_FALSE(snap->lerping);
}

TEST_F(SnapFixture, ColumnRunsItsSnapPointsTheOtherWay) {
  Build(false, 5);
  // The points are the same as for a row but are used from the other end: element i rests on point
  // 4 - i, so element 1 belongs to index 3, which is -120.
  EXPECT_EQ(snap->snapPositions, (std::vector<float>{240, 120, 0, -120, -240}));
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_TRUE(scroll->vertical);
  EXPECT_EQ(content->transform().RectSize(), (Vec2{100, 580}));
  // The first element is the top one, centred when the content sits at the last snap point.
  EXPECT_FLOAT_EQ(P(), -240);
  EXPECT_EQ(snap->currentCharacter, 0);
  EXPECT_NEAR(CellCentre(0), 0, 1e-3f);
  ExpectButton(backward, false);
  ExpectButton(forward, true);

  snap->ForwardButtonPressed();
  h.Seconds(1);
  EXPECT_EQ(snap->currentCharacter, 1);
  EXPECT_FLOAT_EQ(P(), -120);
  EXPECT_NEAR(CellCentre(1), 0, 1e-3f);
  ExpectButton(backward, true);

  snap->BackwardButtonPressed();
  h.Seconds(1);
  EXPECT_EQ(snap->currentCharacter, 0);
  EXPECT_FLOAT_EQ(P(), -240);
}

// With no cells the index stays 0 although no element has it, and both buttons are off. Code that
// uses the index as a subscript needs a list that is not empty.
TEST_F(SnapFixture, EmptyListHasNothingToStepTo) {
  Build(true, 0);
  EXPECT_TRUE(snap->snapPositions.empty());
  snap->ForwardButtonPressed();
  snap->BackwardButtonPressed();
  h.Seconds(0.5f);
  EXPECT_EQ(snap->currentCharacter, 0);
  ExpectButton(backward, false);
  ExpectButton(forward, false);
}

// ---- content sizing ----

namespace {

struct SizingFixture : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();
  // These members are made in the order they are declared, so each parent has to stay above its
  // child and the panel above the component added to it.
  SceneObject& canvas = e.CreateUIObject("Canvas");
  SceneObject& panel = e.CreateUIObject("Panel", &canvas);
  DynamicContentSize& sizing = panel.AddComponent<DynamicContentSize>();
  std::vector<SceneObject*> children;

  void SetUp() override {
    canvas.AddComponent<Canvas>();
    panel.transform().SetSizeDelta({300, 80});
    sizing.itemSpacing = 10;
    h.Frames(1);
  }
  void AddChildren(int n, Vec2 size) {
    for (int i = 0; i < n; ++i) {
      children.push_back(&e.CreateUIObject("Item" + std::to_string(i), &panel));
      children.back()->transform().SetSizeDelta(size);
      // A scale other than one lets the row test see that sizing resets it.
      children.back()->transform().SetLocalScale({2, 2, 1});
    }
  }
};

}  // namespace

TEST_F(SizingFixture, RowGrowsToItsChildrenWithTheFirstAtTheRight) {
  AddChildren(3, {50, 30});
  sizing.SetSizeAndChildern();
  EXPECT_EQ(panel.transform().RectSize(), (Vec2{300, 80}));  // not before the frame ends
  h.Frames(1);
  // The spacing also goes outside the first and last child: 3 * 50 + 4 * 10 = 190. The height lies
  // across the row and keeps its 80.
  EXPECT_EQ(panel.transform().RectSize(), (Vec2{190, 80}));
  EXPECT_FLOAT_EQ(sizing.itemSize, 50);
  // From the right edge at 95, one gap of 10 and half a child, 25, lead to 60; the others follow
  // in steps of 50 + 10.
  const float xs[] = {60, 0, -60};
  for (int i = 0; i < 3; ++i) {
    Transform& t = children[static_cast<size_t>(i)]->transform();
    EXPECT_EQ(t.LocalPosition(), (Vec3{xs[i], 0, 0})) << i;
    EXPECT_EQ(t.RectSize(), (Vec2{50, 80})) << i;
    EXPECT_EQ(t.LocalScale(), Vec3::One()) << i;
  }
}

TEST_F(SizingFixture, ColumnGrowsDownwardsWithTheFirstAtTheTop) {
  sizing.isVertical = true;
  sizing.itemSpacing = 5;
  AddChildren(3, {20, 40});
  sizing.SetSizeAndChildern();
  h.Frames(1);
  // By the same sum 3 * 40 + 4 * 5 = 140, and the top child sits at 70 - 5 - 20 = 45.
  EXPECT_EQ(panel.transform().RectSize(), (Vec2{300, 140}));
  const float ys[] = {45, 0, -45};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(children[static_cast<size_t>(i)]->transform().LocalPosition(), (Vec3{0, ys[i], 0})) << i;
    EXPECT_EQ(children[static_cast<size_t>(i)]->transform().RectSize(), (Vec2{300, 40})) << i;
  }
}

// The row's sum would give an empty panel a width of 0 * 50 + 1 * 10 = 10, so having no children
// has to count as a case of its own.
TEST_F(SizingFixture, NoChildrenLeavesThePanelAlone) {
  sizing.SetSizeAndChildern();
  h.Frames(2);
  EXPECT_EQ(panel.transform().RectSize(), (Vec2{300, 80}));
}
