// The host app of the browser build: the four host calls go to the JavaScript object the page
// provides (window.tidyRoomsHost), and the page grants a hint or extra time back through the
// exported functions tr_grant_hint() and tr_grant_time(), answered on the next frame.
#pragma once
#include <functional>
#include <string>

#include "platform/host/desktop_host.h"
#include "engine/ports/host_activity.h"

namespace engine {

class WebHost : public HostActivity {
 public:
  WebHost();
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // False (with `error` set) when the page has no such method or the method threw.
  bool Call(const std::string& method, std::string* error) override;
  void DrainAnswers(const std::function<void(const std::string& entryPoint)>& deliver) override { answers_.Drain(deliver); }
  bool AnswersWaiting() const override { return answers_.pending() > 0; }

  // The live web host, which the exported grant functions answer through; nullptr when none.
  static WebHost* Current();
  void Grant(const char* entryPoint) { answers_.Push(entryPoint); }

 private:
  NextFrameAnswers answers_;
};

}  // namespace engine
