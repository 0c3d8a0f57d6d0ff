// How the simulated ad networks and the simulated host put an ad on screen: they say what to show
// and for how long, and are told once how it ended. The game supplies the overlay that does it.
#pragma once
#include <functional>

namespace engine {

enum class AdShowKind { Interstitial, RewardedVideo };

// Closed: an interstitial ended (ran out or closed). Finished: a video ran to its end (reward).
// Skipped: a video was cut short. Interrupted: the screen went away before the ad ended.
enum class AdShowEnd { Closed, Finished, Skipped, Interrupted };

struct AdShowPlan {
  AdShowKind kind = AdShowKind::Interstitial;
  float seconds = 3;          // the countdown
  float autoSkipAfter = -1;   // the simulated viewer skips after this long; below 0: never
};

// Shows the ad; `done` must be called exactly once, on the main thread, whatever happens.
using AdPresenter = std::function<void(const AdShowPlan& plan, std::function<void(AdShowEnd)> done)>;

}  // namespace engine
