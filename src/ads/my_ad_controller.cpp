// The host bridge: four calls by name to the host app, each logged in yellow first; in review mode
// rewards are granted at once and the back key quits.
#include "ads/my_ad_controller.h"

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace game {

engine::Ref<myAdController> myAdController::_AdController;
std::shared_ptr<engine::HostActivity> myAdController::host = std::make_shared<engine::RecordingHost>();

void myAdController::print(const std::string& text) { engine::Log::Info("<color=yellow>" + text + "</color>"); }

void myAdController::Awake() {
  if (_AdController && _AdController.get() != this) {
    engine().Destroy(&gameObject());
    SetEnabled(false);
    return;
  }
  engine().DontDestroyOnLoad(&gameObject());
  _AdController = this;
}

void myAdController::Update() {
  // Answers the host sent since the last frame, on the main thread.
  if (host) host->DrainAnswers([this](const std::string& entry) { DeliverAnswer(entry); });
  if (engine().input.GetKeyDown(engine::KeyCode::Escape)) exit();
}

double myAdController::NextActiveTime(double now) const { return host && host->AnswersWaiting() ? now : kIdle; }

// The reward entry points are reached by name, as a host would address them: the bridge knows
// nothing of the room's classes.
bool myAdController::Grant(std::string_view entryPoint) {
  engine::SceneObject* receiver = engine().FindReceiver(entryPoint);
  return receiver && receiver->SendMessage(entryPoint) > 0;
}

void myAdController::DeliverAnswer(const std::string& entryPoint) {
  if (entryPoint == engine::host_names::kAddHintCallback) {
    if (!Grant(entryPoint)) engine::Log::Warning("The host granted a hint, but no room is loaded; it is dropped");
  } else if (entryPoint == engine::host_names::kAddTimeCallback) {
    if (!Grant(entryPoint)) engine::Log::Warning("The host granted extra time, but no room is loaded; it is dropped");
  } else {
    engine::Log::Warning("The host called an unknown entry point '" + entryPoint + "'");
  }
}

void myAdController::HostCall(const std::string& method) {
  std::string error;
  if (!host) {
    engine::Log::Error("Host call " + method + " failed: no host activity");
    return;
  }
  if (!host->Call(method, &error)) engine::Log::Error("Host call " + method + " failed: " + error);
}

void myAdController::ShowAD() {
  print("ShowAD");
  if (!pingce) HostCall(engine::host_names::kShowAd);
}

void myAdController::GetTips() {
  print("GetTips");
  if (!pingce) {
    HostCall(engine::host_names::kGetTips);
  } else {
    Grant(engine::host_names::kAddHintCallback);
  }
}

void myAdController::AddTimes() {
  print("AddTimes");
  if (!pingce) {
    HostCall(engine::host_names::kAddTimes);
  } else {
    Grant(engine::host_names::kAddTimeCallback);
  }
}

void myAdController::exit() {
  print("exit");
  if (!pingce) HostCall(engine::host_names::kExit);
  else engine().Quit();
}

}  // namespace game
