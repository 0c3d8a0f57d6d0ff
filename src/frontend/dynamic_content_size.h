// Sizes a content panel to its children and lines them up in a row or a column with equal gaps,
// once the frame that filled it has ended.
#pragma once
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {

class DynamicContentSize : public engine::Component {
 public:
  std::string_view TypeName() const override { return "DynamicContentSize"; }
  static const engine::CallTable<DynamicContentSize> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  bool isVertical = false;
  float itemSpacing = 0;
  float itemSize = 0;  // replaced by the first child's size when the layout runs

  void SetSizeAndChildern();
  engine::Routine WaitAndDoWork();
};

}  // namespace game
