// The highlight on the active item and the task particles' flights to the counter.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "room/item_fixture.h"

namespace itemtest {
namespace {

using game::RoomScene;

class GlowParticlesTest : public ItemRoomTest {
 protected:
  // Items start on the left and the goal is on the right. Tests place items by these anchor names.
  GlowParticlesTest() {
    Anchor("A1", {-4, 1, 0});
    Anchor("A2", {-4, -1, 0});
    Anchor("A3", {-2, 1, 0});
    Anchor("A4", {-2, -1, 0});
    Anchor("E1", {3, 1, 0});
  }

  // Three alike emitters, each with a particle child and a sprite child, on the wrong layer so
  // that the controller's first frame shows.
  game::ParticlesController& MakeParticles() {
    SceneObject& o = E().CreateObject("TaskParticles");
    auto& pc = o.AddComponent<game::ParticlesController>();
    // Pointers to the controller's three fields, so that one loop can build the emitters and fill
    // the fields in order.
    engine::Ref<engine::ParticleSystem>* slots[] = {&pc.PS1, &pc.PS2, &pc.PS3};
    for (int k = 0; k < 3; ++k) {
      SceneObject& ps = E().CreateObject("PS" + std::to_string(k + 1));
      auto& system = ps.AddComponent<engine::ParticleSystem>();
      system.sortingLayerName = "Default";
      system.rateOverDistance = 10;
      // Set playing here so that the controller's stop on its first frame can be seen.
      system.Play();
      SceneObject& sparks = E().CreateObject("Sparks", &ps);
      sparks.AddComponent<engine::ParticleSystem>().sortingLayerName = "Default";
      SceneObject& star = E().CreateObject("Star", &ps);
      star.AddComponent<engine::SpriteRenderer>().sortingLayerName = "Default";
      *slots[k] = &system;
    }
    // Lets a finished task launch a flight. Tests that call ShootPS themselves don't depend on it.
    tasks->particles = &pc;
    return pc;
  }

  // Frames until `done` holds; the time it first held, or a negative number after `limit` seconds.
  double When(const std::function<bool()>& done, float limit = 3) {
    double end = E().time.time + limit;
    while (E().time.time < end) {
      // A frame runs before the first check, so the result is at least one frame after the call,
      // even if the condition already held.
      h.Frames(1);
      if (done()) return E().time.time;
    }
    return -1;
  }
};

TEST_F(GlowParticlesTest, GlowFollowsTheDraggedItemAndHidesFromTheStartOfTheGlideBack) {
  Item& pillow = Place("Pillow", {.start = "A1", .goal = "E1"});
  Boot();
  EXPECT_FALSE(GlowShown());

  Grab(pillow);
  for (Vec3 to : {Vec3{0, 0, 0}, Vec3{1, -2, 0}, Vec3{-1, 3, 0}}) {
    CarryTo(to);
    EXPECT_TRUE(GlowShown());
    ExpectNear(glowObject->transform().Position(), pillow.transform().Position(), 1e-4f);
  }
  // Far from the goal at (3, 1), so the item is not placed and glides back to its start.
  LetGo({-1, 3, 0});
  h.Frames(1);
  EXPECT_FALSE(GlowShown());
  // The item is still more than one unit from its start, so the glow went out as the glide began
  // and not when it ended.
  EXPECT_GT(engine::Distance(pillow.transform().Position(), pillow.StartPosition), 1);
}

TEST_F(GlowParticlesTest, ADestroyedActiveItemCountsAsNone) {
  SceneObject& thing = E().CreateObject("Thing");
  thing.transform().SetPosition({2, -1, 0});
  glow->ActiveItem = &thing;
  h.Frames(1);
  EXPECT_TRUE(GlowShown());
  ExpectNear(glowObject->transform().Position(), {2, -1, 0}, 1e-4f);
  // ActiveItem is left as it was: the glow has to notice by itself that the object is gone, and
  // the second frame checks that it stays hidden.
  E().Destroy(&thing);
  h.Frames(1);
  EXPECT_FALSE(GlowShown());
  h.Frames(1);
  EXPECT_FALSE(GlowShown());
}

TEST_F(GlowParticlesTest, FirstFramePutsEveryEmitterOnTheToolLayerAndStopsIt) {
  game::ParticlesController& pc = MakeParticles();
  h.Frames(1);
  for (auto* ps : {pc.PS1.get(), pc.PS2.get(), pc.PS3.get()}) {
    SCOPED_TRACE(ps->gameObject().name);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->sortingLayerName, "TOOL");
    // Both kinds of child must be moved to the layer too, the particle system and the sprite, not
    // just the emitter itself.
    EXPECT_EQ(ps->gameObject().Find("Sparks")->GetComponent<engine::ParticleSystem>()->sortingLayerName, "TOOL");
    EXPECT_EQ(ps->gameObject().Find("Star")->GetComponent<engine::SpriteRenderer>()->sortingLayerName, "TOOL");
  }
}

TEST_F(GlowParticlesTest, AFlightTakesHalfASecondAndClearsTheTaskFlagAfterLanding) {
  game::ParticlesController& pc = MakeParticles();
  h.Frames(1);
  RoomScene::bTaskAnim = true;
  const double shot = E().time.time;
  // The two ends have different z values, 5 and 0, yet the flight keeps z at -1 throughout: only x
  // and y are taken from them.
  pc.ShootPS({1, 2, 5}, {7, 4, 0});
  EXPECT_TRUE(pc.bPS1Active);
  ExpectNear(pc.PS1->transform().Position(), {1, 2, -1});

  h.Frames(10);
  EXPECT_TRUE(pc.PS1->isPlaying());
  const Vec3 midway = pc.PS1->transform().Position();
  EXPECT_GT(midway.x, 1.5f);
  EXPECT_LT(midway.x, 6.5f);
  // The path is straight: it rises 2 over a run of 6, so y gains a third of what x gains. The wide
  // range for x leaves the speed along the way open.
  EXPECT_NEAR(midway.y - 2, (midway.x - 1) / 3, 1e-3);
  EXPECT_EQ(midway.z, -1);

  const double landed = When([&] { return !pc.bPS1Active; });
  EXPECT_NEAR(landed - shot, 0.5, 2 * test::Harness::kDt);
  ExpectNear(pc.PS1->transform().Position(), {7, 4, -1});
  EXPECT_FALSE(pc.PS1->isPlaying());
  // Landing frees the emitter but not the task flag, which falls 0.3 s later. The bounds allow one
  // frame of delay, as the flag can change only on a frame, and a little rounding.
  EXPECT_TRUE(RoomScene::bTaskAnim);
  const double cleared = When([] { return !RoomScene::bTaskAnim; });
  EXPECT_GE(cleared - landed, 0.3 - 1e-6);
  EXPECT_LT(cleared - landed, 0.3 + test::Harness::kDt + 1e-6);
}

TEST_F(GlowParticlesTest, LandingWhileAToolIsCleaningWaitsLongerBeforeClearing) {
  game::ParticlesController& pc = MakeParticles();
  h.Frames(1);
  RoomScene::bTaskAnim = true;
  game::CleaningTool::bCleaning = true;
  pc.ShootPS({0, 0, 0}, {5, 0, 0});
  const double landed = When([&] { return !pc.bPS1Active; });
  // Lowered right after the landing, yet the longer wait of 0.7 s still applies, so the choice is
  // made at the landing and not looked at again.
  game::CleaningTool::bCleaning = false;
  // Past the usual 0.3 s but short of 0.7 s, so the flag being still up tells the two waits apart.
  h.Seconds(0.5f);
  EXPECT_TRUE(RoomScene::bTaskAnim);
  const double cleared = When([] { return !RoomScene::bTaskAnim; });
  EXPECT_GE(cleared - landed, 0.7 - 1e-6);
  EXPECT_LT(cleared - landed, 0.7 + test::Harness::kDt + 1e-6);
}

TEST_F(GlowParticlesTest, ThreeTasksTakeTheThreeEmittersAndAFourthFliesNone) {
  game::ParticlesController& pc = MakeParticles();
  std::vector<Item*> pictures;
  for (const char* a : {"A1", "A2", "A3", "A4"})
    pictures.push_back(&Place(std::string("Picture") + a, {.action = ItemActionType::rotate, .start = a, .endRot = 40}));
  Boot();

  for (Item* p : pictures) Tap(*p);
  // All four reports must be in before the emitters are checked. When gives a negative number on
  // the limit, so comparing with zero catches a timeout.
  ASSERT_GT(When([&] { return tasks->reports.size() == 4; }, 1), 0);
  EXPECT_TRUE(pc.bPS1Active && pc.bPS2Active && pc.bPS3Active);
  // Emitter k is on its way from picture k to the counter; the fourth took none of them over.
  h.Frames(1);
  const engine::ParticleSystem* emitters[] = {pc.PS1.get(), pc.PS2.get(), pc.PS3.get()};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Vec3 from = pictures[k]->transform().Position(), at = emitters[k]->transform().Position();
    const Vec3 path = tasks->counter - from, gone = at - from;
    // The cross product is zero when the emitter lies on the line from its own picture to the
    // counter. Had the fourth task taken over an emitter, that one would be on the line from the
    // fourth picture instead. The next check rules out an emitter still at its start, where the
    // product is zero as well.
    EXPECT_NEAR(path.x * gone.y - path.y * gone.x, 0, 1e-3);
    EXPECT_GT(gone.x, 0.5f);
    EXPECT_TRUE(emitters[k]->isPlaying());
  }
  // The fourth task counts even though nothing flies for it.
  EXPECT_EQ(game::GameData::CompletedTasks, 4);
  When([&] { return !pc.bPS1Active && !pc.bPS2Active && !pc.bPS3Active; });
  // Leaves time for the wait after the last landing, 0.7 s at the longest, before the flag is
  // checked.
  h.Seconds(1);
  EXPECT_FALSE(RoomScene::bTaskAnim);
}

}  // namespace
}  // namespace itemtest
