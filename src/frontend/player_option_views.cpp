// The Settings panel's option switches and the text that grows with LargeText.
#include "frontend/player_option_views.h"

#include "audio/sound_manager.h"
#include "engine/scene/engine.h"
#include "frontend/menu_manager.h"
#include "frontend/popup_animations.h"
#include "state/language_choice.h"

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
  if (option == PlayerOption::ReducedMotion) ApplyPopUpMotion(engine());
  Show();
}

void OptionSwitch::Show() {
  if (auto* img = gameObject().GetComponent<engine::Image>()) img->sprite = PlayerOptions::IsOn(option) ? onSprite : offSprite;
}

void LanguagePicker::Open() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  if (menuManager && list) menuManager->ShowPopUpMenu(list);
}

void LanguagePicker::Choose(const std::string& code) {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
  const std::string chosen = LanguageChoice::IsLanguage(code) ? code : std::string();
  LanguageChoice::Store(chosen);
  LanguageChoice::Apply(chosen.empty() ? LanguageChoice::SystemLanguage() : chosen);
  engine::RelabelTexts(engine());
  Show();
  if (menuManager && list) menuManager->ClosePopUpMenu(list);
}

void LanguagePicker::Show() {
  if (current) current->SetText(ChoiceText(LanguageChoice::Stored()));
}

engine::Message LanguagePicker::ChoiceText(const std::string& code) {
  for (const auto& l : engine::i18n::Languages())
    if (l.code == code) return engine::Message(l.name);  // a name in its own language is never translated
  return engine::Tr("Automatic");
}

}  // namespace game
