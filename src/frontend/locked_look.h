// Shows a lock over a room card while its play button cannot be pressed.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class LockedLook : public engine::Component {
 public:
  std::string_view TypeName() const override { return "LockedLook"; }
  engine::Ref<engine::Button> button;
  void LateUpdate() override {
    if (auto* img = gameObject().GetComponent<engine::Image>()) img->SetEnabled(button && !button->interactable);
  }
  double NextActiveTime(double now) const override {
    auto* img = gameObject().GetComponent<engine::Image>();
    return img && img->enabled() != (button && !button->interactable) ? now : kIdle;
  }
};

}  // namespace game
