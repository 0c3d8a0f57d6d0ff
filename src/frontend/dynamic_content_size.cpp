// Content sizing: the panel grows to hold its children, the first at the right end or the top.
#include "frontend/dynamic_content_size.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/grid_layout.h"

namespace game {

// Resizes a panel to fit its children in one row or column and places them along it. The call
// table makes SetSizeAndChildern available by name; it starts the WaitAndDoWork routine, which
// does the work once the frame has ended, taking the size along the axis from the first child and
// giving it to every child.
const engine::CallTable<DynamicContentSize> DynamicContentSize::calls = {
    {"SetSizeAndChildern", &DynamicContentSize::SetSizeAndChildern},
};

void DynamicContentSize::SetSizeAndChildern() { StartRoutine("WaitAndDoWork", WaitAndDoWork()); }

engine::Routine DynamicContentSize::WaitAndDoWork() {
  // Children added during this frame are in place by its end.
  co_await engine::EndOfFrame();
  const auto& children = gameObject().children();
  if (children.empty()) co_return;
  const float n = static_cast<float>(children.size());
  engine::Transform& panel = transform();
  engine::Vec2 size = panel.RectSize();
  engine::Vec2 first = children.front()->transform().RectSize();
  if (!isVertical) {
    itemSize = first.x;
    // One gap more than there are items, for both ends: three items of 100 with spacing 10 need 40
    // + 300 = 340.
    float width = itemSpacing * (n + 1) + itemSize * n;
    engine::SetRectSize(panel, {width, size.y});
    // Centre of the first item, at the right end: 170 - 10 - 50 = 110, followed by 0 and -110.
    float x = width / 2 - itemSpacing - itemSize / 2;
    for (engine::SceneObject* child : children) {
      engine::Transform& t = child->transform();
      t.SetLocalScale({1, 1, 1});
      engine::SetRectSize(t, {itemSize, size.y});
      t.SetLocalPosition({x, 0, 0});
      x -= itemSpacing + itemSize;
    }
  } else {
    itemSize = first.y;
    float height = itemSpacing * (n + 1) + itemSize * n;
    engine::SetRectSize(panel, {size.x, height});
    float y = height / 2 - itemSpacing - itemSize / 2;
    for (engine::SceneObject* child : children) {
      engine::Transform& t = child->transform();
      t.SetLocalScale({1, 1, 1});
      engine::SetRectSize(t, {size.x, itemSize});
      t.SetLocalPosition({0, y, 0});
      y -= itemSpacing + itemSize;
    }
  }
}

}  // namespace game
