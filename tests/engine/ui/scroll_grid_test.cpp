// Scroll views (dragging through the event system, coasting, staying over the viewport) and grid
// layouts (cells by row or by column, inactive children left out, no cell size no layout).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui.h"
#include "support/harness.h"

using namespace engine;

namespace {

// 1280×720 screen: one reference unit of the canvas is 720 / 1080 pixels.
constexpr float kUnitsPerPixel = 1080.0f / 720.0f;

// A 400×100 viewport over the screen's centre holding a 1000×100 content.
struct ScrollFixture : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& cam = e.CreateObject("Main Camera");
  SceneObject& canvas = e.CreateUIObject("Canvas");
  SceneObject& viewport = e.CreateUIObject("Viewport", &canvas);
  SceneObject& content = e.CreateUIObject("Content", &viewport);
  ScrollRect* scroll = nullptr;

  void SetUp() override {
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    canvas.AddComponent<Canvas>();
    viewport.transform().SetSizeDelta({400, 100});
    viewport.AddComponent<Image>();
    scroll = &viewport.AddComponent<ScrollRect>();
    content.transform().SetSizeDelta({1000, 100});
    h.Frames(1);
  }
  float X() const { return content.transform().AnchoredPosition().x; }
};

}  // namespace

TEST_F(ScrollFixture, DragMovesTheContentAlongTheEnabledAxisOnly) {
  scroll->vertical = false;
  Vec2 centre = h.ScreenPointOf(viewport);
  Vec2 end = centre + Vec2{100, -40};
  h.Press(centre);
  for (int i = 1; i <= 12; ++i) h.Move(centre + (end - centre) * (static_cast<float>(i) / 12));
  // It follows the finger from where the press began, not from where the drag was recognised.
  EXPECT_TRUE(scroll->dragging());
  EXPECT_NEAR(X(), 100 * kUnitsPerPixel, 0.5f);
  EXPECT_EQ(content.transform().AnchoredPosition().y, 0);
  EXPECT_EQ(scroll->velocity().y, 0);
  // Released while moving: it coasts on the same way.
  float released = X();
  h.Release(end);
  EXPECT_FALSE(scroll->dragging());
  ASSERT_GT(scroll->velocity().x, 100);
  h.Frames(5);
  EXPECT_GT(X(), released + 10);
}

TEST_F(ScrollFixture, CoastingSlowsByTheDecelerationRateAndStops) {
  scroll->SetVelocity({500, 0});
  h.Seconds(1);
  EXPECT_NEAR(scroll->velocity().x, 500 * scroll->decelerationRate, 1.0f);
  // Distance covered is the integral of 500 · rate^t over one second.
  float expected = 500 * (1 - scroll->decelerationRate) / std::log(1 / scroll->decelerationRate);
  EXPECT_NEAR(X(), expected, 5.0f);
  h.Seconds(4);
  EXPECT_EQ(scroll->velocity().x, 0);
}

TEST_F(ScrollFixture, ContentAlwaysCoversTheViewportUnlessUnrestricted) {
  // The content's edges stop at the viewport's: ±(1000 − 400) / 2.
  scroll->SetVelocity({5000, 0});
  h.Seconds(1);
  EXPECT_FLOAT_EQ(X(), 300);
  EXPECT_EQ(scroll->velocity().x, 0);
  scroll->SetScrollPosition({-900, 0});
  h.Frames(1);
  EXPECT_FLOAT_EQ(X(), -300);

  Vec2 centre = h.ScreenPointOf(viewport);
  h.Drag(centre, centre + Vec2{-400, 0}, 0.1f);  // pulled far past the end
  EXPECT_FLOAT_EQ(X(), -300);

  scroll->movementType = ScrollRect::Movement::Unrestricted;
  scroll->SetVelocity({0, 0});
  scroll->SetScrollPosition({-900, 0});
  h.Frames(1);
  EXPECT_FLOAT_EQ(X(), -900);
}

namespace {

struct GridFixture : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& canvas = e.CreateUIObject("Canvas");
  SceneObject& panel = e.CreateUIObject("Panel", &canvas);
  GridLayoutGroup* grid = nullptr;
  std::vector<SceneObject*> cells;

  void SetUp() override {
    canvas.AddComponent<Canvas>();
    panel.transform().SetSizeDelta({220, 170});
    grid = &panel.AddComponent<GridLayoutGroup>();
    for (int i = 0; i < 5; ++i) cells.push_back(&e.CreateUIObject("Cell" + std::to_string(i), &panel));
  }
  Vec2 At(int i) const { return cells[static_cast<size_t>(i)]->transform().LocalPosition().xy(); }
};

}  // namespace

TEST_F(GridFixture, CellsFillRowsFromTheTopLeftEachFrame) {
  grid->cellSize = {100, 50};
  grid->spacing = {20, 10};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  h.Frames(1);
  // Centres relative to the panel's centre: columns at ±60, rows at 60, 0, −60.
  EXPECT_EQ(At(0), (Vec2{-60, 60}));
  EXPECT_EQ(At(1), (Vec2{60, 60}));
  EXPECT_EQ(At(2), (Vec2{-60, 0}));
  EXPECT_EQ(At(4), (Vec2{-60, -60}));
  EXPECT_EQ(cells[3]->transform().RectSize(), (Vec2{100, 50}));

  // An inactive child takes no cell; the next one moves up into it.
  cells[1]->SetActive(false);
  h.Frames(1);
  EXPECT_EQ(At(2), (Vec2{60, 60}));
}

TEST_F(GridFixture, ColumnFirstOrderAndOneRowStrips) {
  grid->cellSize = {40, 40};
  grid->spacing = {10, 10};
  grid->startAxis = GridLayoutGroup::Axis::Vertical;
  grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  grid->constraintCount = 1;
  grid->Layout();
  // One row from the left edge (−110): centres every 50 units.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(At(i), (Vec2{-90.0f + 50.0f * static_cast<float>(i), 85 - 20}));

  grid->constraintCount = 2;  // two rows, filled column by column
  grid->Layout();
  EXPECT_EQ(At(1), (Vec2{-90, 85 - 20 - 50}));
  EXPECT_EQ(At(2), (Vec2{-40, 85 - 20}));
}

TEST_F(GridFixture, NoCellSizeLeavesChildrenWhereTheyAre) {
  cells[0]->transform().SetAnchoredPosition({7, 9});
  h.Frames(1);
  EXPECT_EQ(cells[0]->transform().AnchoredPosition(), (Vec2{7, 9}));
}
