// What the player's options look like on screen: a switch of the Settings panel, and body text
// that follows the LargeText option.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/ui.h"
#include "state/player_options.h"

namespace game {

// Body text, messages and the help: drawn at baseSize, or a quarter larger with LargeText on.
class ScaledText : public engine::Component {
 public:
  std::string_view TypeName() const override { return "ScaledText"; }
  float baseSize = 40;
  void Apply();
  // Every scaled text of the scene, after the option changed.
  static void ApplyAll(engine::Engine& e);
};

// One option's switch: a button whose picture shows the option on or off (the knob's side and a
// tick or an empty slot, so the state never rests on colour alone).
class OptionSwitch : public engine::Component {
 public:
  std::string_view TypeName() const override { return "OptionSwitch"; }
  PlayerOption option = PlayerOption::RelaxedMode;
  engine::SpritePtr onSprite, offSprite;
  void Start() override { Show(); }
  void Toggle();
  void Show();
};

}  // namespace game
