// The ad manager: start-up of both networks, the show operations, the event handlers with their
// log lines, the reload policy, and the hand-over of every network event to the main thread.
#include "ads/ads_manager.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <mutex>
#include <type_traits>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/ports/ad_sdk.h"
#include "state/game_data.h"
#include "engine/core/charconv.h"

namespace game {

using engine::Log;

// The networks may call from their own threads; their events wait here for the manager's Update.
class AdsManager::EventQueue : public std::enable_shared_from_this<EventQueue> {
 public:
  // Runs on whichever thread raises the event, so it does no more than append under the lock; the
  // work itself waits for DeliverSdkEvents.
  void Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
  }
  // Empties the queue in one swap and hands the calls back in the order they were posted. The
  // caller runs them after the lock is released, so a handler may itself cause a Post without
  // deadlocking on the mutex.
  std::vector<std::function<void()>> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, {});
  }
  size_t Size() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
  }
  // A handler for a network event that only queues the call. It holds the queue weakly, so an
  // event that comes after the manager is gone is dropped.
  template <class... Args>
  std::function<void(const Args&...)> Deferred(std::type_identity_t<std::function<void(const Args&...)>> fn) {
    // weak_from_this works only on an object owned by a shared_ptr, which is why the constructor
    // makes the queue with make_shared. Without that owner the weak pointer would be empty and
    // every event would be dropped.
    return [weak = weak_from_this(), fn](const Args&... args) {
      // The arguments are copied into the queued call: they arrive as references that may no
      // longer be valid when Update runs it.
      if (auto queue = weak.lock()) queue->Post([fn, args...] { fn(args...); });
    };
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

namespace {

// What the room's controller is told about a rewarded video, by name.
constexpr const char* kVideoWatched = "FinishWatchingVideo";
// Sent when the player asked for a video and neither network had one ready; see
// IsVideoRewardAvailable.
constexpr const char* kVideoFailed = "FinishWatchingVideoError";

// The reward amount as a plain number: 10, 2.5.
std::string FormatAmount(double amount) {
  char buf[64];
  // The buffer is not null-terminated, so the string is built from the range up to end. The
  // fallback keeps six decimals: 2.5 would read 2.500000.
  auto [end, ec] = engine::ToChars(buf, buf + sizeof buf, amount);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(amount);
}

}  // namespace

// Read once, by the constructor: set it before the manager is created, as a later change does not
// reach a live one.
AdSdks AdsManager::sdks;
engine::Ref<AdsManager> AdsManager::instance;

const engine::CallTable<AdsManager> AdsManager::calls = {
    {"ShowInterstitial", &AdsManager::ShowInterstitial},
    {"ShowPrimaryInterstitial", &AdsManager::ShowPrimaryInterstitial},
    {"IsVideoRewardAvailable", &AdsManager::IsVideoRewardAvailable},
    {"ShowVideoReward", &AdsManager::ShowVideoReward},
};

AdsManager::AdsManager() : primarySdk(sdks.primary), secondSdk(sdks.second), events_(std::make_shared<EventQueue>()) {}

AdsManager::~AdsManager() = default;

// Gives the remembered manager, or searches the current engine for one and remembers it. A failed
// search is not remembered, so the next call looks again; the result is null when there is no
// engine or no manager.
AdsManager* AdsManager::Instance() {
  if (instance) return instance.get();
  engine::Engine* e = engine::Engine::Current();
  AdsManager* found = e ? e->FindComponent<AdsManager>() : nullptr;
  if (found) instance = found;
  return found;
}

// The flag must be set before the availability call, which shows a video or reports failure only
// while it is set. True means that a manager took the request, not that a video is playing.
bool AdsManager::RequestVideoForRoom() {
  AdsManager* manager = Instance();
  if (!manager) return false;
  GameData::bWatchVideoStart = true;
  manager->IsVideoRewardAvailable();
  return true;
}

// ---- life ----

void AdsManager::Awake() {
  gameObject().name = "AdsManager";
  engine().DontDestroyOnLoad(&gameObject());
  InitializeAds();
  roomCheckDue_ = true;
  // A newly loaded scene gets its check on the next Update instead of waiting out the rest of the
  // interval.
  engine().AddSceneLoadedListener(this, [this](const std::string&) { roomCheckDue_ = true; });
}

void AdsManager::Update() {
  // Events go first, so the check after them sees what they changed, such as a new load begun by a
  // closed video.
  DeliverSdkEvents();
  RefreshRoomAvailability();
}

// Waiting events or a due check mean now; otherwise it is the time of the next check, never
// earlier than now. With the next check at 12, a call at 10 gives 12 and a call at 12.5 gives
// 12.5.
double AdsManager::NextActiveTime(double now) const {
  if (events_->Size() > 0 || roomCheckDue_) return now;
  return std::max(now, nextRoomCheck_);
}

void AdsManager::OnDestroy() {
  // The first network's rewarded object outlives any manager: it must stop calling this one.
  rewardedSubscriptions_.clear();
  interstitialSubscriptions_.clear();
}

size_t AdsManager::PendingEvents() const { return events_->Size(); }

void AdsManager::DeliverSdkEvents() {
  // Take has already emptied the queue, so an event posted while these run waits for the next
  // delivery and cannot prolong this loop.
  for (auto& fn : events_->Take()) fn();
}

void AdsManager::RefreshRoomAvailability() {
  const double now = engine().time.time;
  if (!roomCheckDue_ && now < nextRoomCheck_) return;
  roomCheckDue_ = false;
  // Set before the early return below, so a check that is skipped also waits a full interval
  // before the next try.
  nextRoomCheck_ = now + kRoomCheckSeconds;
  // Runs after the room's own start, which clears the flag. Only the player's request may show a
  // video, so the check never runs while one is asked for; and only a loaded room, the one that
  // takes the video's outcome, has an offer to refresh.
  if (GameData::bWatchVideoStart || !engine().FindReceiver(kVideoWatched)) return;
  // The request flag is known to be clear here, so this call only updates bWatchVideoReady; it
  // shows no video and sends no message.
  IsVideoRewardAvailable();
}

void AdsManager::InitializeAds() {
  if (primarySdk) {
    primarySdk->Initialize(primaryAppId);
    rewardedAd = primarySdk->RewardedVideo();
    RequestRewardedVideo();
  } else {
    Log::Error("AdsManager has no interstitial and rewarded-video network; it shows none of its ads");
  }
  if (secondSdk) secondSdk->Initialize(secondSdkGameId, secondSdkTestMode);
  else Log::Warning("AdsManager has no second rewarded-video network");
  // RequestInterstitial uses primarySdk without testing it, so the test belongs here.
  if (primarySdk) RequestInterstitial();
}

// Subscribes before loading, so that even an immediate load event is heard. Call it once per
// manager: unlike SubscribeInterstitial it does not clear old subscriptions, and a second call
// would have each event handled twice.
void AdsManager::RequestRewardedVideo() {
  if (!rewardedAd) return;
  engine::RewardedVideoAd& v = *rewardedAd;
  EventQueue& q = *events_;
  rewardedSubscriptions_.push_back(v.OnAdLoaded.Subscribe(q.Deferred<>([this] { HandleRewardBasedVideoLoaded(); })));
  rewardedSubscriptions_.push_back(v.OnAdFailedToLoad.Subscribe(
      q.Deferred<std::string>([this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); })));
  rewardedSubscriptions_.push_back(v.OnAdOpening.Subscribe(q.Deferred<>([this] { HandleRewardBasedVideoOpened(); })));
  rewardedSubscriptions_.push_back(v.OnAdStarted.Subscribe(q.Deferred<>([this] { HandleRewardBasedVideoStarted(); })));
  rewardedSubscriptions_.push_back(v.OnAdRewarded.Subscribe(
      q.Deferred<engine::Reward>([this](const engine::Reward& r) { HandleRewardBasedVideoRewarded(r); })));
  rewardedSubscriptions_.push_back(v.OnAdClosed.Subscribe(q.Deferred<>([this] { HandleRewardBasedVideoClosed(); })));
  rewardedSubscriptions_.push_back(v.OnAdLeavingApplication.Subscribe(q.Deferred<>([this] { HandleRewardBasedVideoLeftApplication(); })));
  rewardedRequest = std::make_shared<engine::AdRequest>();
  rewardedAd->LoadAd(*rewardedRequest, rewardedUnitId);
}

void AdsManager::RequestInterstitial() {
  interstitialAd = primarySdk->CreateInterstitial(interstitialUnitId);
  SubscribeInterstitial();
  // Made even if no interstitial was created, because ShowPrimaryInterstitial and HandleOnAdClosed
  // reuse this request for later loads.
  interstitialRequest = std::make_shared<engine::AdRequest>();
  if (interstitialAd) interstitialAd->LoadAd(*interstitialRequest);
}

void AdsManager::SubscribeInterstitial() {
  // The previous interstitial has shown its one ad; nothing more is wanted from it.
  interstitialSubscriptions_.clear();
  if (!interstitialAd) return;
  engine::InterstitialAd& ad = *interstitialAd;
  EventQueue& q = *events_;
  interstitialSubscriptions_.push_back(ad.OnAdLoaded.Subscribe(q.Deferred<>([this] { HandleOnAdLoaded(); })));
  interstitialSubscriptions_.push_back(
      ad.OnAdFailedToLoad.Subscribe(q.Deferred<std::string>([this](const std::string& m) { HandleOnAdFailedToLoad(m); })));
  interstitialSubscriptions_.push_back(ad.OnAdOpening.Subscribe(q.Deferred<>([this] { HandleOnAdOpened(); })));
  interstitialSubscriptions_.push_back(ad.OnAdClosed.Subscribe(q.Deferred<>([this] { HandleOnAdClosed(); })));
  interstitialSubscriptions_.push_back(ad.OnAdLeavingApplication.Subscribe(q.Deferred<>([this] { HandleOnAdLeavingApplication(); })));
}

// ---- operations ----

void AdsManager::ShowInterstitial() { ShowPrimaryInterstitial(); }

// Shows the ad only if it is already loaded. Otherwise the call just starts a load, and it takes a
// later call to show the ad.
void AdsManager::ShowPrimaryInterstitial() {
  if (!interstitialAd) return;
  if (interstitialAd->IsLoaded()) interstitialAd->Show();
  else interstitialAd->LoadAd(*interstitialRequest);
}

// Either network is enough. The second one is asked first, the same order in which ShowVideoReward
// picks.
bool AdsManager::isVideoAvaiable() const {
  if (secondSdk && secondSdk->IsReady(secondSdkPlacementId)) return true;
  return rewardedAd && rewardedAd->IsLoaded();
}

// Records whether a video is ready and, if the player has asked for one, acts at once: it shows
// the video or sends the failure message. With no request pending it only sets the flag.
void AdsManager::IsVideoRewardAvailable() {
  if (isVideoAvaiable()) {
    GameData::bWatchVideoReady = true;
    if (GameData::bWatchVideoStart) ShowVideoReward(0);
  } else {
    GameData::bWatchVideoReady = false;
    if (GameData::bWatchVideoStart) SendToMainCamera(kVideoFailed);
  }
}

// The argument is ignored. Readiness is tested again because this can also be called by name,
// without the availability check; if neither network is ready, nothing happens.
void AdsManager::ShowVideoReward(int) {
  if (secondSdk && secondSdk->IsReady(secondSdkPlacementId)) SecondSdkShowVideo();
  else if (rewardedAd && rewardedAd->IsLoaded()) PrimaryShowVideo();
}

void AdsManager::SecondSdkShowVideo() {
  // The result takes the same queue as the other events, so the handler runs in Update and not on
  // the network's thread.
  secondSdk->Show(secondSdkPlacementId, events_->Deferred<engine::VideoShowResult>(
                                            [this](const engine::VideoShowResult& r) { HandleSecondSdkShowResult(r); }));
}

// Relies on ShowVideoReward having checked that rewardedAd exists and is loaded.
void AdsManager::PrimaryShowVideo() { rewardedAd->Show(); }

void AdsManager::SendToMainCamera(const std::string& message) {
  // With no object tagged MainCamera in the scene, the message is dropped.
  if (engine::SceneObject* camera = engine().FindWithTag("MainCamera")) camera->SendMessage(message, true);
}

// ---- the second network ----

void AdsManager::HandleSecondSdkShowResult(engine::VideoShowResult result) {
  switch (result) {
    case engine::VideoShowResult::Finished:
      // Finished is the only result that reports a watched video to the room; the other two are
      // just logged.
      SendToMainCamera(kVideoWatched);
      Log::Info("Video completed - Offer a reward to the player");
      if (secondSdk) secondSdk->Initialize(secondSdkGameId, secondSdkTestMode);
      break;
    case engine::VideoShowResult::Skipped:
      Log::Warning("Video was skipped - Do NOT reward the player");
      break;
    case engine::VideoShowResult::Failed:
      Log::Error("Video failed to show");
      break;
  }
}

// ---- the first network's interstitial ----

void AdsManager::HandleOnAdLoaded() { Log::Info("HandleAdLoaded event received"); }

void AdsManager::HandleOnAdFailedToLoad(const std::string& message) {
  Log::Info("HandleFailedToReceiveAd event received with message: " + message);
}

void AdsManager::HandleOnAdOpened() { Log::Info("HandleAdOpened event received"); }

// An interstitial shows one ad, so a new one is made, subscribed and loaded for the next time.
// Since this runs from the queue, the old ad is not replaced in the middle of its own callback.
void AdsManager::HandleOnAdClosed() {
  Log::Info("HandleAdClosed event received");
  if (!primarySdk) return;
  interstitialAd = primarySdk->CreateInterstitial(interstitialUnitId);
  SubscribeInterstitial();
  if (interstitialAd) interstitialAd->LoadAd(*interstitialRequest);
}

void AdsManager::HandleOnAdLeavingApplication() { Log::Info("HandleAdLeftApplication event received"); }

// ---- the first network's rewarded video ----

void AdsManager::HandleRewardBasedVideoLoaded() { Log::Info("HandleRewardBasedVideoLoaded event received"); }

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsManager::HandleRewardBasedVideoOpened() { Log::Info("HandleRewardBasedVideoOpened event received"); }

void AdsManager::HandleRewardBasedVideoStarted() { Log::Info("HandleRewardBasedVideoStarted event received"); }

void AdsManager::HandleRewardBasedVideoRewarded(const engine::Reward& reward) {
  // The room is told on the reward event, not on closing, so a video closed without a reward earns
  // nothing. The amount and type are only logged.
  SendToMainCamera(kVideoWatched);
  Log::Info("HandleRewardBasedVideoRewarded event received for " + FormatAmount(reward.amount) + " " + reward.type);
}

void AdsManager::HandleRewardBasedVideoClosed() {
  Log::Info("HandleRewardBasedVideoClosed event received");
  if (!primarySdk) return;
  // Loads the next video without subscribing again: the handlers from RequestRewardedVideo stay on
  // the network's rewarded object, and this counts on getting that same object back.
  rewardedAd = primarySdk->RewardedVideo();
  rewardedRequest = std::make_shared<engine::AdRequest>();
  if (rewardedAd) rewardedAd->LoadAd(*rewardedRequest, rewardedUnitId);
}

void AdsManager::HandleRewardBasedVideoLeftApplication() { Log::Info("HandleRewardBasedVideoLeftApplication event received"); }

// ---- creation ----

AdsManager& CreateAdsManager(engine::Engine& e) {
  // The manager survives scene loads, so a repeated call finds the live one and returns it; a
  // second manager would subscribe to the same rewarded video and handle its events twice.
  if (AdsManager* live = e.FindComponent<AdsManager>()) {
    Log::Warning("An ad manager already exists; no second one is made");
    return *live;
  }
  engine::SceneObject& object = e.CreateObject("AdsManager");
  return object.AddComponent<AdsManager>();
}

}  // namespace game
