// The Settings panel's option switches and the text that grows with LargeText.
#include "frontend/player_option_views.h"

#include "audio/sound_manager.h"
#include "engine/scene/engine.h"

namespace game {

void ScaledText::Apply() {
  if (auto* t = gameObject().GetComponent<engine::Text>()) t->fontSize = baseSize * PlayerOptions::TextScale();
}

void ScaledText::ApplyAll(engine::Engine& e) {
  // Hidden pop-ups too: the help is shown at its new size the next time it opens.
  e.ForEachObject([](engine::SceneObject& o) {
    for (ScaledText* s : o.GetComponents<ScaledText>()) s->Apply();
  });
}

void OptionSwitch::Toggle() {
  PlayerOptions::Set(option, !PlayerOptions::IsOn(option));
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  if (option == PlayerOption::LargeText) ScaledText::ApplyAll(engine());
  Show();
}

void OptionSwitch::Show() {
  if (auto* img = gameObject().GetComponent<engine::Image>()) img->sprite = PlayerOptions::IsOn(option) ? onSprite : offSprite;
}

}  // namespace game
