// The help's list of controls shows the keyboard's keys, or the pad's buttons while a pad was
// used last: each row has both drawn, and this shows the one set.
#pragma once
#include <vector>

#include "engine/scene/component.h"

namespace game {

class ControlsGlyphs : public engine::Component {
 public:
  std::string_view TypeName() const override { return "ControlsGlyphs"; }
  // Set by the scene layout.
  std::vector<engine::Ref<engine::SceneObject>> keyGlyphs, padGlyphs;

  void OnEnable() override { Show(); }
  void Update() override { Show(); }
  // Input is what changes the device, and input runs a frame.
  double NextActiveTime(double) const override { return kIdle; }
  bool ShowsPad() const { return showsPad_; }

 private:
  void Show();
  bool showsPad_ = false;
  bool shown_ = false;
};

}  // namespace game
