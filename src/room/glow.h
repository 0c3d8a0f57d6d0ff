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
};

}  // namespace game
