// Calmer motion: each lively effect next to its calm form, in the real room scene, and the option's
// start where the system asks for less motion.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/particle_system.h"
#include "frontend/popup_animations.h"
#include "room/particles_controller.h"
#include "room/room_test_fixture.h"
#include "state/player_options.h"

namespace {

using game::PlayerOption;
using game::PlayerOptions;

// The room built with Calmer motion on or off.
struct Room {
  explicit Room(bool calm) {
    engine::Prefs::SetInt(game::prefs_keys::kReducedMotion, calm ? 1 : 0);
    w.engine().LoadSceneNow("Room");
    w.h.Frames(1);
    w.PastStartPause();
  }
  roomtest::RoomWorld w;
};

// Over `frames` frames, the least and the most of a value read after each.
template <class F>
std::pair<float, float> Range(roomtest::RoomWorld& w, int frames, F read) {
  float lo = read(), hi = lo;
  for (int i = 0; i < frames; ++i) {
    w.h.Frames(1);
    lo = std::min(lo, read());
    hi = std::max(hi, read());
  }
  return {lo, hi};
}

TEST(CalmerMotion, PopUpsFadeInAtFullSizeInsteadOfGrowingWithABounce) {
  for (bool calm : {false, true}) {
    SCOPED_TRACE(calm ? "calm" : "lively");
    Room r(calm);
    r.w.room().btnPauseClick();
    engine::SceneObject* holder = r.w.objects.popUpPause->Find("AnimationHolder");
    auto* group = r.w.objects.popUpPause->GetComponent<engine::CanvasGroup>();
    ASSERT_TRUE(holder && group);
    const auto [least, most] = Range(r.w, 30, [&] { return holder->transform().LocalScale().x; });
    if (calm) {
      EXPECT_FLOAT_EQ(least, 1);
      EXPECT_FLOAT_EQ(most, 1);
    } else {
      EXPECT_LT(least, 0.9f);
      EXPECT_GT(most, 1.01f);  // the bounce overshoots
    }
    EXPECT_FLOAT_EQ(group->alpha, 1);  // either way it is there, fully, at the end
  }
}

TEST(CalmerMotion, TheTaskStarDoesNotPulseAndTheClocksWarningDoesNotFlash) {
  for (bool calm : {false, true}) {
    SCOPED_TRACE(calm ? "calm" : "lively");
    Room r(calm);
    engine::Animator& tasks = *r.w.objects.animTasks;
    tasks.SetTrigger("tTaskCompleted");
    const auto [starLeast, starMost] = Range(r.w, 30, [&] { return tasks.transform().LocalScale().x; });
    EXPECT_EQ(starMost > 1.01f, !calm);
    EXPECT_FLOAT_EQ(starLeast, 1);

    // The last ten seconds, from the next tick of the clock on.
    game::GameData::TimeLeft = 9;
    engine::Text& clock = *r.w.objects.txtTimeLeft;
    r.w.h.Seconds(1.1f);
    ASSERT_GE(game::GameData::TimeLeft, 5);
    const auto [alphaLeast, alphaMost] = Range(r.w, 60, [&] { return clock.color.a; });
    const auto [sizeLeast, sizeMost] = Range(r.w, 60, [&] { return r.w.objects.animTimeLeft->transform().LocalScale().x; });
    EXPECT_FLOAT_EQ(alphaMost, 1);
    if (calm) {
      EXPECT_FLOAT_EQ(alphaLeast, 1);
      EXPECT_FLOAT_EQ(sizeLeast, sizeMost);  // shown larger, and still
      EXPECT_GT(sizeLeast, 1.1f);
    } else {
      EXPECT_LT(alphaLeast, 0.5f);
      EXPECT_LT(sizeLeast, sizeMost);
    }
  }
}

TEST(CalmerMotion, TheTaskTrailHasFewerAndSlowerSparks) {
  float rate[2], distanceRate[2], speed[2];
  for (bool calm : {false, true}) {
    Room r(calm);
    game::ParticlesController* pc = r.w.room().psController.get();
    ASSERT_TRUE(pc && pc->PS1);
    rate[calm] = pc->PS1->emissionRate;
    distanceRate[calm] = pc->PS1->rateOverDistance;
    speed[calm] = pc->PS1->startSpeed;
  }
  EXPECT_LT(rate[1], rate[0]);
  EXPECT_LT(distanceRate[1], distanceRate[0]);
  EXPECT_LT(speed[1], speed[0]);
  EXPECT_GT(rate[1], 0);  // still a trail
}

TEST(CalmerMotion, SwitchedOnWithAPopUpOpenTheOpenPopUpStaysAndTheNextOneFadesIn) {
  Room r(false);
  r.w.room().btnPauseClick();
  r.w.h.Seconds(1);
  engine::Prefs::SetInt(game::prefs_keys::kReducedMotion, 1);
  game::ApplyPopUpMotion(r.w.engine());
  r.w.h.Frames(2);
  engine::SceneObject& pause = *r.w.objects.popUpPause;
  EXPECT_FLOAT_EQ(pause.GetComponent<engine::CanvasGroup>()->alpha, 1);
  EXPECT_EQ(pause.GetComponent<engine::Animator>()->controller, game::PopUpController(true));
}

TEST(CalmerMotion, StartsOnWhereTheSystemAsksUnlessThePlayerHasChosen) {
  test::Harness h;
  EXPECT_FALSE(PlayerOptions::ReducedMotion());
  PlayerOptions::SetSystemDefault(PlayerOption::ReducedMotion, true);
  EXPECT_TRUE(PlayerOptions::ReducedMotion());
  EXPECT_FALSE(PlayerOptions::TapToPlace());  // only this option follows the system
  PlayerOptions::Set(PlayerOption::ReducedMotion, false);
  EXPECT_FALSE(PlayerOptions::ReducedMotion());  // a stored choice wins
  PlayerOptions::SetSystemDefault(PlayerOption::ReducedMotion, false);
  PlayerOptions::Set(PlayerOption::ReducedMotion, true);
  EXPECT_TRUE(PlayerOptions::ReducedMotion());
  PlayerOptions::statics = {};
}

}  // namespace
