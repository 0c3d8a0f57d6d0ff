// The simulated-ads host: one ad on screen at a time, rewards only for videos watched to the end.
#include "platform/host/simulated_ads_host.h"

#include <utility>

#include "engine/core/log.h"

namespace engine {

// Turns the game's named requests into test ads shown through the presenter callback. Call records
// the name and picks an interstitial or a video; a video also carries the entry point that pays
// its reward. The presenter's end callback clears the showing flag and, for a finished video,
// queues that entry point until DrainAnswers delivers it on a later frame. Flag and queue live
// together in state_, which the callbacks reach through a weak pointer.
SimulatedAdsHost::SimulatedAdsHost(AdSimulation simulation, AdPresenter presenter)
    : sim_(std::move(simulation)), presenter_(std::move(presenter)) {}

bool SimulatedAdsHost::Call(const std::string& method, std::string* error) {
  calls_.push_back(method);
  if (method == host_names::kShowAd) {
    ShowInterstitial();
  } else if (method == host_names::kGetTips) {
    ShowVideo(host_names::kAddHintCallback);
  } else if (method == host_names::kAddTimes) {
    ShowVideo(host_names::kAddTimeCallback);
  } else if (method != host_names::kExit) {
    if (error) *error = "the simulated-ads host has no method " + method;
    return false;
  }
  // True means the name is known, not that an ad appeared: a dropped or failed ad is only logged.
  return true;
}

void SimulatedAdsHost::DrainAnswers(const std::function<void(const std::string&)>& deliver) { state_->answers.Drain(deliver); }

bool SimulatedAdsHost::Busy(const char* what) const {
  if (!presenter_) {
    Log::Error(std::string("The simulated-ads host has no screen to show ") + what + " on");
    return true;
  }
  if (state_->showing) {
    Log::Warning(std::string("The host is already showing an ad; ") + what + " is dropped");
    return true;
  }
  return false;
}

void SimulatedAdsHost::ShowInterstitial() {
  if (sim_.loadFails) {
    Log::Info("The host has no ad to show");
    return;
  }
  if (Busy("the ad")) return;
  // Set before the presenter runs, so that a callback made from inside that call is not
  // overwritten.
  state_->showing = true;
  std::weak_ptr<State> state = state_;
  presenter_(sim_.InterstitialPlan(), [state](AdShowEnd) {
    if (auto s = state.lock()) s->showing = false;
  });
}

void SimulatedAdsHost::ShowVideo(const char* entryPoint) {
  if (sim_.loadFails) {
    Log::Warning("The host has no video to show; nothing is granted");
    return;
  }
  if (sim_.videoOutcome == AdSimulation::Outcome::Fail) {
    Log::Warning("The host's video failed to play; nothing is granted");
    return;
  }
  if (Busy("the video")) return;
  state_->showing = true;
  // Held weakly: once the host is destroyed, a late ending finds no state and grants nothing.
  std::weak_ptr<State> state = state_;
  std::string entry = entryPoint;
  presenter_(sim_.VideoPlan(), [state, entry](AdShowEnd end) {
    auto s = state.lock();
    if (!s) return;
    s->showing = false;
    // A video finished in frame 120 is stamped 120, so Drain releases it from frame 121 on.
    if (end == AdShowEnd::Finished) s->answers.Push(entry);
    else Log::Info("The video was not watched to its end; nothing is granted");
  });
}

}  // namespace engine
