// The back key. One manager lives for the whole run: each scene load resets the stack to the
// scene's base entry, and each handled press sends the top entry by name and locks the key for 2 s.
#include "frontend/escape_button_manager.h"

#include "content/room_names.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace game {

EscapeButtonManager::Statics EscapeButtonManager::statics;
engine::Ref<EscapeButtonManager> EscapeButtonManager::instance;

namespace {
constexpr char kParamSeparator = '*';
constexpr const char* kCloseEntry = "ClosePopUpMenuEsc";
constexpr const char* kMenuManagerObject = "Canvas";
constexpr const char* kPauseEntry = "btnPauseClick";
constexpr const char* kLockRoutine = "DisableEsc";

struct BaseEntry {
  const char* scene;
  const char* entry;
};
constexpr BaseEntry kBaseEntries[] = {{names::kHomeScene, "ExitGame"}, {names::kMapScene, "btnBackClick"}, {names::kRoomScene, kPauseEntry}};

std::vector<std::string> SplitAtEverySeparator(const std::string& entry) {
  std::vector<std::string> parts(1);
  for (char ch : entry) {
    if (ch == kParamSeparator) parts.emplace_back();
    else parts.back() += ch;
  }
  return parts;
}

// Back-key messages are optional: a scene whose controller lacks the method ignores the key.
void SendToMainCamera(engine::Engine& e, const std::string& method, const engine::CallArg& arg) {
  if (engine::SceneObject* camera = e.FindWithTag("MainCamera")) camera->SendMessage(method, arg);
}
}  // namespace

void EscapeButtonManager::AddEscapeButonFunction(const std::string& functionName, const std::string& functionParam) {
  if (functionParam.empty()) EscapeButonFunctionStack.push_back(functionName);
  else EscapeButonFunctionStack.push_back(functionName + kParamSeparator + functionParam);
}

void EscapeButtonManager::PopEscapeButonFunction() {
  if (!EscapeButonFunctionStack.empty()) EscapeButonFunctionStack.pop_back();
}

std::string EscapeButtonManager::Top() {
  return EscapeButonFunctionStack.empty() ? std::string() : EscapeButonFunctionStack.back();
}

void EscapeButtonManager::Awake() {
  // A second manager (its scene entered again) would handle every press twice.
  if (instance && instance.get() != this) {
    engine::Log::Warning("A back-key manager already exists; the one on " + gameObject().name + " removes itself");
    SetEnabled(false);
    engine().Destroy(&gameObject());
    return;
  }
  instance = this;
  engine().DontDestroyOnLoad(&gameObject());
  engine().AddSceneLoadedListener(this, [this](const std::string& sceneName) { OnSceneLoaded(sceneName); });
}

void EscapeButtonManager::OnSceneLoaded(const std::string& sceneName) {
  EscapeButonFunctionStack.clear();
  bDisableEsc = false;
  for (const BaseEntry& base : kBaseEntries)
    if (sceneName == base.scene) AddEscapeButonFunction(base.entry, "");
}

void EscapeButtonManager::Update() {
  if (bDisableEsc) return;
  if (!engine().input.GetKeyDown(engine::KeyCode::Escape)) return;
  if (!EscapeButonFunctionStack.empty()) {
    const std::string top = EscapeButonFunctionStack.back();
    engine::Log::Info(std::to_string(EscapeButonFunctionStack.size()) + "    " + top);
    bDisableEsc = true;
    if (top.find(kParamSeparator) != std::string::npos) {
      std::vector<std::string> parts = SplitAtEverySeparator(top);
      const std::string& method = parts[0];
      const std::string& param = parts[1];
      engine::Log::Info(method);
      if (method == kCloseEntry) {
        // The menu manager pops this entry itself once it has found and closed the pop-up.
        if (engine::SceneObject* canvas = engine().Find(kMenuManagerObject)) canvas->SendMessage(method, param);
      } else {
        // Taken off before the call, so an entry the receiver pushes is not the one removed.
        EscapeButonFunctionStack.pop_back();
        SendToMainCamera(engine(), method, param);
      }
    } else if (EscapeButonFunctionStack.size() == 1 && top == kPauseEntry) {
      // The room's base entry stays: every press pauses (the room refuses while paused).
      SendToMainCamera(engine(), top, {});
    } else {
      EscapeButonFunctionStack.pop_back();
      SendToMainCamera(engine(), top, {});
    }
  }
  // A scene load may have lifted the last lock early; its timer must not cut this one short.
  StopRoutine(kLockRoutine);
  StartRoutine(kLockRoutine, DisableEsc());
}

engine::Routine EscapeButtonManager::DisableEsc() {
  co_await engine::Seconds(kLockSeconds);
  bDisableEsc = false;
}

}  // namespace game
