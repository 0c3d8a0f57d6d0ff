// The desktop host and the next-frame answer queue it shares with the simulated-ads host.
#include "platform/host/desktop_host.h"

#include <iterator>
#include <utility>

#include "engine/scene/engine.h"

namespace engine {

namespace {
uint64_t CurrentFrame() {
  Engine* e = Engine::Current();
  return e ? e->time.frameCount : 0;
}
}  // namespace

void NextFrameAnswers::Push(std::string entryPoint) {
  const uint64_t frame = CurrentFrame();
  std::lock_guard lock(mutex_);
  answers_.push_back({std::move(entryPoint), frame});
}

void NextFrameAnswers::Drain(const std::function<void(const std::string&)>& deliver) {
  const uint64_t frame = CurrentFrame();
  std::vector<Answer> ready;
  {
    std::lock_guard lock(mutex_);
    // Without an engine there is no frame to wait for.
    auto firstLater = answers_.begin();
    while (firstLater != answers_.end() && (frame == 0 || firstLater->frame < frame)) ++firstLater;
    ready.assign(std::make_move_iterator(answers_.begin()), std::make_move_iterator(firstLater));
    answers_.erase(answers_.begin(), firstLater);
  }
  // Delivered outside the lock: an entry point may well ask the host for more.
  for (const Answer& a : ready) deliver(a.entryPoint);
}

size_t NextFrameAnswers::pending() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}

bool DesktopHost::Call(const std::string& method, std::string* error) {
  calls_.push_back(method);
  if (method == host_names::kGetTips) {
    answers_.Push(host_names::kAddHintCallback);
  } else if (method == host_names::kAddTimes) {
    answers_.Push(host_names::kAddTimeCallback);
  } else if (method != host_names::kShowAd && method != host_names::kExit) {
    if (error) *error = "the desktop host has no method " + method;
    return false;
  }
  return true;
}

}  // namespace engine
