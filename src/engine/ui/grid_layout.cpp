// Grid layout of UI children.
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/scene_object.h"

namespace engine {

// Sizes UI rectangles and sets a group's children in a grid measured from the parent's top-left
// corner. Layout gathers the children that take a cell, asks GridShape for the columns and rows,
// then overwrites each child's anchors, size and anchored position but keeps its pivot.
// SetRectSize works on a single rectangle: it subtracts the share of the parent's size that the
// anchors already give.
void SetRectSize(Transform& t, Vec2 size) {
  RectData& r = t.rect();
  Vec2 parentSize{};
  if (Transform* p = t.parent()) parentSize = p->RectSize();
  r.sizeDelta = {size.x - (r.anchorMax.x - r.anchorMin.x) * parentSize.x,
                 size.y - (r.anchorMax.y - r.anchorMin.y) * parentSize.y};
}

void GridLayoutGroup::GridShape(int count, int* columns, int* rows) const {
  int cols = 1, rs = 1;
  int fixed = std::max(1, constraintCount);
  // Rounds up so that a part-filled line still counts: 7 children in 3 columns give (7 + 2) / 3 =
  // 3 rows.
  auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
  switch (constraint) {
    case Constraint::FixedColumnCount:
      cols = fixed;
      rs = std::max(1, ceilDiv(count, cols));
      break;
    case Constraint::FixedRowCount:
      rs = fixed;
      cols = std::max(1, ceilDiv(count, rs));
      break;
    case Constraint::Flexible: {
      float width = transform().RectSize().x;
      float step = cellSize.x + spacing.x;
      // The last column has no spacing after it, hence the one added: width 320 with cells of 100
      // and spacing 10 gives 330 / 110 = 3 columns.
      cols = step > 0 ? std::max(1, static_cast<int>(std::floor((width + spacing.x) / step))) : 1;
      rs = std::max(1, ceilDiv(count, cols));
      break;
    }
  }
  *columns = cols;
  *rows = rs;
}

void GridLayoutGroup::Layout() {
  if (!CellSizeSet()) return;
  std::vector<SceneObject*> cells;
  for (SceneObject* c : gameObject().children())
    if (c->ActiveSelf() && !c->destroyPending()) cells.push_back(c);
  if (cells.empty()) return;
  int columns = 1, rows = 1;
  GridShape(static_cast<int>(cells.size()), &columns, &rows);
  for (size_t i = 0; i < cells.size(); ++i) {
    int k = static_cast<int>(i);
    int col = startAxis == Axis::Horizontal ? k % columns : k / rows;
    int row = startAxis == Axis::Horizontal ? k / columns : k % rows;
    Transform& t = cells[i]->transform();
    RectData& r = t.rect();
    r.anchorMin = r.anchorMax = {0, 1};
    r.sizeDelta = cellSize;
    float left = static_cast<float>(col) * (cellSize.x + spacing.x);
    float top = static_cast<float>(row) * (cellSize.y + spacing.y);
    // The anchor is the parent's top-left corner and y grows upwards, so rows go down as negative
    // values.
    r.anchoredPosition = {left + cellSize.x * r.pivot.x, -(top + cellSize.y * (1 - r.pivot.y))};
  }
}

}  // namespace engine
