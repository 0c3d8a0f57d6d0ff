// Stand-ins for both ad networks that behave like real ones on the frame clock: loads take a set
// time and can fail, shown ads go through the presenter (the test overlay) and videos finish, are
// skipped or fail as the simulation says, so that headless runs are exact.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ports/ad_presenter.h"
#include "engine/ports/ad_sdk.h"

namespace engine {

class Engine;

struct AdSimulation {
  enum class Outcome { Finish, Skip, Fail };
  float loadSeconds = 1.5f;         // every load, and the second network's fetch of its video
  bool loadFails = false;           // loads fail with the no-fill message
  bool answers = true;              // false: loads are never answered (a network gone silent)
  Outcome videoOutcome = Outcome::Finish;
  float videoSeconds = 5;           // a rewarded video's countdown
  float interstitialSeconds = 3;    // an interstitial's countdown
  float skipAfterSeconds = 2;       // with Outcome::Skip the simulated viewer skips after this long
  bool secondSdkReady = true;       // the second network has videos to give
  std::string secondSdkPlacement = "rewardedVideo";  // the one placement it knows
  Reward reward{"coins", 10};

  AdShowPlan VideoPlan() const;
  AdShowPlan InterstitialPlan() const;
};

// The stand-ins' command-line settings, as the app reads them:
// --ads-outcome finish|skip|fail, --ads-load-fails, --ads-no-second-sdk, --ads-silent.
struct AdFlags {
  std::string outcome = "finish";
  bool loadFails = false;
  bool noSecondSdk = false;
  bool silent = false;
};
std::optional<AdSimulation::Outcome> ParseAdOutcome(std::string_view text);
// Fills `out` from the flags; false (with `error` filled) when a value is not understood.
bool ParseAdFlags(const AdFlags& flags, AdSimulation* out, std::string* error);

class SimulatedAdNetwork : public PrimaryAdSdk, public SecondRewardedSdk, public std::enable_shared_from_this<SimulatedAdNetwork> {
 public:
  static constexpr const char* kClockObjectName = "AdNetwork";
  static constexpr const char* kNoFillMessage = "No fill: the test network has no ad to give";
  static constexpr const char* kNoUnitMessage = "Invalid request: the ad unit id is empty";
  static constexpr const char* kUsedMessage = "This interstitial has already been shown; create a new one";

  struct Stats {
    int interstitialsCreated = 0;
    int interstitialLoads = 0;
    int interstitialShows = 0;
    int rewardedLoads = 0;
    int rewardedShows = 0;
    int primaryInits = 0;
    int secondInits = 0;
    int secondShows = 0;
    std::string appId;
    std::string gameId;
    std::string lastRewardedUnitId;
  };

  // The network runs on a clock object kept across scene loads. Without a presenter, shown ads
  // play out on that clock with nothing on screen.
  static std::shared_ptr<SimulatedAdNetwork> Create(Engine& engine, AdSimulation simulation, AdPresenter presenter = {});

  // The first network.
  void Initialize(const std::string& appId) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
  std::shared_ptr<RewardedVideoAd> RewardedVideo() override;
  // The second network.
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId, std::function<void(ShowResult)> onResult) override;

  // One frame of the network's clock.
  void Advance(float dt);
  double now() const { return now_; }
  // Tests and the app may change the simulation between ads; each load or show reads it afresh.
  AdSimulation& simulation() { return sim_; }
  const Stats& stats() const { return stats_; }
  int pendingTimers() const { return static_cast<int>(timers_.size()); }
  // The network clock's time of the next timer; infinity when none is set.
  double NextDue() const;

 private:
  friend class SimulatedInterstitial;
  friend class SimulatedRewardedVideo;
  explicit SimulatedAdNetwork(AdSimulation simulation, AdPresenter presenter);

  // Runs `fn` on the clock after `seconds` (0: the next frame, never at once).
  void After(float seconds, std::function<void()> fn);
  // A load as the simulation says: answered after loadSeconds with success or the no-fill
  // message, or never when the network is silent.
  void StartLoad(std::function<void(bool ok, const std::string& message)> finish);
  // Puts the ad on screen and reports its end exactly once.
  void Present(const AdShowPlan& plan, std::function<void(AdShowEnd)> done);
  void FetchSecondVideo();

  struct Timer {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };
  AdSimulation sim_;
  AdPresenter presenter_;
  std::vector<Timer> timers_;
  double now_ = 0;
  uint64_t nextSeq_ = 0;
  Stats stats_;
  std::shared_ptr<RewardedVideoAd> rewarded_;
  bool secondReady_ = false;
  uint64_t secondFetch_ = 0;  // which fetch may still make the second network ready
};

}  // namespace engine
