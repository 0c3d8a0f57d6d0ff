// When the next frame has work: a loop with a real clock sleeps until then, so the engine must name
// every kind of work that comes of its own accord, and a loop that sleeps must play the very game
// that one waking every frame plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/sprite_renderer.h"
#include "support/harness.h"
#include "support/scene_parts.h"

using namespace engine;

namespace {

constexpr double kIdle = std::numeric_limits<double>::infinity();

// A clock: a repeating call each second that writes the time, and a routine that moves a box once.
struct Clock : Component {
  std::string_view TypeName() const override { return "Clock"; }
  static const CallTable<Clock> calls;
  const CallTableBase* Calls() const override { return &calls; }
  std::vector<std::string> log;
  SpriteRenderer* box = nullptr;
  void Start() override {
    InvokeRepeating("Tick", 0.5f, 1);
    StartRoutine(MoveLater());
  }
  void Tick() {
    log.push_back("tick at " + std::to_string(static_cast<int>(engine().time.time * 10 + 0.5)));
    if (box) box->color.g = static_cast<float>(log.size()) / 10;
  }
  Routine MoveLater() {
    co_await Seconds(2.3f);
    log.push_back("moved at " + std::to_string(static_cast<int>(engine().time.time * 10 + 0.5)));
    if (box) box->gameObject().transform().SetPosition({1, 0, 0});
  }
};
const CallTable<Clock> Clock::calls = {{"Tick", &Clock::Tick}};

// An update that needs every frame, and says so.
struct Poller : Component {
  std::string_view TypeName() const override { return "Poller"; }
  void Update() override {}
  double NextActiveTime(double now) const override { return now; }
};

// One that says nothing: AddComponent refuses it at compile time.
struct Silent : Component {
  std::string_view TypeName() const override { return "Silent"; }
  void LateUpdate() override {}
};
struct SilentTicker : Component {
  std::string_view TypeName() const override { return "SilentTicker"; }
  void EngineTick(float) override {}
};
// Without a frame hook there is nothing to say.
struct OnlyClicks : Component {
  std::string_view TypeName() const override { return "OnlyClicks"; }
  void OnPointerClick(const PointerEvent&) override {}
};
// A subclass says it through its base.
struct QuietSub : Poller {};

// A routine that polls a flag only input changes, or a countdown up to a time.
struct Waiter : Component {
  std::string_view TypeName() const override { return "Waiter"; }
  bool done = false;
  int polls = 0;
  Routine WaitForInput() {
    while (!done) {
      ++polls;
      co_await NextFrameIdleUntil(kIdle);
    }
  }
  Routine OneFrame() { co_await NextFrame(); }
  Routine CountDown(double until) {
    while (!done) {
      ++polls;
      co_await EndOfFrameIdleUntil(until);
    }
  }
};

// An update that says it only answers what input and timed calls change.
struct Quiet : Component {
  std::string_view TypeName() const override { return "Quiet"; }
  bool wants = false;
  void Update() override {}
  double NextActiveTime(double now) const override { return wants ? now : kIdle; }
  // Members, as clang's coverage instrumentation cannot place a free coroutine's pieces.
  Routine WaitAFrame() { co_await NextFrame(); }
  Routine WaitTwoSeconds() { co_await Seconds(2); }
};

struct Pacing : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();
  void SetUp() override {
    test::MainCamera(e);
    h.Frames(2);
  }
  double In() const { return e.NextFrameTime() - e.time.time; }
};

// Plays six seconds of the clock scene, each frame `dt` or, when `sleep`, as long as nothing is due.
struct Played {
  std::vector<std::string> log;
  int frames = 0, presented = 0;
  Vec3 boxAt;
};
Played PlayClock(bool sleep) {
  test::Harness h;
  Engine& e = h.engine();
  test::MainCamera(e);
  SceneObject& o = e.CreateObject("Box");
  auto& box = o.AddComponent<SpriteRenderer>();
  box.sprite = std::make_shared<Sprite>();
  Clock& clock = o.AddComponent<Clock>();
  clock.box = &box;
  Played p;
  const double end = 6;
  while (e.time.time < end - 1e-9) {
    double dt = test::Harness::kDt;
    if (sleep && e.time.frameCount > 0) dt = std::max(dt, std::min(e.NextFrameTime(), end) - e.time.time);
    e.Frame(static_cast<float>(dt));
    ++p.frames;
  }
  p.log = clock.log;
  p.presented = h.platform.framesPresented();
  p.boxAt = o.transform().Position();
  return p;
}

}  // namespace

TEST_F(Pacing, AStillSceneHasNothingToDoUntilInput) {
  EXPECT_EQ(In(), kIdle);
  // Input is work for its own frame and the one after, for the hooks that look at what it changed.
  h.platform.PointerDown({5, 5});
  EXPECT_EQ(In(), kIdle) << "input waiting in the platform wakes the loop itself";
  h.Frames(1);
  EXPECT_EQ(In(), 0);
  h.Frames(1);
  EXPECT_EQ(In(), kIdle);
}

TEST_F(Pacing, EachKindOfComingWorkIsNamed) {
  SceneObject& o = e.CreateObject("Worker");
  auto& quiet = o.AddComponent<Quiet>();
  h.Frames(2);
  EXPECT_EQ(In(), kIdle) << "a hook that says it waits for input";
  quiet.wants = true;
  EXPECT_EQ(In(), 0);
  quiet.wants = false;

  quiet.StartRoutine(quiet.WaitAFrame());
  EXPECT_EQ(In(), 0) << "a routine waiting for the next frame";
  h.Frames(2);
  EXPECT_EQ(In(), kIdle);

  quiet.StartRoutine(quiet.WaitTwoSeconds());
  h.Frames(1);
  EXPECT_NEAR(In(), 2 - test::Harness::kDt, 1e-4) << "a timed routine";
  h.Seconds(2.1f);
  EXPECT_EQ(In(), kIdle);

  SceneObject& clock = e.CreateObject("Clock");
  clock.AddComponent<Clock>();
  h.Frames(2);
  EXPECT_NEAR(In(), 0.5 - test::Harness::kDt, 1e-4) << "a repeating call, set up in the first of those frames";
  clock.SetActive(false);
  h.Frames(2);
  EXPECT_GT(In(), 1) << "an inactive object's call waits for the object to wake";
  e.Destroy(&clock);
  h.Frames(2);

  o.AddComponent<Poller>();
  h.Frames(1);
  EXPECT_EQ(In(), 0) << "an update that needs every frame";
}

TEST(FrameHooks, AComponentWithAFrameHookMustSayWhenItIsIdle) {
  static_assert(!SaysWhenItIsIdle<Silent> && !SaysWhenItIsIdle<SilentTicker>);
  static_assert(SaysWhenItIsIdle<Poller> && SaysWhenItIsIdle<QuietSub> && SaysWhenItIsIdle<OnlyClicks>);
  EXPECT_FALSE(SaysWhenItIsIdle<Silent>) << "a LateUpdate that says nothing";
  EXPECT_FALSE(SaysWhenItIsIdle<SilentTicker>) << "an EngineTick that says nothing";
  EXPECT_TRUE(SaysWhenItIsIdle<Poller>);
}

TEST_F(Pacing, ARoutinePollingWhatInputChangesKeepsNoFramesComing) {
  SceneObject& o = e.CreateObject("Waiter");
  Waiter& w = o.AddComponent<Waiter>();
  h.Frames(2);
  EXPECT_EQ(In(), kIdle);
  w.StartRoutine(w.WaitForInput());
  EXPECT_EQ(In(), kIdle) << "a wait only input ends";
  const int before = w.polls;
  h.Frames(3);
  EXPECT_EQ(w.polls, before + 3) << "still resumed in every frame that runs";
  w.done = true;
  h.Frames(2);
  EXPECT_EQ(In(), kIdle);

  w.done = false;
  w.StartRoutine(w.CountDown(e.time.time + 2));
  EXPECT_NEAR(In(), 2, 1e-9) << "a countdown, until its end";
  h.Seconds(2.1f);
  EXPECT_EQ(In(), 0) << "past its end, the next frame";
  // Beside a plain wait for a frame, the frames come.
  w.StartRoutine(w.OneFrame());
  EXPECT_EQ(In(), 0);
}

TEST_F(Pacing, AnAnimatorHasWorkWhileItMovesAndUntilItsEvents) {
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Still";
  c->states = {AnimState{"Still", 1, true, {{"", AnimProperty::LocalScale, {AnimKey(0, 1, 1, 1)}}}, {}, ""},
               AnimState{"Grow", 0.5f, false, {{"", AnimProperty::LocalScale, {AnimKey(0, 1, 1, 1), AnimKey(0.5f, 2, 2, 1)}}}, {}, "Wait"},
               AnimState{"Wait", 3, false, {}, {}, "Still"}};
  c->transitions = {{"", "Grow", "grow", "", true}};
  SceneObject& o = e.CreateUIObject("Pulse");
  auto& a = o.AddComponent<Animator>();
  a.controller = c;
  h.Frames(3);
  EXPECT_EQ(In(), kIdle) << "a looping state that holds one pose";
  a.SetTrigger("grow");
  EXPECT_EQ(In(), 0) << "a trigger waiting for its transition";
  h.Frames(3);
  EXPECT_EQ(In(), 0) << "a state that moves something";
  h.Seconds(0.6f);
  ASSERT_EQ(a.CurrentStateName(), "Wait");
  EXPECT_NEAR(In(), 3 - (a.NormalizedTime() * 3), 0.02) << "a still state that ends in another";
}

TEST_F(Pacing, AnUnsavedPreferenceIsSavedOnTime) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tr-pacing-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  Prefs::Use(PrefsStore::OpenFile(dir / "prefs.json"));
  h.Frames(2);
  EXPECT_EQ(In(), kIdle);
  Prefs::SetInt("LastLevel", 3);
  EXPECT_NEAR(In(), PrefsStore::kPersistDelay, 1e-9);
  h.Seconds(static_cast<float>(PrefsStore::kPersistDelay) + 0.05f);
  EXPECT_FALSE(Prefs::Store().Unsaved());
  EXPECT_EQ(In(), kIdle);
  Prefs::Use(h.prefs);
  std::filesystem::remove_all(dir);
}

TEST(PacingPlay, ALoopThatSleepsUntilWorkComesPlaysTheSameGame) {
  const Played awake = PlayClock(false);
  const Played asleep = PlayClock(true);
  ASSERT_EQ(awake.log.size(), 7u);  // six ticks and the move
  EXPECT_EQ(asleep.log, awake.log);
  EXPECT_EQ(asleep.boxAt, awake.boxAt);
  EXPECT_EQ(asleep.presented, awake.presented) << "the same changes drawn";
  EXPECT_EQ(awake.presented, 1 + 7);  // the first frame, then each tick and the move
  EXPECT_LT(asleep.frames, 30) << "instead of " << awake.frames;
}
