// What the player's options look like on screen: a switch of the Settings panel, body text that
// follows the LargeText option, and the choice of language.
#pragma once
#include <string>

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

class MenuManager;

// The Settings panel's language row: its button shows the choice and opens the list of languages,
// whose buttons call Choose. A choice applies at once: every text of the scene is read again in
// the new language.
class LanguagePicker : public engine::Component {
 public:
  std::string_view TypeName() const override { return "LanguagePicker"; }
  engine::Text* current = nullptr;        // the row's button label
  engine::SceneObject* list = nullptr;    // the pop-up with one button a language
  MenuManager* menuManager = nullptr;
  void Start() override { Show(); }
  void Open();
  // `code` is a language of the game, or "" to follow the system.
  void Choose(const std::string& code);
  void Show();
  // What the row shows for a stored choice: the language's own name, or "Automatic".
  static engine::Message ChoiceText(const std::string& code);
};

}  // namespace game
