// Pop-ups: the manager every scene has on "Canvas", the panels it opens and closes with their
// animations while touches are blocked, and the press animation of buttons.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class Menu : public engine::Component {
 public:
  std::string_view TypeName() const override { return "Menu"; }
  static const engine::CallTable<Menu> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  engine::Ref<engine::Animator> _animtor;
  engine::Ref<engine::CanvasGroup> BlockAll;

  void Awake() override;
  void Start() override;
  void OpenMenu();
  void CloseMenu();
  void MenuOpened();
  void MenuClosed();
  void ResetObject();
  void DisableObject(std::string objectName);

 private:
  void FindBlockAll();
  void FindAnimator();
  void SetBlocking(bool block);
  void Play(const char* trigger, const char* otherTrigger, const char* verb, void (Menu::*atOnce)());
};

class MenuManager : public engine::Component {
 public:
  std::string_view TypeName() const override { return "MenuManager"; }
  static const engine::CallTable<MenuManager> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  // The menu that is open, kept across scene loads ("" at program start); `statics = {}` clears it.
  struct Statics {
    std::string activeMenu;
  };
  static Statics statics;
  static inline std::string& activeMenu = statics.activeMenu;
  std::vector<engine::Ref<engine::SceneObject>> disabledObjects;

  static constexpr const char* kMessagePath = "PopUps/PopUpMessage";
  static constexpr const char* kMessageHeader = "PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader";
  static constexpr const char* kMessageBody = "PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";

  void Start() override;
  void ShowPopUpMenu(engine::SceneObject* menu);
  void ClosePopUpMenu(engine::SceneObject* menu);
  void ClosePopUpMenuEsc(std::string menuName);
  void ShowPopUpMessage(const std::string& messageTitleText, const std::string& messageText);
  void ShowPopUpMessageTitleText(const std::string& messageTitleText);
  void ShowPopUpMessageCustomMessageText(const std::string& messageText);
  void ShowPopUpDialog(const std::string& messageTitleText, const std::string& messageText);
  void ShowPopUpDialogTitleText(const std::string& messageTitleText);
  void ShowPopUpDialogCustomMessageText(const std::string& messageText);
  void ShowMessage(std::string message);
  void EnableObject(engine::SceneObject* object);
  void DisableObject(engine::SceneObject* object);
  void LoadScene(std::string levelName);
  void LoadSceneAsync(std::string levelName);
  void PlayButtonClicked();

  static constexpr float kOpenSoundDelay = 0.05f;
  static constexpr float kCloseSoundDelay = 0.4f;

 private:
  // The message pop-up's header or body text below this object; nullptr (and an error) if absent.
  engine::Text* MessageText(const char* path, const char* what) const;
  void OpenMessagePopUp();
  bool RegistersBackKey() const;  // pop-ups outside the room go on the back-key stack
};

class ButtonControll : public engine::Component {
 public:
  std::string_view TypeName() const override { return "ButtonControll"; }
  bool changeInteractable = true;
  bool bPointerIn = false;
  bool bPointerUp = true;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Button> btn;
  void Start() override;
  void OnPointerDown(const engine::PointerEvent&) override;
  void OnPointerUp(const engine::PointerEvent&) override;
  void OnPointerExit(const engine::PointerEvent&) override;
};

}  // namespace game
