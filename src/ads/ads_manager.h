// The ad manager: owns both ad networks, keeps an interstitial and a rewarded video loaded, shows
// them on request and tells the room (on the main camera's object) when a video was watched or
// when none was there. The networks' events are handed to the main thread before they are handled.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Engine;
class PrimaryAdSdk;
class SecondRewardedSdk;
class InterstitialAd;
class RewardedVideoAd;
struct AdRequest;
struct Reward;
class AdSubscription;
enum class VideoShowResult;
}  // namespace engine

namespace game {

// The networks a manager created from now on uses; the app sets them before the first scene.
struct AdSdks {
  std::shared_ptr<engine::PrimaryAdSdk> primary;
  std::shared_ptr<engine::SecondRewardedSdk> second;
};

class AdsManager : public engine::Component {
 public:
  AdsManager();
  ~AdsManager() override;
  std::string_view TypeName() const override { return "AdsManager"; }
  static const engine::CallTable<AdsManager> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  // Our own test identifiers: no real network is behind them.
  static constexpr const char* kTestInterstitialUnitId = "test-interstitial";
  static constexpr const char* kTestRewardedUnitId = "test-rewarded";
  static constexpr const char* kDefaultPlacementId = "rewardedVideo";
  // While a room is loaded the availability flag is brought up to date this often.
  static constexpr float kRoomCheckSeconds = 1.0f;

  static AdSdks sdks;
  static engine::Ref<AdsManager> instance;

  // Settings; the layout may change them before the manager wakes.
  std::string primaryAppId;
  std::string interstitialUnitId = kTestInterstitialUnitId;
  std::string rewardedUnitId = kTestRewardedUnitId;
  std::string secondSdkGameId;
  std::string secondSdkPlacementId = kDefaultPlacementId;
  bool secondSdkTestMode = true;
  std::shared_ptr<engine::PrimaryAdSdk> primarySdk;      // from `sdks` on construction
  std::shared_ptr<engine::SecondRewardedSdk> secondSdk;  // from `sdks` on construction

  // State.
  std::shared_ptr<engine::InterstitialAd> interstitialAd;
  std::shared_ptr<engine::RewardedVideoAd> rewardedAd;
  std::shared_ptr<engine::AdRequest> interstitialRequest;
  std::shared_ptr<engine::AdRequest> rewardedRequest;

  // The manager found lazily: the stored one, else the first active one in the loaded scenes.
  static AdsManager* Instance();

  // The room's "watch a video for time": asks for a video with the player's request set, so that
  // either a video is shown (FinishWatchingVideo follows when it was watched) or
  // FinishWatchingVideoError is sent at once. False when there is no ad manager; nothing is sent.
  static bool RequestVideoForRoom();

  void Awake() override;
  void Update() override;
  // Now when a network's events wait to be delivered; else the next check of the room's offer.
  double NextActiveTime(double now) const override;
  void OnDestroy() override;

  void ShowInterstitial();
  void ShowPrimaryInterstitial();
  void IsVideoRewardAvailable();
  void ShowVideoReward(int ID);

  // Handlers of the networks' events, on the main thread.
  void HandleSecondSdkShowResult(engine::VideoShowResult result);
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const std::string& message);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const engine::Reward& reward);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

  // SDK events waiting for the main thread.
  size_t PendingEvents() const;

 private:
  class EventQueue;

  void InitializeAds();
  void RequestRewardedVideo();
  void RequestInterstitial();
  void SubscribeInterstitial();
  bool isVideoAvaiable() const;
  void SecondSdkShowVideo();
  void PrimaryShowVideo();
  // The room's messages need no receiver: a scene without a main camera or room simply is not told.
  void SendToMainCamera(const std::string& message);
  void DeliverSdkEvents();
  void RefreshRoomAvailability();

  std::shared_ptr<EventQueue> events_;
  std::vector<engine::AdSubscription> rewardedSubscriptions_;
  std::vector<engine::AdSubscription> interstitialSubscriptions_;
  bool roomCheckDue_ = false;
  double nextRoomCheck_ = 0;
};

// Creates the ad manager on its own object, kept across scene loads, with the networks in
// `AdsManager::sdks`. Call once, from the first scene's set-up: a live manager is returned as it is,
// since a second one would double every ad.
AdsManager& CreateAdsManager(engine::Engine& engine);

}  // namespace game
