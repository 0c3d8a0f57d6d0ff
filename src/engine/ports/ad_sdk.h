// The two ad networks as the game sees them: one for interstitials and rewarded videos, and a
// second one for rewarded videos only. Their events may arrive on any thread; users move them to
// their own thread before touching the scene.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Ends a subscription when it goes out of scope, so a handler never outlives its owner's interest.
class AdSubscription {
 public:
  AdSubscription() = default;
  explicit AdSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  AdSubscription(AdSubscription&& o) noexcept : cancel_(std::exchange(o.cancel_, {})) {}
  AdSubscription& operator=(AdSubscription&& o) noexcept {
    if (this != &o) {
      Cancel();
      cancel_ = std::exchange(o.cancel_, {});
    }
    return *this;
  }
  AdSubscription(const AdSubscription&) = delete;
  AdSubscription& operator=(const AdSubscription&) = delete;
  ~AdSubscription() { Cancel(); }
  void Cancel() {
    if (auto cancel = std::exchange(cancel_, {})) cancel();
  }

 private:
  std::function<void()> cancel_;
};

// An SDK event with any number of subscribers, raised from whichever thread the SDK uses.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  AdEvent() = default;
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;

  [[nodiscard]] AdSubscription Subscribe(Handler handler) {
    std::lock_guard lock(state_->mutex);
    const int id = state_->nextId++;
    state_->handlers.emplace_back(id, std::move(handler));
    return AdSubscription([weak = std::weak_ptr<State>(state_), id] {
      if (auto state = weak.lock()) {
        std::lock_guard lock(state->mutex);
        std::erase_if(state->handlers, [id](const auto& h) { return h.first == id; });
      }
    });
  }
  // Handlers may subscribe or cancel while being called; they see the list as it was.
  void Raise(const Args&... args) const {
    std::vector<std::pair<int, Handler>> handlers;
    {
      std::lock_guard lock(state_->mutex);
      handlers = state_->handlers;
    }
    for (auto& h : handlers) h.second(args...);
  }
  size_t HandlerCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->handlers.size();
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<std::pair<int, Handler>> handlers;
    int nextId = 1;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// What an ad is asked for with; the game builds them empty (no keywords, targeting or test devices).
struct AdRequest {
  std::vector<std::string> keywords;
  std::vector<std::string> testDevices;
  bool IsEmpty() const { return keywords.empty() && testDevices.empty(); }
};

// One interstitial: it loads one ad and shows it once; a new one is made for the next ad.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  AdEvent<> OnAdLoaded;
  AdEvent<std::string> OnAdFailedToLoad;  // the network's message
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// The first network's single rewarded-video object: loaded again after every show.
class RewardedVideoAd {
 public:
  virtual ~RewardedVideoAd() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& unitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  AdEvent<> OnAdLoaded;
  AdEvent<std::string> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdStarted;
  AdEvent<Reward> OnAdRewarded;  // the video was watched to the end
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

// The first network: interstitials and rewarded videos.
class PrimaryAdSdk {
 public:
  virtual ~PrimaryAdSdk() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
  // Always the same object.
  virtual std::shared_ptr<RewardedVideoAd> RewardedVideo() = 0;
};

// How a video of the second network ended.
enum class VideoShowResult { Failed, Skipped, Finished };

// The second network: rewarded videos by placement, each show answered once with its result.
class SecondRewardedSdk {
 public:
  using ShowResult = VideoShowResult;
  virtual ~SecondRewardedSdk() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  virtual void Show(const std::string& placementId, std::function<void(ShowResult)> onResult) = 0;
};

}  // namespace engine
