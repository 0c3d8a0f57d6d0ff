// Timed routines: when they resume within the frame, names, stopping and dying with their owner.
#include <gtest/gtest.h>

#include "support/harness.h"

using namespace engine;

namespace {

struct Runner : Component {
  std::string_view TypeName() const override { return "Runner"; }
  std::vector<std::string> log;
  uint64_t Frame() const { return engine().time.frameCount; }
  double NextActiveTime(double now) const override { return now; }
  void Update() override { log.push_back("update " + std::to_string(Frame())); }

  Routine Steps() {
    log.push_back("start " + std::to_string(Frame()));
    co_await NextFrame();
    log.push_back("next " + std::to_string(Frame()));
    co_await EndOfFrame();
    log.push_back("end " + std::to_string(Frame()));
    co_await Seconds(0.05f);  // three frames of 1/60 s
    log.push_back("seconds " + std::to_string(Frame()));
  }
  Routine Counter(int* n) {
    for (;;) {
      ++*n;
      co_await NextFrame();
    }
  }
  Routine Child(int* n) {
    co_await Seconds(0.1f);
    *n += 10;
  }
  Routine Parent(int* n) {
    co_await Child(n);
    *n += 1;
  }
  Routine Glide(int* steps) {
    // The item glide: an increment just below 0.1 reaches 1 in exactly ten steps.
    const float kTenth = std::bit_cast<float>(0x3DCCCCCCu);
    float u = 0;
    do {
      u += kTenth;
      ++*steps;
      co_await Seconds(0.02f);
    } while (u < 1);
  }
};

struct Fixture : ::testing::Test {
  test::Harness h;
  SceneObject& obj = h.engine().CreateObject("R");
  Runner& r = obj.AddComponent<Runner>();
};

}  // namespace

TEST_F(Fixture, RoutinesResumeAtTheirPlaceInTheFrame) {
  h.Frames(1);  // frame 1: Start, first update
  r.StartRoutine(r.Steps());  // runs at once up to its first wait
  h.Frames(5);
  std::vector<std::string> expected = {"update 1", "start 1", "update 2", "next 2", "end 2",
                                       "update 3", "update 4", "update 5", "seconds 5", "update 6"};
  EXPECT_EQ(r.log, expected);
}

TEST_F(Fixture, NamedRoutinesStopByNameAndAllAtOnce) {
  int a = 0, b = 0;
  r.StartRoutine("A", r.Counter(&a));
  r.StartRoutine("B", r.Counter(&b));
  h.Frames(2);
  EXPECT_TRUE(r.IsRoutineRunning("A"));
  r.StopRoutine("A");
  EXPECT_FALSE(r.IsRoutineRunning("A"));
  h.Frames(2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  r.StopAllRoutines();
  h.Frames(2);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(h.engine().scheduler().Size(), 0u);
}

TEST_F(Fixture, RoutinesDieWithTheirObjectAndWhenItIsSwitchedOff) {
  int a = 0;
  r.StartRoutine(r.Counter(&a));
  h.Frames(1);
  obj.SetActive(false);
  h.Frames(3);
  EXPECT_EQ(a, 2);
  obj.SetActive(true);
  r.StartRoutine(r.Counter(&a));
  h.engine().Destroy(&obj);
  h.Frames(3);
  EXPECT_EQ(a, 4);  // it ran once at start and once in the frame of the destroy
  EXPECT_EQ(h.engine().scheduler().Size(), 0u);
}

TEST_F(Fixture, StartingOnAnInactiveObjectIsRefusedWithTheEngineMessage) {
  int a = 0;
  obj.SetActive(false);
  r.StartRoutine(r.Counter(&a));
  EXPECT_EQ(a, 0);
  EXPECT_TRUE(h.Logged("Coroutine couldn't be started because the game object 'R' is inactive!"));
}

TEST_F(Fixture, AwaitingARoutineResumesTheCallerWhenItEnds) {
  int n = 0;
  r.StartRoutine(r.Parent(&n));
  h.Seconds(0.07f);
  EXPECT_EQ(n, 0);
  h.Seconds(0.05f);
  EXPECT_EQ(n, 11);
}

TEST_F(Fixture, TheGlideTakesTenStepsOfTwoFramesEach) {
  int steps = 0;
  r.StartRoutine(r.Glide(&steps));
  uint64_t start = h.engine().time.frameCount;
  while (h.engine().scheduler().Size() > 0) h.Frames(1);
  EXPECT_EQ(steps, 10);
  // 0.02 s at 60 frames a second is two frames per step.
  EXPECT_EQ(h.engine().time.frameCount - start, 20u);
}
