// Grid layout: places the active children of a UI object in equal cells, row by row or column by
// column from the top-left corner, every frame or when asked.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Transform;

// Gives a UI rectangle this size whatever its anchors (a stretched rectangle keeps stretching).
void SetRectSize(Transform& t, Vec2 size);

class GridLayoutGroup : public Component {
 public:
  std::string_view TypeName() const override { return "GridLayoutGroup"; }

  enum class Axis { Horizontal, Vertical };  // which way consecutive children go first
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize{0, 0};  // (0, 0): not set, nothing is laid out
  Vec2 spacing{0, 0};
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 1;

  bool CellSizeSet() const { return cellSize.x != 0 || cellSize.y != 0; }
  // Columns and rows that `count` children take.
  void GridShape(int count, int* columns, int* rows) const;
  // Places the children now.
  void Layout();

  void EngineTick(float) override { Layout(); }
  // Its children change only in frames that run, and each of those lays them out.
  double NextActiveTime(double) const override { return kIdle; }
};

}  // namespace engine
