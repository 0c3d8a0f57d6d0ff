// The simulated networks: a clock of timers advanced once a frame, the interstitial and rewarded
// objects of the first network, and the second network's placement.
#include "platform/ads/simulated_ad_network.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {

// Advances the network once a frame. It holds the network weakly: a network that is gone stops.
class SimulatedAdClock : public Component {
 public:
  std::string_view TypeName() const override { return "SimulatedAdClock"; }
  std::weak_ptr<SimulatedAdNetwork> network;
  void Update() override {
    if (auto n = network.lock()) n->Advance(engine().time.deltaTime);
  }
  // The network's next timer, on the game's clock.
  double NextActiveTime(double now) const override {
    auto n = network.lock();
    // Turns the network's own time into game time: with a timer due at 3.0, the network at 1.2 and
    // the game at 50, the answer is 51.8. An overdue timer gives now, and no timers gives
    // infinity.
    return n ? now + std::max(0.0, n->NextDue() - n->now()) : kIdle;
  }
};

// A timer is due when the clock has reached it, give or take rounding of the frame steps.
constexpr double kClockSlack = 1e-6;

}  // namespace

AdShowPlan AdSimulation::VideoPlan() const {
  // A negative autoSkipAfter means the viewer does not skip; Present tests for that.
  return {AdShowKind::RewardedVideo, videoSeconds, videoOutcome == Outcome::Skip ? skipAfterSeconds : -1.0f};
}

AdShowPlan AdSimulation::InterstitialPlan() const { return {AdShowKind::Interstitial, interstitialSeconds, -1.0f}; }

std::optional<AdSimulation::Outcome> ParseAdOutcome(std::string_view text) {
  if (text == "finish") return AdSimulation::Outcome::Finish;
  if (text == "skip") return AdSimulation::Outcome::Skip;
  if (text == "fail") return AdSimulation::Outcome::Fail;
  return std::nullopt;
}

// *out is written only once the outcome has parsed, so a rejected flag leaves the simulation as it
// was. error may be null.
bool ParseAdFlags(const AdFlags& flags, AdSimulation* out, std::string* error) {
  auto outcome = ParseAdOutcome(flags.outcome);
  if (!outcome) {
    if (error) *error = "--ads-outcome must be finish, skip or fail (got '" + flags.outcome + "')";
    return false;
  }
  out->videoOutcome = *outcome;
  out->loadFails = flags.loadFails;
  out->secondSdkReady = !flags.noSecondSdk;
  out->answers = !flags.silent;
  return true;
}

// ---- the first network's ad objects ----

class SimulatedInterstitial : public InterstitialAd, public std::enable_shared_from_this<SimulatedInterstitial> {
 public:
  SimulatedInterstitial(std::weak_ptr<SimulatedAdNetwork> network, std::string unitId)
      : network_(std::move(network)), unitId_(std::move(unitId)) {}

  void LoadAd(const AdRequest&) override {
    auto net = network_.lock();
    if (!net) return;
    ++net->stats_.interstitialLoads;
    // Numbers this load so that an older answer can be recognised. If load 1 is still pending when
    // load 2 starts, its callback finds load_ at 2 and does nothing.
    const uint64_t load = ++load_;
    loaded_ = false;
    std::weak_ptr<SimulatedInterstitial> self = weak_from_this();
    // An interstitial can be shown once: shown_ is never cleared, and loading again afterwards
    // fails with kUsedMessage.
    if (shown_ || unitId_.empty()) {
      const std::string message = shown_ ? SimulatedAdNetwork::kUsedMessage : SimulatedAdNetwork::kNoUnitMessage;
      // Even an immediate failure goes through a zero-delay timer, so the event arrives in a later
      // Advance and not inside LoadAd.
      net->After(0, [self, message] {
        if (auto s = self.lock()) s->OnAdFailedToLoad.Raise(message);
      });
      return;
    }
    // A newer load replaces one still under way: only the last one answers.
    net->StartLoad([self, load](bool ok, const std::string& message) {
      auto s = self.lock();
      if (!s || s->load_ != load || s->shown_) return;
      // Set before the event is raised, so a handler of OnAdLoaded can already call Show.
      s->loaded_ = ok;
      if (ok) s->OnAdLoaded.Raise();
      else s->OnAdFailedToLoad.Raise(message);
    });
  }

  bool IsLoaded() const override { return loaded_ && !shown_; }

  void Show() override {
    auto net = network_.lock();
    if (!net) return;
    if (!IsLoaded()) {
      Log::Warning("Interstitial ad is not ready yet");
      return;
    }
    // Marked before OnAdOpening, so a handler that calls Show again is turned away by IsLoaded.
    shown_ = true;
    ++net->stats_.interstitialShows;
    OnAdOpening.Raise();
    std::weak_ptr<SimulatedInterstitial> self = weak_from_this();
    // However the presentation ends, the interstitial reports only OnAdClosed, and nothing if the
    // ad object has been released by then.
    net->Present(net->sim_.InterstitialPlan(), [self](AdShowEnd) {
      if (auto s = self.lock()) s->OnAdClosed.Raise();
    });
  }

 private:
  std::weak_ptr<SimulatedAdNetwork> network_;
  std::string unitId_;
  uint64_t load_ = 0;
  bool loaded_ = false;
  bool shown_ = false;
};

class SimulatedRewardedVideo : public RewardedVideoAd, public std::enable_shared_from_this<SimulatedRewardedVideo> {
 public:
  explicit SimulatedRewardedVideo(std::weak_ptr<SimulatedAdNetwork> network) : network_(std::move(network)) {}

  void LoadAd(const AdRequest&, const std::string& unitId) override {
    auto net = network_.lock();
    if (!net) return;
    ++net->stats_.rewardedLoads;
    net->stats_.lastRewardedUnitId = unitId;
    const uint64_t load = ++load_;
    // Starting a load gives up a video that was already loaded; IsLoaded stays false until the new
    // answer.
    loaded_ = false;
    std::weak_ptr<SimulatedRewardedVideo> self = weak_from_this();
    if (unitId.empty()) {
      net->After(0, [self] {
        if (auto s = self.lock()) s->OnAdFailedToLoad.Raise(SimulatedAdNetwork::kNoUnitMessage);
      });
      return;
    }
    net->StartLoad([self, load](bool ok, const std::string& message) {
      auto s = self.lock();
      // An answer is dropped when a newer load has replaced it or when a video is on screen at
      // that moment; neither event is raised then.
      if (!s || s->load_ != load || s->showing_) return;
      s->loaded_ = ok;
      if (ok) s->OnAdLoaded.Raise();
      else s->OnAdFailedToLoad.Raise(message);
    });
  }

  bool IsLoaded() const override { return loaded_ && !showing_; }

  void Show() override {
    auto net = network_.lock();
    if (!net) return;
    if (!IsLoaded()) {
      Log::Warning("Rewarded video is not ready yet");
      return;
    }
    // The loaded video is used up here, so another show needs another LoadAd. Unlike an
    // interstitial, the same object can be loaded and shown repeatedly.
    loaded_ = false;
    showing_ = true;
    ++net->stats_.rewardedShows;
    OnAdOpening.Raise();
    std::weak_ptr<SimulatedRewardedVideo> self = weak_from_this();
    if (net->sim_.videoOutcome == AdSimulation::Outcome::Fail) {
      // This network has no show-failed event: the video opens and closes without a reward.
      net->After(0, [self] {
        if (auto s = self.lock()) s->Close(false, {});
      });
      return;
    }
    OnAdStarted.Raise();
    // Copied at the start, so changing the simulation's reward during the video does not alter
    // what this show pays.
    Reward reward = net->sim_.reward;
    net->Present(net->sim_.VideoPlan(), [self, reward](AdShowEnd end) {
      if (auto s = self.lock()) s->Close(end == AdShowEnd::Finished, reward);
    });
  }

 private:
  // showing_ is cleared before the events so that handlers find the object free for the next load.
  // A reward, if there is one, is raised ahead of OnAdClosed.
  void Close(bool rewarded, const Reward& reward) {
    showing_ = false;
    if (rewarded) OnAdRewarded.Raise(reward);
    OnAdClosed.Raise();
  }

  // Weak because the network owns this object through rewarded_; a strong pointer back would keep
  // both alive forever.
  std::weak_ptr<SimulatedAdNetwork> network_;
  uint64_t load_ = 0;
  bool loaded_ = false;
  bool showing_ = false;
};

// ---- the network ----

SimulatedAdNetwork::SimulatedAdNetwork(AdSimulation simulation, AdPresenter presenter)
    : sim_(std::move(simulation)), presenter_(std::move(presenter)) {}

std::shared_ptr<SimulatedAdNetwork> SimulatedAdNetwork::Create(Engine& engine, AdSimulation simulation, AdPresenter presenter) {
  // The rewarded object and the clock need a weak pointer to the network, which exists only once a
  // shared_ptr owns it, so they are attached here and not in the constructor. The caller's pointer
  // is what keeps the network alive.
  std::shared_ptr<SimulatedAdNetwork> network(new SimulatedAdNetwork(std::move(simulation), std::move(presenter)));
  network->rewarded_ = std::make_shared<SimulatedRewardedVideo>(network);
  SceneObject& clock = engine.CreateObject(kClockObjectName);
  clock.AddComponent<SimulatedAdClock>().network = network;
  engine.DontDestroyOnLoad(&clock);
  return network;
}

void SimulatedAdNetwork::Initialize(const std::string& appId) {
  ++stats_.primaryInits;
  stats_.appId = appId;
}

// The network keeps no reference to the ad. Once the caller drops it, its pending callbacks find
// nothing to lock and stay silent.
std::shared_ptr<InterstitialAd> SimulatedAdNetwork::CreateInterstitial(const std::string& unitId) {
  ++stats_.interstitialsCreated;
  return std::make_shared<SimulatedInterstitial>(weak_from_this(), unitId);
}

std::shared_ptr<RewardedVideoAd> SimulatedAdNetwork::RewardedVideo() { return rewarded_; }

// The second network's start, told apart from the first's by the extra bool, which is ignored. It
// begins fetching a video at once, whereas the first network loads only on request.
void SimulatedAdNetwork::Initialize(const std::string& gameId, bool) {
  ++stats_.secondInits;
  stats_.gameId = gameId;
  FetchSecondVideo();
}

void SimulatedAdNetwork::FetchSecondVideo() {
  secondReady_ = false;
  // Raised even when the second network is switched off, so an answer still pending from an
  // earlier fetch can no longer set secondReady_.
  const uint64_t fetch = ++secondFetch_;
  if (!sim_.secondSdkReady) return;
  std::weak_ptr<SimulatedAdNetwork> self = weak_from_this();
  StartLoad([self, fetch](bool ok, const std::string&) {
    if (auto s = self.lock(); s && s->secondFetch_ == fetch) s->secondReady_ = ok && s->sim_.secondSdkReady;
  });
}

bool SimulatedAdNetwork::IsReady(const std::string& placementId) const {
  return secondReady_ && placementId == sim_.secondSdkPlacement;
}

void SimulatedAdNetwork::Show(const std::string& placementId, std::function<void(ShowResult)> onResult) {
  // Calling an empty std::function throws, so a missing callback is replaced by one that does
  // nothing.
  if (!onResult) onResult = [](ShowResult) {};
  if (!IsReady(placementId)) {
    // Failed is delivered by a zero-delay timer, in a later Advance, so the caller never gets it
    // from inside Show.
    After(0, [onResult] { onResult(ShowResult::Failed); });
    return;
  }
  ++stats_.secondShows;
  // The placement fetches its next video as soon as this one is taken.
  FetchSecondVideo();
  if (sim_.videoOutcome == AdSimulation::Outcome::Fail) {
    After(0, [onResult] { onResult(ShowResult::Failed); });
    return;
  }
  Present(sim_.VideoPlan(), [onResult](AdShowEnd end) {
    // Every end other than Finished, including Closed, is reported as Skipped.
    onResult(end == AdShowEnd::Finished ? ShowResult::Finished : ShowResult::Skipped);
  });
}

void SimulatedAdNetwork::After(float seconds, std::function<void()> fn) {
  // Negative delays count as zero. The sequence number keeps timers with the same due time in the
  // order they were added.
  timers_.push_back({now_ + std::max(0.0f, seconds), nextSeq_++, std::move(fn)});
}

void SimulatedAdNetwork::StartLoad(std::function<void(bool, const std::string&)> finish) {
  // A silent network adds no timer at all, so the load neither succeeds nor fails.
  if (!sim_.answers) return;
  std::weak_ptr<SimulatedAdNetwork> self = weak_from_this();
  After(sim_.loadSeconds, [self, finish = std::move(finish)] {
    // Whether the load fails is decided when it answers, so a test may change it meanwhile.
    if (auto s = self.lock()) finish(!s->sim_.loadFails, kNoFillMessage);
  });
}

void SimulatedAdNetwork::Present(const AdShowPlan& plan, std::function<void(AdShowEnd)> done) {
  // Whatever the presenter does, the ad object hears of the end once.
  auto once = std::make_shared<std::function<void(AdShowEnd)>>(std::move(done));
  auto finish = [once](AdShowEnd end) {
    if (auto fn = std::exchange(*once, {})) fn(end);
  };
  // A presenter takes over completely: no timer is set here, and the show ends when the presenter
  // calls finish.
  if (presenter_) {
    presenter_(plan, finish);
    return;
  }
  // A skip counts only if it comes before the natural end. For a 5 second video, a skip at 2 ends
  // it at 2 as Skipped, while a skip at 6, or -1, lets it run to 5 as Finished.
  const bool skips = plan.autoSkipAfter >= 0 && plan.autoSkipAfter < plan.seconds;
  const AdShowEnd end = skips ? AdShowEnd::Skipped : plan.kind == AdShowKind::Interstitial ? AdShowEnd::Closed : AdShowEnd::Finished;
  After(skips ? plan.autoSkipAfter : plan.seconds, [finish, end] { finish(end); });
}

void SimulatedAdNetwork::Advance(float dt) {
  now_ += dt;
  // Only timers due before this frame's work run now; those they add wait for a later frame.
  std::vector<Timer> due;
  // Due timers are moved out of the list before any of them runs, because their functions may call
  // After, and growing timers_ during this loop would invalidate the iterator.
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->due <= now_ + kClockSlack) {
      due.push_back(std::move(*it));
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  // A long frame can make several timers due together; they run by due time, then by order of
  // adding. All of them see now_ at the end of the frame, so delays they start count from there.
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  // The network may be released by what a timer does; keep it alive until the batch is done.
  auto keep = shared_from_this();
  for (Timer& t : due) t.fn();
}

// Infinity when no timer is pending, which the clock component passes on as its next active time.
double SimulatedAdNetwork::NextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const Timer& t : timers_) due = std::min(due, t.due);
  return due;
}

}  // namespace engine
