// Pop-ups: opening and closing panels through their animations while the scene's input blocker
// keeps touches out, the back-key entries of pop-ups outside the room, the message pop-up, scene
// loads bound to buttons, and the press animation of buttons.
#include "frontend/menu_manager.h"

#include "audio/sound_manager.h"
#include "content/room_names.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "frontend/escape_button_manager.h"
#include "state/game_data.h"

namespace game {

namespace {
constexpr const char* kBlockAllPath = "Canvas/BlockAll";
constexpr const char* kBlockAllName = "BlockAll";
// Must equal both the name in MenuManager's call table and the constant in
// escape_button_manager.cpp, because the back key sends this string to "Canvas" as a message.
constexpr const char* kCloseEntry = "ClosePopUpMenuEsc";
// The two triggers, and the flag and trigger below, are matched by spelling with the transitions
// built in popup_animations.cpp.
constexpr const char* kTriggerOpen = "tOpen";
constexpr const char* kTriggerClose = "tClose";
constexpr const char* kPointerInFlag = "bPointerIn";
constexpr const char* kHighlightedTrigger = "Highlighted";

void PlayPopUpSound(float delay) {
  if (SoundManager* sm = SoundManager::Instance()) sm->Play_PopUp(delay);
}

// A panel whose animation cannot run would never call MenuOpened or MenuClosed, and the blocker
// would keep every touch out until the scene is left; such a panel opens and closes at once.
bool CanAnimate(const engine::Ref<engine::Animator>& animator) {
  // Needs an animator with a controller on it that is also active, so a panel under a hidden
  // parent takes the path without animation.
  return animator && animator->controller && animator->IsActiveAndEnabled();
}
}  // namespace

// ---- Menu ----

const engine::CallTable<Menu> Menu::calls = {
    {"OpenMenu", &Menu::OpenMenu},         {"CloseMenu", &Menu::CloseMenu},     {"MenuOpened", &Menu::MenuOpened},
    {"MenuClosed", &Menu::MenuClosed},     {"ResetObject", &Menu::ResetObject}, {"DisableObject", &Menu::DisableObject},
};

void Menu::Awake() {
  FindAnimator();
  // Panels are laid out anywhere in the editor; shown, they cover their parent whole.
  if (transform().IsRect()) transform().Stretch();
}

// Assigns only when the lookup succeeds, so a blocker that FindBlockAll has already stored
// survives a miss here.
void Menu::Start() {
  if (engine::SceneObject* o = engine().Find(kBlockAllPath))
    if (auto* group = o->GetComponent<engine::CanvasGroup>()) BlockAll = group;
}

void Menu::FindAnimator() {
  if (!_animtor) _animtor = gameObject().GetComponent<engine::Animator>();
}

// A miss is not remembered: the next open or close searches again, and until one succeeds
// SetBlocking does nothing.
void Menu::FindBlockAll() {
  if (BlockAll) return;
  if (engine::SceneObject* o = engine().Find(kBlockAllName)) BlockAll = o->GetComponent<engine::CanvasGroup>();
}

void Menu::SetBlocking(bool block) {
  FindBlockAll();
  // Only the touch switch: the blocker stays invisible whatever pop-ups do.
  if (BlockAll) BlockAll->blocksRaycasts = block;
}

// With the shared pop-up controller, "tOpen" plays the 0.25 s Open state, whose end event calls
// MenuOpened by name through the call table. The method pointer is used only when no animation can
// run.
void Menu::OpenMenu() { Play(kTriggerOpen, kTriggerClose, "opens", &Menu::MenuOpened); }

void Menu::CloseMenu() { Play(kTriggerClose, kTriggerOpen, "closes", &Menu::MenuClosed); }

// Opening and closing differ only in their triggers and in what ends them without an animation.
void Menu::Play(const char* trigger, const char* otherTrigger, const char* verb, void (Menu::*atOnce)()) {
  FindBlockAll();
  FindAnimator();
  if (!CanAnimate(_animtor)) {
    // The blocker is not switched on in this branch; the end method called next switches it off
    // and, when closing, also hides the panel.
    engine::Log::Warning("Pop-up " + gameObject().name + " cannot play its animation; it " + verb + " at once");
    (this->*atOnce)();
    return;
  }
  _animtor->SetTrigger(trigger);
  // An opposite request the animator has not yet taken up would otherwise still be pending and
  // could turn the panel round again.
  _animtor->ResetTrigger(otherTrigger);
  // Stays on until MenuOpened or MenuClosed runs, so a controller used here needs both end events.
  SetBlocking(true);
}

void Menu::MenuOpened() {
  engine::Log::Info("Menu opened");
  SetBlocking(false);
}

// Hiding waits for this call because a deactivated panel could not play its closing animation.
void Menu::MenuClosed() {
  engine::Log::Info("Menu closed");
  SetBlocking(false);
  ResetObject();
}

void Menu::ResetObject() { gameObject().SetActive(false); }

void Menu::DisableObject(std::string objectName) {
  if (engine::SceneObject* o = engine().Find(objectName)) o->SetActive(false);
}

// ---- MenuManager ----

MenuManager::Statics MenuManager::statics;

// Names that messages can call. ShowPopUpMessage and ShowPopUpDialog take two strings and are not
// listed; by name, the title and the body are set by separate calls.
const engine::CallTable<MenuManager> MenuManager::calls = {
    {"ShowPopUpMenu", &MenuManager::ShowPopUpMenu},
    {"ClosePopUpMenu", &MenuManager::ClosePopUpMenu},
    {"ClosePopUpMenuEsc", &MenuManager::ClosePopUpMenuEsc},
    {"ShowPopUpMessageTitleText", &MenuManager::ShowPopUpMessageTitleText},
    {"ShowPopUpMessageCustomMessageText", &MenuManager::ShowPopUpMessageCustomMessageText},
    {"ShowPopUpDialogTitleText", &MenuManager::ShowPopUpDialogTitleText},
    {"ShowPopUpDialogCustomMessageText", &MenuManager::ShowPopUpDialogCustomMessageText},
    {"ShowMessage", &MenuManager::ShowMessage},
    {"EnableObject", &MenuManager::EnableObject},
    {"DisableObject", &MenuManager::DisableObject},
    {"LoadScene", &MenuManager::LoadScene},
    {"LoadSceneAsync", &MenuManager::LoadSceneAsync},
    {"PlayButtonClicked", &MenuManager::PlayButtonClicked},
};

// activeMenu is static and outlives the scene, so a name left over from the previous one is
// dropped here.
void MenuManager::Start() {
  activeMenu.clear();
  for (const auto& ref : disabledObjects) {
    if (engine::SceneObject* o = ref.get()) o->SetActive(false);
    else engine::Log::Warning("MenuManager on " + gameObject().name + ": an entry of disabledObjects is empty");
  }
}

bool MenuManager::RegistersBackKey() const { return engine().ActiveSceneName() != names::kRoomScene; }

void MenuManager::ShowPopUpMenu(engine::SceneObject* menu) {
  if (!menu) {
    engine::Log::Error("ShowPopUpMenu: there is no pop-up to show");
    return;
  }
  // Must come before OpenMenu: on an inactive panel CanAnimate fails and the pop-up would open
  // without its animation.
  menu->SetActive(true);
  if (Menu* panel = menu->GetComponent<Menu>()) {
    panel->OpenMenu();
  } else {
    engine::Log::Warning("Pop-up " + menu->name + " has no Menu; it is shown without its animation");
  }
  activeMenu = menu->name;
  PlayPopUpSound(kOpenSoundDelay);
  // For a panel named "PopUpMessage" the entry becomes "ClosePopUpMenuEsc*PopUpMessage". The back
  // key splits it at '*', so a panel's name must not contain that character.
  if (RegistersBackKey()) EscapeButtonManager::AddEscapeButonFunction(kCloseEntry, menu->name);
}

void MenuManager::ClosePopUpMenu(engine::SceneObject* menu) {
  if (!menu) {
    engine::Log::Error("ClosePopUpMenu: there is no pop-up to close");
    return;
  }
  // A hidden panel cannot animate: closing it again would leave the blocker on for good, and
  // outside the room it would pop a back-key entry that belongs to something else.
  if (!menu->ActiveInHierarchy()) {
    if (activeMenu == menu->name) activeMenu.clear();
    return;
  }
  if (Menu* panel = menu->GetComponent<Menu>()) {
    // An animated panel is still active when this returns; one that cannot animate is already
    // hidden.
    panel->CloseMenu();
  } else {
    engine::Log::Warning("Pop-up " + menu->name + " has no Menu; it is hidden without its animation");
    menu->SetActive(false);
  }
  // Another pop-up may have opened since, and its name has to stay.
  if (activeMenu == menu->name) activeMenu.clear();
  PlayPopUpSound(kCloseSoundDelay);
  // Removes whatever entry is on top, not this panel's by name, so the stack matches the screen
  // only when the newest pop-up closes first.
  if (RegistersBackKey()) EscapeButtonManager::PopEscapeButonFunction();
}

// The back key leaves its entry on the stack for this call, and ClosePopUpMenu pops it. If no
// object has the name, nothing is popped.
void MenuManager::ClosePopUpMenuEsc(std::string menuName) {
  if (engine::SceneObject* menu = engine().Find(menuName)) ClosePopUpMenu(menu);
}

// The path is resolved below this object. Callers skip a text that comes back null, so a missing
// header does not keep the body from being set.
engine::Text* MenuManager::MessageText(const char* path, const char* what) const {
  engine::SceneObject* o = gameObject().Find(path);
  engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
  if (!text) engine::Log::Error(std::string("The message pop-up has no ") + what + " text at " + gameObject().name + "/" + path);
  return text;
}

void MenuManager::OpenMessagePopUp() {
  engine::SceneObject* popUp = gameObject().Find(kMessagePath);
  if (!popUp) {
    engine::Log::Error(std::string("There is no message pop-up at ") + gameObject().name + "/" + kMessagePath);
    return;
  }
  ShowPopUpMenu(popUp);
}

// Both texts are filled in before the panel is shown, and the panel opens even if one of them is
// missing.
void MenuManager::ShowPopUpMessage(const std::string& messageTitleText, const std::string& messageText) {
  if (engine::Text* header = MessageText(kMessageHeader, "header")) header->text = messageTitleText;
  if (engine::Text* body = MessageText(kMessageBody, "body")) body->text = messageText;
  OpenMessagePopUp();
}

// Sets the header without opening anything. Call it before ShowPopUpMessageCustomMessageText,
// which opens the pop-up; without it the header of the previous message remains.
void MenuManager::ShowPopUpMessageTitleText(const std::string& messageTitleText) {
  if (engine::Text* header = MessageText(kMessageHeader, "header")) header->text = messageTitleText;
}

void MenuManager::ShowPopUpMessageCustomMessageText(const std::string& messageText) {
  if (engine::Text* body = MessageText(kMessageBody, "body")) body->text = messageText;
  OpenMessagePopUp();
}

// Dialogs share the message pop-up.
void MenuManager::ShowPopUpDialog(const std::string& messageTitleText, const std::string& messageText) {
  ShowPopUpMessage(messageTitleText, messageText);
}

void MenuManager::ShowPopUpDialogTitleText(const std::string& messageTitleText) {
  ShowPopUpMessageTitleText(messageTitleText);
}

void MenuManager::ShowPopUpDialogCustomMessageText(const std::string& messageText) {
  ShowPopUpMessageCustomMessageText(messageText);
}

void MenuManager::ShowMessage(std::string message) { engine::Log::Info(message); }

void MenuManager::EnableObject(engine::SceneObject* object) {
  // Looks at the object's own switch, unlike the ActiveInHierarchy test in ClosePopUpMenu, so a
  // hidden parent makes no difference.
  if (object && !object->ActiveSelf()) object->SetActive(true);
}

void MenuManager::DisableObject(engine::SceneObject* object) {
  if (object && object->ActiveSelf()) object->SetActive(false);
}

void MenuManager::LoadScene(std::string levelName) {
  if (levelName.empty()) {
    engine::Log::Error("Can't load scene: Level name to set");
    return;
  }
  // An unknown name is refused here, which leaves the current scene running.
  if (!engine().HasScene(levelName)) {
    engine::Log::Error("Can't load scene: Scene '" + levelName + "' couldn't be loaded because it is not a registered scene");
    return;
  }
  engine().LoadScene(levelName);
}

// Applies the same two checks as LoadScene, so a rule changed in one belongs in the other.
void MenuManager::LoadSceneAsync(std::string levelName) {
  if (levelName.empty()) {
    engine::Log::Error("Can't load scene: Level name to set");
    return;
  }
  if (!engine().HasScene(levelName)) {
    engine::Log::Error("Can't load scene: Scene '" + levelName + "' couldn't be loaded because it is not a registered scene");
    return;
  }
  engine().LoadSceneAsync(levelName);
}

void MenuManager::PlayButtonClicked() {
  if (!GlobalVariables::firstTimeMainScene) GlobalVariables::firstTimeMainScene = true;
}

// ---- ButtonControll ----

void ButtonControll::Start() {
  // Either component may be absent; the pointer handlers test each before using it.
  anim = gameObject().GetComponent<engine::Animator>();
  btn = gameObject().GetComponent<engine::Button>();
}

void ButtonControll::OnPointerDown(const engine::PointerEvent&) {
  bool interactable = btn && btn->interactable;
  // A button the game switched off stays off whatever the pointer does; what a press undoes is only
  // the cancel this animation made itself when a press slid off.
  if (btn && !interactable) return;
  if (!((changeInteractable || interactable) && bPointerUp)) return;
  if (btn) btn->pressCancelled = false;
  bPointerIn = true;
  bPointerUp = false;
  if (anim) anim->SetBool(kPointerInFlag, true);
}

void ButtonControll::OnPointerUp(const engine::PointerEvent&) {
  bPointerIn = false;
  bPointerUp = true;
  if (anim) anim->SetBool(kPointerInFlag, false);
}

void ButtonControll::OnPointerExit(const engine::PointerEvent&) {
  // Only a finger that slides off a press cancels it: a pointer passing over the button, or one
  // that rests on it while a pop-up opens over it, leaves it as it was.
  const bool wasPressed = bPointerIn;
  bPointerIn = false;
  if (anim) anim->SetBool(kPointerInFlag, false);
  if (changeInteractable && wasPressed) {
    if (btn) btn->pressCancelled = true;
    if (anim) anim->SetTrigger(kHighlightedTrigger);
  }
}

}  // namespace game
