// The ad manager over the simulated networks on the fixed clock: start-up and preloading, the
// availability check, the preference for the second network, rewards and their messages, the
// reload policy, silent networks, events after the manager is gone, and the room's video for time.
#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/render/sprite_renderer.h"
#include "platform/ads/simulated_ad_network.h"
#include "room/room_test_fixture.h"
#include "scenes/ad_overlay.h"
#include "state/game_data.h"
#include "support/harness.h"
#include "support/fresh_statics.h"
#include "support/scene_parts.h"

using engine::AdSimulation;
using engine::SceneObject;
using engine::SimulatedAdNetwork;
using game::AdsManager;
using game::GameData;

namespace {

// Sits where the room controller would and notes the messages it gets, with how many log lines
// had been written by then.
class MessageRecorder : public engine::Component {
 public:
  std::string_view TypeName() const override { return "MessageRecorder"; }
  static const engine::CallTable<MessageRecorder> calls;
  // Messages are looked up by name in this table, so a handler that is not listed in `calls` would
  // not be reached.
  const engine::CallTableBase* Calls() const override { return &calls; }
  std::vector<std::string> received;
  std::shared_ptr<engine::MemoryLogSink> log;
  size_t logLinesAtLastMessage = 0;
  void FinishWatchingVideo(bool) { Note("FinishWatchingVideo"); }
  void FinishWatchingVideoError(bool) { Note("FinishWatchingVideoError"); }

 private:
  // Noting the log's length along with the name lets a test tell whether a line was written before
  // or after the message. Without a log the length stays 0.
  void Note(const char* name) {
    received.emplace_back(name);
    logLinesAtLastMessage = log ? log->lines.size() : 0;
  }
};
const engine::CallTable<MessageRecorder> MessageRecorder::calls = {
    {"FinishWatchingVideo", &MessageRecorder::FinishWatchingVideo},
    {"FinishWatchingVideoError", &MessageRecorder::FinishWatchingVideoError},
};

using Messages = std::vector<std::string>;
const Messages kNone;
const Messages kWatched{"FinishWatchingVideo"};
const Messages kNoVideo{"FinishWatchingVideoError"};

// Index of the first line whose whole text matches, or -1 when there is none. The index can be
// compared with logLinesAtLastMessage.
int LineIndex(const engine::MemoryLogSink& log, const std::string& text) {
  for (size_t i = 0; i < log.lines.size(); ++i)
    if (log.lines[i].text == text) return static_cast<int>(i);
  return -1;
}

// Matches text and level on the same line, so the right words at the wrong level do not count.
bool LoggedAt(const engine::MemoryLogSink& log, engine::LogLevel level, const std::string& text) {
  for (const auto& l : log.lines)
    if (l.text == text && l.level == level) return true;
  return false;
}

}  // namespace

// One engine with the main camera's recorder, the simulated networks and the manager.
struct AdWorld {
  // The order matters. The recorder is in place before any ad event can send a message, and `sdks`
  // is filled before CreateAdsManager, which starts the networks at once. One simulated network
  // plays both the first and the second.
  explicit AdWorld(const AdSimulation& sim) {
    recorder = &test::MainCamera(h.engine()).AddComponent<MessageRecorder>();
    recorder->log = h.log;
    net = SimulatedAdNetwork::Create(h.engine(), sim, scenes::AdOverlayPresenter());
    AdsManager::sdks = {net, net};
    manager = &game::CreateAdsManager(h.engine());
  }
  std::shared_ptr<SimulatedAdNetwork> net;  // before the harness: overlays report to it as the engine goes
  test::Harness h;
  MessageRecorder* recorder = nullptr;
  AdsManager* manager = nullptr;
};

class AdsManagerTest : public ::testing::Test {
 protected:
  // The simulation's default durations in seconds. The tests add a small margin to them, so that
  // the frame delivering the event has also run.
  static constexpr float kLoad = 1.5f;
  static constexpr float kVideo = 5.0f;
  static constexpr float kInterstitial = 3.0f;

  void SetUp() override { Fresh(); }
  // `sdks` is static and would otherwise carry this test's network into the next one.
  void TearDown() override { AdsManager::sdks = {}; }
  void Fresh() {
    test::ResetGameStatics();
    AdsManager::sdks = {};
  }
  // A new engine for each boot, so that table cases share nothing.
  void Boot(AdSimulation sim = {}) {
    // The old engine goes before the statics are reset, so nothing it does while closing can leak
    // into the new case.
    world.reset();
    Fresh();
    world = std::make_unique<AdWorld>(sim);
  }
  test::Harness& h() { return world->h; }
  AdsManager* manager() { return world->manager; }
  MessageRecorder* recorder() { return world->recorder; }
  SimulatedAdNetwork& net() { return *world->net; }
  const SimulatedAdNetwork::Stats& stats() { return world->net->stats(); }

  // Past every load the start-up began, and the frame that hands their events over.
  void PastLoads() { h().Seconds(kLoad + 0.05f); }
  // Null while no ad is on screen, which is how the tests check that nothing is showing.
  SceneObject* Overlay() { return h().engine().Find(scenes::AdOverlay::kObjectName); }
  std::string OverlayLabel() {
    SceneObject* o = Overlay();
    auto* overlay = o ? o->GetComponent<scenes::AdOverlay>() : nullptr;
    return overlay ? overlay->Label() : "";
  }
  // The flag turns the availability check into a request: with it set, the same call also plays a
  // video or reports that there is none.
  void AskForVideo() {
    GameData::bWatchVideoStart = true;
    manager()->IsVideoRewardAvailable();
  }

  std::unique_ptr<AdWorld> world;
};

TEST_F(AdsManagerTest, StartsBothNetworksPreloadsAndSurvivesSceneLoads) {
  Boot();
  h().engine().RegisterScene("Other", [](engine::Engine&) {});
  EXPECT_EQ(manager()->gameObject().name, "AdsManager");
  EXPECT_EQ(AdsManager::Instance(), manager());
  EXPECT_EQ(stats().primaryInits, 1);
  EXPECT_EQ(stats().appId, "");
  EXPECT_EQ(stats().secondInits, 1);
  EXPECT_EQ(stats().gameId, "");
  EXPECT_EQ(stats().interstitialsCreated, 1);
  EXPECT_EQ(stats().interstitialLoads, 1);
  EXPECT_EQ(stats().rewardedLoads, 1);
  EXPECT_EQ(stats().lastRewardedUnitId, AdsManager::kTestRewardedUnitId);
  // Each network subscribed once: the rewarded object has one handler per event.
  EXPECT_EQ(manager()->rewardedAd->OnAdClosed.HandlerCount(), 1u);

  // Stops at 1.4 of the 1.5 seconds to show that the load really takes its time. PastLoads then
  // goes well beyond it.
  h().Seconds(kLoad - 0.1f);
  EXPECT_FALSE(manager()->rewardedAd->IsLoaded());
  PastLoads();
  EXPECT_TRUE(manager()->rewardedAd->IsLoaded());
  EXPECT_TRUE(manager()->interstitialAd->IsLoaded());
  EXPECT_TRUE(net().IsReady(manager()->secondSdkPlacementId));
  EXPECT_TRUE(h().Logged("HandleRewardBasedVideoLoaded event received"));
  EXPECT_TRUE(h().Logged("HandleAdLoaded event received"));

  // A Ref turns empty when its object is destroyed, so it can be tested after the scene change
  // where a plain pointer could not.
  engine::Ref<AdsManager> kept(manager());
  h().engine().LoadScene("Other");
  h().Frames(2);
  EXPECT_TRUE(kept);
  // Made once: a second call hands back the live manager instead of doubling every ad.
  EXPECT_EQ(&game::CreateAdsManager(h().engine()), manager());
  EXPECT_EQ(stats().primaryInits, 1);
}

TEST_F(AdsManagerTest, AvailabilityCheckWithoutARequestOnlySetsTheFlag) {
  struct Case {
    const char* name;
    bool secondSdk;
    bool loadFails;
    bool silent;
    bool ready;
  };
  // The last two cases leave the second network enabled, which shows that failing loads and
  // silence apply to both networks.
  for (const Case c : {Case{"both networks", true, false, false, true}, Case{"first network only", false, false, false, true},
                       Case{"loads fail", true, true, false, false}, Case{"silent network", true, false, true, false}}) {
    SCOPED_TRACE(c.name);
    AdSimulation sim;
    sim.secondSdkReady = c.secondSdk;
    sim.loadFails = c.loadFails;
    sim.answers = !c.silent;
    Boot(sim);
    PastLoads();
    // Starts from the opposite value, so the expectation holds only if the check really writes the
    // flag.
    GameData::bWatchVideoReady = !c.ready;
    manager()->IsVideoRewardAvailable();
    EXPECT_EQ(GameData::bWatchVideoReady, c.ready);
    // Waits longer than a whole video, so that one started by mistake would have had time to send
    // its reward.
    h().Seconds(kVideo + 0.1f);
    EXPECT_EQ(recorder()->received, kNone);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(stats().rewardedShows + stats().secondShows, 0);
  }
}

TEST_F(AdsManagerTest, AskingWithNoVideoSendsTheErrorAtOnce) {
  AdSimulation sim;
  sim.loadFails = true;
  Boot(sim);
  PastLoads();
  // Starts as true so that the request has to correct it: a stale "ready" must not survive a check
  // that finds no video.
  GameData::bWatchVideoReady = true;
  // True means that a manager took the request, not that a video is playing.
  EXPECT_TRUE(AdsManager::RequestVideoForRoom());
  EXPECT_TRUE(GameData::bWatchVideoStart);
  EXPECT_FALSE(GameData::bWatchVideoReady);
  EXPECT_EQ(recorder()->received, kNoVideo);
  // No main camera: the message is simply not delivered.
  h().engine().Destroy(&recorder()->gameObject());
  // The frame lets the destruction take effect before the next request.
  h().Frames(1);
  // bWatchVideoStart is still set from the request above, so this check asks for a video again and
  // tries to send the error.
  manager()->IsVideoRewardAvailable();
  EXPECT_FALSE(h().Logged("SendMessage FinishWatchingVideoError has no receiver!"));
}

TEST_F(AdsManagerTest, SecondNetworkIsPreferredAndItsFinishedVideoRewardsOnce) {
  Boot();
  PastLoads();
  AskForVideo();
  EXPECT_TRUE(GameData::bWatchVideoReady);
  EXPECT_EQ(stats().secondShows, 1);
  EXPECT_EQ(stats().rewardedShows, 0);
  EXPECT_TRUE(manager()->rewardedAd->IsLoaded());  // the first network's video stays for later
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(OverlayLabel(), "TEST VIDEO · reward in 5");
  h().Seconds(2.5f);
  // The countdown rounds up: after 2.5 of 5 seconds, 2.5 are left and the label says 3.
  EXPECT_EQ(OverlayLabel(), "TEST VIDEO · reward in 3");
  EXPECT_EQ(recorder()->received, kNone);
  // Brings the total to 5.05 seconds, just past the end of the video.
  h().Seconds(kVideo - 2.5f + 0.05f);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(recorder()->received, kWatched);
  EXPECT_TRUE(h().Logged("Video completed - Offer a reward to the player"));
  // A finished video makes the manager start the second network again, hence one more than at
  // boot. A skipped or failed one does not, as the next test shows.
  EXPECT_EQ(stats().secondInits, 2);
  // Another video's length goes by to prove that the reward is not sent twice.
  h().Seconds(kVideo);
  EXPECT_EQ(recorder()->received, kWatched);
  EXPECT_TRUE(manager()->rewardedAd->IsLoaded());
  EXPECT_EQ(stats().rewardedShows, 0);
}

TEST_F(AdsManagerTest, SkippedOrFailedSecondNetworkVideoSendsNothing) {
  struct Case {
    AdSimulation::Outcome outcome;
    engine::LogLevel level;
    const char* line;
  };
  // The two outcomes differ only in their log line and its level. In both the room hears nothing,
  // not even the error message, which is for a request that finds no video at all.
  for (const Case c : {Case{AdSimulation::Outcome::Skip, engine::LogLevel::Warning, "Video was skipped - Do NOT reward the player"},
                       Case{AdSimulation::Outcome::Fail, engine::LogLevel::Error, "Video failed to show"}}) {
    SCOPED_TRACE(c.line);
    AdSimulation sim;
    sim.videoOutcome = c.outcome;
    Boot(sim);
    PastLoads();
    AskForVideo();
    EXPECT_EQ(stats().secondShows, 1);
    h().Seconds(kVideo + 0.1f);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(recorder()->received, kNone);
    EXPECT_TRUE(LoggedAt(*h().log, c.level, c.line));
    EXPECT_EQ(stats().secondInits, 1);
  }
}

TEST_F(AdsManagerTest, FirstNetworkVideoIsTheFallbackAndIsReloadedAfterItCloses) {
  struct Case {
    AdSimulation::Outcome outcome;
    bool started;
    Messages messages;
  };
  // A failed video still opens and closes but never starts. The close is what triggers the reload,
  // so all three outcomes end with a fresh video.
  for (const Case& c : {Case{AdSimulation::Outcome::Finish, true, kWatched}, Case{AdSimulation::Outcome::Skip, true, kNone},
                        Case{AdSimulation::Outcome::Fail, false, kNone}}) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    AdSimulation sim;
    // With the second network not ready, the request falls through to the first one.
    sim.secondSdkReady = false;
    sim.videoOutcome = c.outcome;
    Boot(sim);
    PastLoads();
    AskForVideo();
    EXPECT_EQ(stats().rewardedShows, 1);
    // Events are handed over on a later frame, so the opening lines are not in the log right after
    // the request.
    h().Frames(2);
    EXPECT_TRUE(h().Logged("HandleRewardBasedVideoOpened event received"));
    EXPECT_EQ(h().Logged("HandleRewardBasedVideoStarted event received"), c.started);
    h().Seconds(kVideo + 0.1f);
    EXPECT_EQ(recorder()->received, c.messages);
    EXPECT_TRUE(h().Logged("HandleRewardBasedVideoClosed event received"));
    const int rewardedLine = LineIndex(*h().log, "HandleRewardBasedVideoRewarded event received for 10 coins");
    if (c.messages.empty()) {
      EXPECT_EQ(rewardedLine, -1);
    } else {
      // The room hears of the reward before the line is written.
      ASSERT_GE(rewardedLine, 0);
      // The recorder kept the number of lines, not an index. If 12 lines existed when the message
      // arrived, a line written afterwards has index 12 or more.
      EXPECT_GE(rewardedLine, static_cast<int>(recorder()->logLinesAtLastMessage));
    }
    // One load from start-up and one from the close.
    EXPECT_EQ(stats().rewardedLoads, 2);
    EXPECT_EQ(manager()->rewardedAd->OnAdClosed.HandlerCount(), 1u);  // not subscribed again
    h().Seconds(kLoad + 0.05f);
    EXPECT_TRUE(manager()->rewardedAd->IsLoaded());
  }
}

TEST_F(AdsManagerTest, InterstitialIsReloadedAfterEveryClose) {
  Boot();
  PastLoads();
  // Kept to show that the close brings a new interstitial object, not the old one loaded again.
  auto first = manager()->interstitialAd;
  manager()->ShowInterstitial();
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(OverlayLabel(), "TEST AD · closes in 3");
  h().Frames(1);
  EXPECT_TRUE(h().Logged("HandleAdOpened event received"));
  h().Seconds(kInterstitial + 0.05f);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_TRUE(h().Logged("HandleAdClosed event received"));
  // The close has already created the second interstitial and begun its load, before anyone asks
  // for another ad.
  EXPECT_EQ(stats().interstitialsCreated, 2);
  EXPECT_NE(manager()->interstitialAd, first);
  EXPECT_EQ(stats().interstitialLoads, 2);

  // Right after the close: nothing to show yet, so the same object is asked to load again.
  auto second = manager()->interstitialAd;
  manager()->ShowInterstitial();
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(manager()->interstitialAd, second);
  // The request adds a load to the one begun by the close, making three, while the count of shows
  // stays at one because nothing appeared.
  EXPECT_EQ(stats().interstitialLoads, 3);
  EXPECT_EQ(stats().interstitialsCreated, 2);
  EXPECT_EQ(stats().interstitialShows, 1);
  h().Seconds(kLoad + 0.05f);
  // Goes straight to the first network, and by now the reloaded interstitial is ready to show.
  manager()->ShowPrimaryInterstitial();
  EXPECT_NE(Overlay(), nullptr);
  EXPECT_EQ(stats().interstitialShows, 2);
}

TEST_F(AdsManagerTest, FailedLoadsAreLoggedAndOnlyTheInterstitialIsRetried) {
  AdSimulation sim;
  sim.loadFails = true;
  Boot(sim);
  PastLoads();
  const std::string noFill = SimulatedAdNetwork::kNoFillMessage;
  EXPECT_TRUE(h().Logged("HandleFailedToReceiveAd event received with message: " + noFill));
  EXPECT_TRUE(h().Logged("HandleRewardBasedVideoFailedToLoad event received with message: " + noFill));
  // Long enough for several loads of 1.5 seconds, so a retry on a timer would show up in the
  // counts below.
  h().Seconds(10);
  EXPECT_EQ(stats().rewardedLoads, 1);
  EXPECT_EQ(stats().interstitialLoads, 1);
  // Changes the running simulation, so the next load succeeds without a new boot.
  net().simulation().loadFails = false;
  // Asking for an ad that is not loaded starts the retry and shows nothing. Only the second
  // request, after the load time, gets an overlay.
  manager()->ShowInterstitial();
  EXPECT_EQ(stats().interstitialLoads, 2);
  EXPECT_EQ(Overlay(), nullptr);
  h().Seconds(kLoad + 0.05f);
  manager()->ShowInterstitial();
  EXPECT_NE(Overlay(), nullptr);
}

TEST_F(AdsManagerTest, SilentNetworkLeavesNothingWaiting) {
  AdSimulation sim;
  sim.answers = false;
  Boot(sim);
  h().Seconds(30);
  // A load that will not be answered leaves no timer behind, so the wait of 30 seconds ends with
  // nothing pending.
  EXPECT_EQ(net().pendingTimers(), 0);
  // The room must still get an answer when the network gives none: with no video loaded, the error
  // goes out at once.
  AskForVideo();
  EXPECT_EQ(recorder()->received, kNoVideo);
  manager()->ShowInterstitial();
  EXPECT_EQ(Overlay(), nullptr);
  // One load from start-up and one from this request. Neither was answered.
  EXPECT_EQ(stats().interstitialLoads, 2);
  // The network comes back: the next request loads and the one after it shows.
  net().simulation().answers = true;
  manager()->ShowInterstitial();
  h().Seconds(kLoad + 0.05f);
  manager()->ShowInterstitial();
  EXPECT_NE(Overlay(), nullptr);
}

TEST_F(AdsManagerTest, NetworkEventsWaitForTheMainThreadAndStopWithTheManager) {
  Boot();
  PastLoads();
  const int loadedLines = h().log->Count("HandleRewardBasedVideoLoaded event received");
  // Raised on another thread and joined, so the event is certainly queued when the next line
  // looks. No frame has run yet, so its handler has not logged anything.
  std::thread([this] { net().RewardedVideo()->OnAdLoaded.Raise(); }).join();
  EXPECT_EQ(manager()->PendingEvents(), 1u);
  EXPECT_EQ(h().log->Count("HandleRewardBasedVideoLoaded event received"), loadedLines);
  h().Frames(1);
  EXPECT_EQ(h().log->Count("HandleRewardBasedVideoLoaded event received"), loadedLines + 1);

  // A video is on screen when the manager goes: its end reaches nobody, and the overlay still ends.
  AskForVideo();
  ASSERT_NE(Overlay(), nullptr);
  // Keeps the rewarded object at hand, so its event can be raised after the manager has gone.
  auto rewarded = net().RewardedVideo();
  h().engine().Destroy(&manager()->gameObject());
  h().Frames(1);
  EXPECT_EQ(AdsManager::Instance(), nullptr);
  EXPECT_EQ(rewarded->OnAdClosed.HandlerCount(), 0u);
  // Raising with no handlers left must do nothing. A handler still attached would log the "Closed"
  // line checked below.
  rewarded->OnAdClosed.Raise();
  // The overlay belongs to the network's side, so it has to run to its end without the manager.
  h().Seconds(kVideo + 0.1f);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(recorder()->received, kNone);
  EXPECT_FALSE(h().Logged("Video completed - Offer a reward to the player"));
  EXPECT_FALSE(h().Logged("HandleRewardBasedVideoClosed event received"));
}

// The room's side: the offer appears only with a video loaded, and its accept button plays one
// that puts the video time on the clock.
class AdsManagerRoomTest : public ::testing::Test {
 protected:
  void SetUp() override { AdsManager::sdks = {}; }
  void TearDown() override { AdsManager::sdks = {}; }
  // The room is built before the manager, so its first request can be tested with nobody there to
  // take it. As in AdWorld, `sdks` must be filled before the manager is created.
  void Boot(AdSimulation sim = {}) {
    world = std::make_unique<roomtest::RoomWorld>();
    // Until the manager exists the room's request reaches nobody, and says so.
    EXPECT_FALSE(AdsManager::RequestVideoForRoom());
    net = SimulatedAdNetwork::Create(world->engine(), sim, scenes::AdOverlayPresenter());
    AdsManager::sdks = {net, net};
    game::CreateAdsManager(world->engine());
  }
  // Leaves one second on the clock and lets it run out, instead of playing through the room's full
  // time.
  void TimeOut() {
    GameData::TimeLeft = 1;
    world->h.Seconds(1);
  }
  // Members are destroyed in reverse order, so the network outlives the world whose overlays
  // report to it.
  std::shared_ptr<SimulatedAdNetwork> net;
  std::unique_ptr<roomtest::RoomWorld> world;
};

TEST_F(AdsManagerRoomTest, WatchedVideoForTimePutsTheVideoTimeOnTheClock) {
  Boot();
  world->h.Frames(2);
  EXPECT_FALSE(GameData::bWatchVideoReady);  // checked at once, before anything has loaded
  // The start pause outlasts the loads, and the flag has been checked again by its end.
  world->PastStartPause();
  EXPECT_TRUE(GameData::bWatchVideoReady);
  TimeOut();
  ASSERT_TRUE(world->Active(world->objects.popUpWatchVideoForTime));
  world->room().btnWatchVideoTime();
  EXPECT_TRUE(GameData::bWatchVideoStart);
  ASSERT_NE(world->engine().Find(scenes::AdOverlay::kObjectName), nullptr);
  world->h.Seconds(5.1f);
  EXPECT_EQ(world->engine().Find(scenes::AdOverlay::kObjectName), nullptr);
  // The clock had run down to 0, so the reward leaves exactly the bonus time, 30 seconds by
  // default.
  EXPECT_EQ(GameData::TimeLeft, GameData::VideoBonusTime);
  EXPECT_FALSE(GameData::bOutOfTime);
  EXPECT_EQ(world->room().menuWatchVideoName, "");
}

TEST_F(AdsManagerRoomTest, NoVideoLoadedMeansNoOffer) {
  AdSimulation sim;
  sim.loadFails = true;
  Boot(sim);
  world->PastStartPause();
  EXPECT_FALSE(GameData::bWatchVideoReady);
  TimeOut();
  EXPECT_FALSE(world->Active(world->objects.popUpWatchVideoForTime));
  // With no video to offer, running out of time goes straight to the failure pop-up.
  EXPECT_TRUE(world->Active(world->objects.popUpLevelFailed));
}
