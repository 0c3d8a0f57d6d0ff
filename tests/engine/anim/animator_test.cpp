// Animation controllers: triggers, bool flags, lengths, tracks and events; particles.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "support/harness.h"

using namespace engine;

namespace {

// Drives an Animator through a small controller, and a ParticleSystem through movement and rates,
// by stepping a test harness. PopUp is the receiver of the animation event: the event carries a
// method name, and the component's CallTable links that name to MenuOpened, which counts its
// calls. Triggers, flags and positions act when a frame runs, so the tests step time between such
// a change and its check.
struct PopUp : Component {
  std::string_view TypeName() const override { return "PopUp"; }
  static const CallTable<PopUp> calls;
  const CallTableBase* Calls() const override { return &calls; }
  int opened = 0;
  void MenuOpened() { ++opened; }
};
const CallTable<PopUp> PopUp::calls = {{"MenuOpened", &PopUp::MenuOpened}};

// tOpen leads into Open, Open passes on to Idle by itself once its 0.3 s are over, and bTimerBlink
// moves between Idle and Blink: true one way, false the other.
AnimatorControllerPtr PopUpController() {
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Closed";
  // A single key with scale 0 in x and y keeps the object shrunk to nothing while it is Closed.
  AnimState closed{"Closed", 0.1f, false, {{"", AnimProperty::LocalScale, {AnimKey(0, 0, 0, 1)}}}, {}, ""};
  // The scale grows from 0 to 1 in x and y over 0.3 s. The event time of -1 stands for the end of
  // the clip: the first test sees no call halfway through and one call after the end.
  AnimState open{"Open", 0.3f, false, {{"", AnimProperty::LocalScale, {AnimKey(0, 0, 0, 1), AnimKey(0.3f, 1, 1, 1)}}},
                 {{-1, "MenuOpened", {}}}, "Idle"};
  AnimState idle{"Idle", 1, true, {}, {}, ""};
  AnimState blink{"Blink", 0.5f, true, {}, {}, ""};
  c->states = {closed, open, idle, blink};
  c->transitions = {{"", "Open", "tOpen", "", true}, {"Idle", "Blink", "", "bTimerBlink", true},
                    {"Blink", "Idle", "", "bTimerBlink", false}};
  return c;
}

}  // namespace

TEST(AnimatorTest, TriggersMoveBetweenStatesAndEventsFireAtTheEnd) {
  test::Harness h;
  SceneObject& o = h.engine().CreateObject("PopUpPause");
  auto& popup = o.AddComponent<PopUp>();
  auto& anim = o.AddComponent<Animator>();
  anim.controller = PopUpController();
  anim.Awake();
  h.Frames(1);
  EXPECT_EQ(anim.CurrentStateName(), "Closed");
  EXPECT_EQ(o.transform().LocalScale().x, 0);
  anim.SetTrigger("tOpen");
  h.Frames(1);
  EXPECT_EQ(anim.CurrentStateName(), "Open");
  EXPECT_FLOAT_EQ(anim.CurrentStateLength(), 0.3f);
  EXPECT_FALSE(anim.IsTriggerSet("tOpen"));  // consumed by the transition
  h.Seconds(0.15f);
  // 0.15 s is half of the 0.3 s clip, hence 0.5. The margin of 0.06 in scale equals 0.018 s of
  // clip time.
  EXPECT_NEAR(o.transform().LocalScale().x, 0.5f, 0.06f);
  EXPECT_EQ(popup.opened, 0);
  h.Seconds(0.2f);
  EXPECT_EQ(popup.opened, 1);
  EXPECT_EQ(anim.CurrentStateName(), "Idle");
  // Idle has no scale track, so the last value Open wrote has to stay.
  EXPECT_FLOAT_EQ(o.transform().LocalScale().x, 1);

  anim.SetBool("bTimerBlink", true);
  h.Frames(1);
  EXPECT_EQ(anim.CurrentStateName(), "Blink");
  anim.SetBool("bTimerBlink", false);
  h.Frames(1);
  EXPECT_EQ(anim.CurrentStateName(), "Idle");
  // A trigger reset before the animator runs never fires.
  anim.SetTrigger("tOpen");
  anim.ResetTrigger("tOpen");
  h.Frames(1);
  EXPECT_EQ(anim.CurrentStateName(), "Idle");
}

TEST(AnimatorTest, AnEventWithoutReceiverIsReported) {
  test::Harness h;
  SceneObject& o = h.engine().CreateObject("Lonely");
  auto& anim = o.AddComponent<Animator>();
  anim.controller = PopUpController();
  // Play enters Open without a trigger. The object has no PopUp, so the event at 0.3 s finds
  // nobody to call, and 0.5 s is long enough to reach it.
  anim.Play("Open");
  h.Seconds(0.5f);
  EXPECT_TRUE(h.Logged("AnimationEvent 'MenuOpened' on animation 'Open' has no receiver! Are you missing a component?"));
}

TEST(ParticleTest, EmitsWhileMovingAndParticlesDieAfterTheirLifetime) {
  test::Harness h;
  SceneObject& o = h.engine().CreateObject("Trail");
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.rateOverDistance = 10;
  ps.startLifetime = 0.5f;
  ps.Play();
  h.Frames(1);
  EXPECT_EQ(ps.particleCount(), 0);  // standing still emits nothing
  o.transform().SetPosition({1, 0, 0});
  h.Frames(1);
  // One unit of movement at 10 particles per unit gives 10.
  EXPECT_EQ(ps.particleCount(), 10);
  // Stop ends the emission but leaves living particles alone: the second move adds none, and the
  // 10 stay until their 0.5 s are over.
  ps.Stop();
  o.transform().SetPosition({2, 0, 0});
  h.Frames(1);
  EXPECT_EQ(ps.particleCount(), 10);
  h.Seconds(1);
  EXPECT_EQ(ps.particleCount(), 0);
  // Emit works on a stopped system and adds its particles at once, without a frame.
  ps.Emit(3);
  EXPECT_EQ(ps.particleCount(), 3);
}

// A jump across a huge distance (a far-off position in a content file) or a huge rate owes more
// particles than can live: a frame makes at most maxParticles, at once, and the debt is dropped.
TEST(ParticleTest, AHugeJumpOrRateMakesAtMostTheCapInOneFrame) {
  test::Harness h;
  SceneObject& o = h.engine().CreateObject("Trail");
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.rateOverDistance = 14;
  ps.startLifetime = 0.5f;
  ps.maxParticles = 200;
  ps.Play();
  h.Frames(1);
  for (float far : {4e11f, 9e15f, 3e38f}) {
    o.transform().SetPosition({far, 55, 0});
    h.Frames(1);
    EXPECT_EQ(ps.particleCount(), 200) << far;
    h.Seconds(1);
    // The way back is as long as the way out and owes just as many particles, so a second wait of
    // twice the lifetime is needed before the count can be 0.
    o.transform().SetPosition({0, 0, 0});
    h.Frames(1);
    h.Seconds(1);
    EXPECT_EQ(ps.particleCount(), 0) << far;
  }
  ps.rateOverDistance = 0;
  ps.emissionRate = 1e30f;
  h.Frames(1);
  EXPECT_EQ(ps.particleCount(), 200);
}
