// The ad networks' stand-ins and what shows them: event subscriptions, load and show timings on
// the fixed clock, the second network's placement, the test overlay (countdown, buttons, touch
// blocking), the desktop and simulated-ads hosts, and the command-line settings.
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/host/desktop_host.h"
#include "platform/host/simulated_ads_host.h"
#include "scenes/ad_overlay.h"
#include "support/harness.h"
#include "support/scene_parts.h"

using engine::AdShowEnd;
using engine::AdShowKind;
using engine::AdSimulation;
using engine::SceneObject;
using engine::SimulatedAdNetwork;
using engine::VideoShowResult;

namespace {

// Plays simulated ads against a harness clock and checks which answer comes back, how often and
// when. A load or a show is asked for, frames are run to just before and just after the due time,
// and the events or results gathered in a vector are compared. The same shows are tried with no
// presenter, with the overlay as presenter, and from the hosts, which turn a method name into an
// ad or an answer. Answers from a host are held until they are drained, so those tests run frames
// first and drain afterwards.
constexpr float kLoad = 1.5f;
constexpr float kVideo = 5.0f;

// A camera and a UI button in a corner, away from the overlay's panel, to see whether touches get
// through anywhere on screen.
struct Screen {
  explicit Screen(test::Harness& h) {
    test::MainCamera(h.engine());
    SceneObject& canvas = h.engine().CreateUIObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    button = &h.engine().CreateUIObject("Button", &canvas);
    button->transform().SetAnchors({0, 1}, {0, 1});
    button->transform().SetPivot({0, 1});
    button->transform().SetAnchoredPosition({20, -20});
    button->transform().SetSizeDelta({300, 150});
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>().AddListener([this] { ++presses; });
  }
  SceneObject* button = nullptr;
  int presses = 0;
};

// Looked up afresh by name on each call, and null once no overlay stands, so tests need not keep a
// pointer to an object that may have been destroyed.
SceneObject* OverlayObject(test::Harness& h) { return h.engine().Find(scenes::AdOverlay::kObjectName); }
scenes::AdOverlay* Overlay(test::Harness& h) {
  SceneObject* o = OverlayObject(h);
  return o ? o->GetComponent<scenes::AdOverlay>() : nullptr;
}

}  // namespace

TEST(AdSdkEventTest, SubscriptionsEndWithTheirHandleAndMayEndWhileRaised) {
  engine::AdEvent<std::string> event;
  std::vector<std::string> got;
  engine::AdSubscription second;
  {
    auto first = event.Subscribe([&](const std::string& m) {
      got.push_back("first " + m);
      // The raise of "b" comes here again after the subscription has ended, so Cancel has to bear
      // being repeated.
      second.Cancel();  // the raise in progress still reaches it; later ones do not
    });
    second = event.Subscribe([&](const std::string& m) { got.push_back("second " + m); });
    event.Raise("a");
    event.Raise("b");
    EXPECT_EQ(event.HandlerCount(), 1u);
  }
  event.Raise("c");
  // The first handler hears "a" and "b" and ends with its scope; the second hears only the "a"
  // that was under way when it was cancelled. Nobody is left for "c".
  EXPECT_EQ(got, (std::vector<std::string>{"first a", "second a", "first b"}));
  EXPECT_EQ(event.HandlerCount(), 0u);
}

class AdSdkStandInTest : public ::testing::Test {
 protected:
  // Without a presenter the ads play out on the network's clock with nothing on screen.
  std::shared_ptr<SimulatedAdNetwork> Make(AdSimulation sim = {}, engine::AdPresenter presenter = {}) {
    return SimulatedAdNetwork::Create(h.engine(), sim, std::move(presenter));
  }
  // Members are destroyed in reverse order, so the harness and its engine go while this pointer
  // still holds the network.
  std::shared_ptr<SimulatedAdNetwork> net;
  test::Harness h;
};

TEST_F(AdSdkStandInTest, LoadsAnswerAfterTheSetTimeAndFailAsTold) {
  net = Make();
  auto ad = net->CreateInterstitial("test-interstitial");
  std::vector<std::string> events;
  // The handles must be kept in variables: a dropped handle ends its subscription, and the events
  // would go unrecorded.
  auto s1 = ad->OnAdLoaded.Subscribe([&] { events.push_back("loaded"); });
  auto s2 = ad->OnAdFailedToLoad.Subscribe([&](const std::string& m) { events.push_back("failed: " + m); });
  ad->LoadAd({});
  h.Frames(89);  // 1.4833 s
  EXPECT_FALSE(ad->IsLoaded());
  h.Frames(1);  // 1.5 s
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));

  // One ad per object: once shown it will not load again.
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());
  // Longer than the 3 seconds an interstitial runs, so the ad is over before the second load is
  // asked for.
  h.Seconds(3.1f);
  ad->LoadAd({});
  h.Frames(1);
  EXPECT_EQ(events.back(), std::string("failed: ") + SimulatedAdNetwork::kUsedMessage);

  auto unnamed = net->CreateInterstitial("");
  auto s3 = unnamed->OnAdFailedToLoad.Subscribe([&](const std::string& m) { events.push_back("unnamed: " + m); });
  unnamed->LoadAd({});
  h.Frames(1);
  EXPECT_EQ(events.back(), std::string("unnamed: ") + SimulatedAdNetwork::kNoUnitMessage);

  // The settings can be changed on a network already in use, and they govern the loads that
  // follow.
  net->simulation().loadFails = true;
  auto rewarded = net->RewardedVideo();
  EXPECT_EQ(rewarded, net->RewardedVideo());  // the network's single object
  auto s4 = rewarded->OnAdFailedToLoad.Subscribe([&](const std::string& m) { events.push_back("rewarded: " + m); });
  rewarded->LoadAd({}, "test-rewarded");
  // The extra 0.02 seconds is a little over one frame of 1/60, so rounding to whole frames cannot
  // end the wait short of the load time.
  h.Seconds(kLoad + 0.02f);
  EXPECT_FALSE(rewarded->IsLoaded());
  EXPECT_EQ(events.back(), std::string("rewarded: ") + SimulatedAdNetwork::kNoFillMessage);
}

TEST_F(AdSdkStandInTest, SecondNetworkAnswersEveryShowOnceAndNeverAtOnce) {
  struct Case {
    AdSimulation::Outcome outcome;
    float answeredAfter;
    VideoShowResult result;
  };
  for (const Case c : {Case{AdSimulation::Outcome::Finish, kVideo, VideoShowResult::Finished},
                       Case{AdSimulation::Outcome::Skip, 2.0f, VideoShowResult::Skipped},
                       Case{AdSimulation::Outcome::Fail, 0.0f, VideoShowResult::Failed}}) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    AdSimulation sim;
    sim.videoOutcome = c.outcome;
    net = Make(sim);
    // Initialize alone starts the first fetch: the test asks for no load, yet the placement is
    // ready once the load time has passed.
    net->Initialize("", true);
    EXPECT_FALSE(net->IsReady("rewardedVideo"));
    h.Seconds(kLoad + 0.02f);
    EXPECT_TRUE(net->IsReady("rewardedVideo"));
    EXPECT_FALSE(net->IsReady("someOtherPlacement"));
    std::vector<VideoShowResult> results;
    net->Show("rewardedVideo", [&](VideoShowResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(net->IsReady("rewardedVideo"));  // taken; the next one is being fetched
    // A failed show has no running time and so no silent stretch to wait through. The check right
    // after Show has already proved that the answer does not come inside the call.
    if (c.answeredAfter > 0) {
      h.Seconds(c.answeredAfter - 0.1f);
      EXPECT_TRUE(results.empty());
    }
    // Goes from 0.1 before the due time to 0.1 after it: a finished video is still silent at 4.9
    // seconds and has answered by 5.1.
    h.Seconds(0.2f);
    EXPECT_EQ(results, std::vector<VideoShowResult>{c.result});
    // Five more seconds would bring out a second answer if there were one, and they leave room for
    // the 1.5 second fetch of the next video.
    h.Seconds(kVideo);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(net->IsReady("rewardedVideo"));
  }
  // Asked while nothing is ready: failed, on the next frame.
  AdSimulation none;
  // The placement does not become ready with this setting, however long the load is given. Show
  // must still answer, or a caller waiting for the result would wait for good.
  none.secondSdkReady = false;
  net = Make(none);
  net->Initialize("", true);
  h.Seconds(kLoad + 0.02f);
  EXPECT_FALSE(net->IsReady("rewardedVideo"));
  std::vector<VideoShowResult> results;
  net->Show("rewardedVideo", [&](VideoShowResult r) { results.push_back(r); });
  EXPECT_TRUE(results.empty());
  h.Frames(1);
  EXPECT_EQ(results, std::vector<VideoShowResult>{VideoShowResult::Failed});
}

TEST_F(AdSdkStandInTest, OverlayCountsDownBlocksTouchesAndEndsByItsButton) {
  Screen screen(h);
  h.Frames(1);
  const engine::Vec2 underneath = h.ScreenPointOf(*screen.button);
  // Proves that this point does hit the button; without that, an unchanged count under the overlay
  // would mean nothing.
  h.Tap(underneath);
  ASSERT_EQ(screen.presses, 1);

  std::vector<AdShowEnd> ends;
  scenes::AdOverlay::Show(h.engine(), {AdShowKind::RewardedVideo, kVideo, -1}, [&](AdShowEnd e) { ends.push_back(e); });
  ASSERT_NE(Overlay(h), nullptr);
  EXPECT_EQ(Overlay(h)->Label(), "TEST VIDEO · reward in 5");
  h.Tap(underneath);
  EXPECT_EQ(screen.presses, 1);  // the overlay took it
  h.Seconds(1.5f);
  // The time left is rounded up: 5 - 1.5 = 3.5 is shown as 4.
  EXPECT_EQ(Overlay(h)->Label(), "TEST VIDEO · reward in 4");
  EXPECT_TRUE(ends.empty());

  // A scene load does not take it away.
  h.engine().RegisterScene("Next", [](engine::Engine&) {});
  h.engine().LoadScene("Next");
  h.Frames(1);
  ASSERT_NE(Overlay(h), nullptr);
  ASSERT_EQ(Overlay(h)->ActionButton()->gameObject().name, "Skip");
  h.Tap(Overlay(h)->ActionButton()->gameObject());
  EXPECT_EQ(ends, std::vector<AdShowEnd>{AdShowEnd::Skipped});
  EXPECT_EQ(Overlay(h), nullptr);
}

TEST_F(AdSdkStandInTest, OverlayEndsByItselfOrReportsBeingTornDown) {
  Screen screen(h);
  std::vector<AdShowEnd> ends;
  auto note = [&](AdShowEnd e) { ends.push_back(e); };
  scenes::AdOverlay::Show(h.engine(), {AdShowKind::Interstitial, 3, -1}, note);
  EXPECT_EQ(Overlay(h)->Label(), "TEST AD · closes in 3");
  h.Seconds(2.9f);
  EXPECT_TRUE(ends.empty());
  // Together with the 2.9 seconds before, this makes 3.05, just past the ad's length, so the end
  // falls between the two checks.
  h.Seconds(0.15f);
  EXPECT_EQ(ends, std::vector<AdShowEnd>{AdShowEnd::Closed});
  h.Frames(1);
  EXPECT_EQ(OverlayObject(h), nullptr);
  h.Tap(h.ScreenPointOf(*screen.button));
  EXPECT_EQ(screen.presses, 1);  // touches reach the game again

  scenes::AdOverlay::Show(h.engine(), {AdShowKind::RewardedVideo, kVideo, -1}, note);
  h.Seconds(kVideo + 0.05f);
  // The last number is the time after which the ad skips itself. With 1 it ends as Skipped after a
  // second; with -1 it runs to its end unless the button or a teardown comes first.
  scenes::AdOverlay::Show(h.engine(), {AdShowKind::RewardedVideo, kVideo, 1}, note);
  h.Seconds(1.05f);
  scenes::AdOverlay::Show(h.engine(), {AdShowKind::RewardedVideo, kVideo, -1}, note);
  // Destroying the object from outside must still bring an answer, so that whoever showed the ad
  // is not left waiting.
  h.engine().Destroy(OverlayObject(h));
  h.Frames(1);
  EXPECT_EQ(ends, (std::vector<AdShowEnd>{AdShowEnd::Closed, AdShowEnd::Finished, AdShowEnd::Skipped, AdShowEnd::Interrupted}));
}

TEST_F(AdSdkStandInTest, NetworkShowsItsAdsThroughTheOverlay) {
  Screen screen(h);
  net = Make({}, scenes::AdOverlayPresenter());
  auto rewarded = net->RewardedVideo();
  std::vector<std::string> events;
  auto s1 = rewarded->OnAdRewarded.Subscribe([&](const engine::Reward& r) { events.push_back("rewarded " + r.type); });
  auto s2 = rewarded->OnAdClosed.Subscribe([&] { events.push_back("closed"); });
  rewarded->LoadAd({}, "test-rewarded");
  h.Seconds(kLoad + 0.02f);
  rewarded->Show();
  ASSERT_NE(Overlay(h), nullptr);
  EXPECT_EQ(Overlay(h)->Label(), "TEST VIDEO · reward in 5");
  h.Seconds(kVideo + 0.05f);
  EXPECT_EQ(Overlay(h), nullptr);
  // The reward is raised before the close, so code that handles the close can already tell whether
  // the reward was earned.
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded coins", "closed"}));
  EXPECT_FALSE(rewarded->IsLoaded());
}

TEST(AdSdkFlagsTest, CommandLineSettingsAreReadOrRefused) {
  AdSimulation sim;
  std::string error;
  engine::AdFlags flags;
  flags.outcome = "skip";
  flags.loadFails = true;
  flags.noSecondSdk = true;
  flags.silent = true;
  ASSERT_TRUE(engine::ParseAdFlags(flags, &sim, &error));
  EXPECT_EQ(sim.videoOutcome, AdSimulation::Outcome::Skip);
  EXPECT_TRUE(sim.loadFails);
  EXPECT_FALSE(sim.secondSdkReady);
  EXPECT_FALSE(sim.answers);
  EXPECT_EQ(engine::ParseAdOutcome("fail"), AdSimulation::Outcome::Fail);
  EXPECT_EQ(engine::ParseAdOutcome("finish"), AdSimulation::Outcome::Finish);
  flags.outcome = "Finish";
  // The flags still ask for failing loads, so a fresh copy that stays unchanged shows that a
  // refusal writes nothing, not even the settings that were valid.
  AdSimulation untouched;
  EXPECT_FALSE(engine::ParseAdFlags(flags, &untouched, &error));
  EXPECT_EQ(error, "--ads-outcome must be finish, skip or fail (got 'Finish')");
  EXPECT_EQ(untouched.videoOutcome, AdSimulation::Outcome::Finish);
  EXPECT_FALSE(untouched.loadFails);
}

TEST(DesktopHostTest, AnswersRewardsOnTheNextFrameAndShowsNothing) {
  test::Harness h;
  engine::DesktopHost host;
  std::vector<std::string> delivered;
  auto drain = [&] { host.DrainAnswers([&](const std::string& e) { delivered.push_back(e); }); };
  h.Frames(1);
  std::string error;
  EXPECT_TRUE(host.Call("GetTips", &error));
  EXPECT_TRUE(host.Call("AddTimes", &error));
  EXPECT_TRUE(host.Call("ShowAD", &error));
  EXPECT_TRUE(host.Call("exit", &error));
  // This early drain must deliver nothing and also lose nothing, as both answers are expected
  // after the next frame.
  drain();
  EXPECT_TRUE(delivered.empty());  // not in the frame that asked
  h.Frames(1);
  drain();
  // Only GetTips and AddTimes bring an answer, in the order they were called; ShowAD and exit are
  // accepted without one.
  EXPECT_EQ(delivered, (std::vector<std::string>{"AddHintCallback", "AddTimeCallback"}));
  EXPECT_EQ(host.pendingAnswers(), 0u);
  EXPECT_EQ(OverlayObject(h), nullptr);
  EXPECT_FALSE(host.Call("Rate", &error));
  EXPECT_EQ(error, "the desktop host has no method Rate");
  // The list holds what was asked for, not what was carried out, so the refused Rate is in it too.
  EXPECT_EQ(host.calls(), (std::vector<std::string>{"GetTips", "AddTimes", "ShowAD", "exit", "Rate"}));
}

TEST(SimulatedAdsHostTest, RewardsOnlyVideosWatchedToTheEnd) {
  struct Case {
    const char* name;
    AdSimulation::Outcome outcome;
    bool loadFails;
    bool overlay;
    std::vector<std::string> answers;
  };
  // A failing show and a failing load put up no overlay, while a skipped video does. All three
  // must end without an answer.
  for (const Case& c : {Case{"finished", AdSimulation::Outcome::Finish, false, true, {"AddTimeCallback"}},
                        Case{"skipped", AdSimulation::Outcome::Skip, false, true, {}},
                        Case{"failed", AdSimulation::Outcome::Fail, false, false, {}},
                        Case{"no ad", AdSimulation::Outcome::Finish, true, false, {}}}) {
    SCOPED_TRACE(c.name);
    // A new harness and host for each case keep an overlay or a waiting answer from reaching the
    // next one. The host is declared later and so is destroyed before the harness.
    test::Harness h;
    AdSimulation sim;
    sim.videoOutcome = c.outcome;
    sim.loadFails = c.loadFails;
    engine::SimulatedAdsHost host(sim, scenes::AdOverlayPresenter());
    std::vector<std::string> delivered;
    auto drain = [&] { host.DrainAnswers([&](const std::string& e) { delivered.push_back(e); }); };
    std::string error;
    EXPECT_TRUE(host.Call("AddTimes", &error));
    EXPECT_EQ(OverlayObject(h) != nullptr, c.overlay);
    if (c.overlay) {
      EXPECT_EQ(Overlay(h)->Label(), "TEST VIDEO · reward in 5");
      // Had this call been queued or answered, AddHintCallback could turn up among the answers,
      // where only AddTimeCallback is expected.
      host.Call("GetTips", &error);  // one ad at a time: dropped
      EXPECT_TRUE(h.Logged("The host is already showing an ad; the video is dropped"));
    }
    h.Seconds(kVideo - 0.1f);
    drain();
    EXPECT_TRUE(delivered.empty());
    h.Seconds(0.15f);
    drain();
    EXPECT_EQ(delivered, c.answers);
    EXPECT_EQ(OverlayObject(h), nullptr);
    EXPECT_FALSE(host.Showing());
  }
}

TEST(SimulatedAdsHostTest, ShowsAnInterstitialForShowAdAndGrantsNothing) {
  test::Harness h;
  engine::SimulatedAdsHost host({}, scenes::AdOverlayPresenter());
  std::string error;
  EXPECT_TRUE(host.Call("ShowAD", &error));
  ASSERT_NE(Overlay(h), nullptr);
  EXPECT_EQ(Overlay(h)->Label(), "TEST AD · closes in 3");
  h.Seconds(3.05f);
  EXPECT_EQ(OverlayObject(h), nullptr);
  EXPECT_TRUE(host.Call("exit", &error));
  EXPECT_FALSE(host.Call("Rate", &error));
  // An answer may be held until the frame after the call, as on the desktop host, so a frame runs
  // before the drain. Otherwise an empty list would prove little.
  h.Frames(1);
  std::vector<std::string> delivered;
  host.DrainAnswers([&](const std::string& e) { delivered.push_back(e); });
  EXPECT_TRUE(delivered.empty());
}
