// The game's single doorway to the host app: ads, reward videos and exit handling; in review mode
// no call is made and rewards are granted at once.
#pragma once
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/ports/host_activity.h"

namespace game {

class myAdController : public engine::Component {
 public:
  std::string_view TypeName() const override { return "myAdController"; }
  static engine::Ref<myAdController> _AdController;
  // The host the bridge talks to; the app sets it before the first scene (a recording host otherwise).
  static std::shared_ptr<engine::HostActivity> host;

  bool pingce = false;

  void Awake() override;
  void Update() override;
  // Now when the host's answers wait; the back key comes with input.
  double NextActiveTime(double now) const override;
  void ShowAD();
  void GetTips();
  void AddTimes();
  void exit();
  static void print(const std::string& text);

 private:
  void HostCall(const std::string& method);
  void DeliverAnswer(const std::string& entryPoint);
  // Calls the entry point on the first loaded object that has it; false when none has.
  bool Grant(std::string_view entryPoint);
};

}  // namespace game
