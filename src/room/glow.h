// The highlight that sits on the item the player is working with.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class Glow : public engine::Component {
 public:
  std::string_view TypeName() const override { return "Glow"; }
  engine::Ref<engine::Image> imgGlow;
  engine::Ref<engine::SceneObject> ActiveItem;
  void Start() override;
  void LateUpdate() override;
  // Now while the highlight is not yet shown, hidden or where its item is.
  double NextActiveTime(double now) const override;
};

}  // namespace game
