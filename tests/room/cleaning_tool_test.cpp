// Cleaning tools driven through the real event system: drops on matching and foreign dirt, the
// cleaning run's pacing, used-up tools, one tool at a time, time-out and the tutorial's tool step.
#include <gtest/gtest.h>

#include "room/tool_fixture.h"

#include "engine/prefs/prefs_store.h"
#include "room/goal_outlines.h"
#include "state/prefs_keys.h"

using game::CleaningTool;
using game::GameData;
using game::RoomScene;
using game::Tutorial;
using game::TutorialStep;
using namespace tooltest;

namespace {

// Frames after the release frame (frame 0), at 60 frames a second, where each 0.02 s glide step
// takes two frames: six approach steps (12), 0.1 s (6) and the cleaning animation's 0.4 s (24) bring
// the tool back under its slot at 42; ten return steps (20) bring it home at 62; the shared cleaning
// flag falls 0.5 s (30) later, at 92. Five approach steps would make each of these two frames early.
constexpr int kBackUnderSlotFrame = 42;
constexpr int kHomeFrame = 62;
constexpr int kCleaningOverFrame = 92;

}  // namespace

TEST_F(ToolRoomTest, DusterOnItsCobwebCleansItThereAndFliesHome) {
  RoomScene::ToolActionsLeft = {2, 0, 0};
  DirtProbe& web = AddDirt("Cobweb", 1, {2, 1, 0});
  Boot();
  EXPECT_EQ(ToolObject(0).transform().AnchoredPosition(), Vec2(0, 0));
  Vec3 home = Tool(0).StartPosition;
  EXPECT_EQ(Tool(0).StartParent.get(), slots[0]);

  Grab(0);
  EXPECT_TRUE(Tool(0).bDrag);
  EXPECT_EQ(ToolObject(0).parent(), activeTool);
  EXPECT_EQ(CleaningTool::activeToolNo, 1);
  EXPECT_EQ(Played("toolClick"), 1);
  MoveGrabbedTo({2, 1, 0});
  ExpectNear(ToolObject(0).transform().Position(), {2, 1, 0});

  ReleaseGrabbed({2, 1, 0});
  EXPECT_EQ(web.cleaned, 1);
  EXPECT_EQ(RoomScene::ToolActionsLeft[0], 1);
  EXPECT_FALSE(Tool(0).bIskoriscen);
  EXPECT_TRUE(CleaningTool::bCleaning);
  EXPECT_TRUE(RoomScene::bTaskAnim);
  EXPECT_EQ(Played("error"), 0);
  // The first approach step covers a fifth of the way to the spot 0.2 left of the cobweb.
  ExpectNear(ToolObject(0).transform().Position(), {1.96f, 1, 0}, 1e-4f);

  EXPECT_EQ(ToolObject(0).Child(0)->GetComponent<engine::Animator>()->CurrentStateName(), "DusterClean");
  h.Frames(20);
  ExpectNear(ToolObject(0).transform().Position(), {1.8f, 1, 0}, 1e-4f);
  EXPECT_EQ(ToolObject(0).parent(), activeTool);

  h.Frames(kBackUnderSlotFrame - 1 - 20);
  EXPECT_EQ(ToolObject(0).parent(), activeTool);
  h.Frames(1);
  EXPECT_EQ(ToolObject(0).parent(), slots[0]);
  EXPECT_FALSE(SlotGraphicsOn(0));

  h.Frames(kHomeFrame - 1 - kBackUnderSlotFrame);
  EXPECT_EQ(CleaningTool::activeToolNo, 1);
  h.Frames(1);
  EXPECT_EQ(CleaningTool::activeToolNo, 0);
  ExpectNear(ToolObject(0).transform().Position(), home, 1e-5f);
  EXPECT_TRUE(SlotGraphicsOn(0));
  EXPECT_FALSE(UsedUpMarkShown(0));

  h.Frames(kCleaningOverFrame - 1 - kHomeFrame);
  EXPECT_TRUE(CleaningTool::bCleaning);
  h.Frames(1);
  EXPECT_FALSE(CleaningTool::bCleaning);
  EXPECT_FALSE(h.Logged("has no receiver"));
}

TEST_F(ToolRoomTest, DusterOnASpongeStainIsRefusedAndReturns) {
  RoomScene::ToolActionsLeft = {1, 0, 1};
  DirtProbe& stain = AddDirt("Stain", 3, {2, 1, 0});
  Boot();
  Vec3 home = Tool(0).StartPosition;

  Drop(0, {2, 1, 0});
  EXPECT_EQ(Played("error"), 1);
  EXPECT_EQ(stain.cleaned, 0);
  EXPECT_EQ(RoomScene::ToolActionsLeft, (std::array<int32_t, 3>{1, 0, 1}));
  EXPECT_FALSE(CleaningTool::bCleaning);
  h.Frames(1);
  EXPECT_EQ(ToolObject(0).parent(), slots[0]);
  EXPECT_FALSE(SlotGraphicsOn(0));
  EXPECT_NE(ToolObject(0).Child(0)->GetComponent<engine::Animator>()->CurrentStateName(), "DusterClean");

  h.Frames(30);
  ExpectNear(ToolObject(0).transform().Position(), home, 1e-5f);
  EXPECT_TRUE(SlotGraphicsOn(0));
  EXPECT_EQ(CleaningTool::activeToolNo, 0);
  EXPECT_FALSE(Tool(0).bMovingBack);
  EXPECT_FALSE(Tool(0).bIskoriscen);
}

TEST_F(ToolRoomTest, OneDropCleansEveryOverlappingCobwebAndGoesToTheLastFound) {
  RoomScene::ToolActionsLeft = {3, 0, 0};
  DirtProbe& first = AddDirt("Cobweb", 1, {2, 1, 0});
  DirtProbe& second = AddDirt("Cobweb", 1, {2.3f, 1.1f, 0});
  DirtProbe& far = AddDirt("Cobweb", 1, {4, 1, 0});
  Boot();

  Drop(0, {2.15f, 1.05f, 0});
  EXPECT_EQ(first.cleaned, 1);
  EXPECT_EQ(second.cleaned, 1);
  EXPECT_EQ(far.cleaned, 0);
  EXPECT_EQ(RoomScene::ToolActionsLeft[0], 1);
  h.Frames(20);
  ExpectNear(ToolObject(0).transform().Position(), {2.1f, 1.1f, 0}, 1e-4f);
}

TEST_F(ToolRoomTest, ToolWhoseLastDirtIsCleanedFinishesThenShowsUsedUpAndRefusesDrags) {
  RoomScene::ToolActionsLeft = {1, 0, 0};
  AddDirt("Cobweb", 1, {2, 1, 0});
  Boot();
  Vec3 home = Tool(0).StartPosition;

  Drop(0, {2, 1, 0});
  EXPECT_TRUE(Tool(0).bIskoriscen);
  h.Frames(kHomeFrame - 1);
  EXPECT_FALSE(UsedUpMarkShown(0));
  h.Frames(1);
  EXPECT_TRUE(UsedUpMarkShown(0));
  EXPECT_FALSE(UsedUpMarkShown(1));
  EXPECT_EQ(CleaningTool::activeToolNo, 0);
  h.Frames(40);

  // More dirt of its kind appearing later does not bring the tool back.
  DirtProbe& late = AddDirt("Cobweb", 1, {3, 1, 0});
  Drop(0, {3, 1, 0});
  EXPECT_EQ(Played("toolClick"), 1);
  EXPECT_EQ(late.cleaned, 0);
  EXPECT_EQ(CleaningTool::activeToolNo, 0);
  EXPECT_EQ(ToolObject(0).parent(), slots[0]);
  ExpectNear(ToolObject(0).transform().Position(), home, 1e-5f);
}

TEST_F(ToolRoomTest, OtherToolsRefuseDragsUntilTheToolInUseIsHome) {
  RoomScene::ToolActionsLeft = {1, 1, 0};
  AddDirt("Cobweb", 1, {2, 1, 0});
  Boot();

  Drop(0, {2, 1, 0});  // 4 frames: the release is frame 0 of the run
  h.Frames(26);
  ASSERT_TRUE(CleaningTool::bCleaning);
  // During the cleaning animation: refused without a sound, yet the shared flag is cleared.
  Grab(1);
  EXPECT_FALSE(Tool(1).bDrag);
  EXPECT_EQ(ToolObject(1).parent(), slots[1]);
  EXPECT_FALSE(CleaningTool::bCleaning);
  h.Release(grabbedAt + kNudge);  // frame 29

  h.Frames(16);  // into the duster's return (42 to 62)
  ASSERT_EQ(ToolObject(0).parent(), slots[0]);
  ASSERT_EQ(CleaningTool::activeToolNo, 1);
  Grab(1);
  EXPECT_FALSE(Tool(1).bDrag);
  h.Release(grabbedAt + kNudge);
  EXPECT_EQ(Played("toolClick"), 1);

  h.Frames(20);
  ASSERT_EQ(CleaningTool::activeToolNo, 0);
  Grab(1);
  EXPECT_TRUE(Tool(1).bDrag);
  EXPECT_EQ(CleaningTool::activeToolNo, 2);
  EXPECT_EQ(ToolObject(1).parent(), activeTool);
}

TEST_F(ToolRoomTest, TimeRunningOutWhileHeldSendsTheToolHomeAndCleansNothing) {
  RoomScene::ToolActionsLeft = {1, 0, 0};
  DirtProbe& web = AddDirt("Cobweb", 1, {2, 1, 0});
  Boot();
  Vec3 home = Tool(0).StartPosition;

  Grab(0);
  MoveGrabbedTo({2, 1, 0});
  GameData::bOutOfTime = true;
  h.Frames(1);
  EXPECT_FALSE(Tool(0).bDrag);
  h.Frames(30);
  ExpectNear(ToolObject(0).transform().Position(), home, 1e-5f);
  EXPECT_EQ(ToolObject(0).parent(), slots[0]);
  EXPECT_EQ(CleaningTool::activeToolNo, 0);

  ReleaseGrabbed({2, 1, 0});
  h.Frames(30);
  EXPECT_EQ(web.cleaned, 0);
  EXPECT_EQ(RoomScene::ToolActionsLeft[0], 1);
  ExpectNear(ToolObject(0).transform().Position(), home, 1e-5f);

  Grab(0);
  EXPECT_FALSE(Tool(0).bDrag);
  EXPECT_EQ(Played("toolClick"), 1);
  EXPECT_EQ(Played("error"), 0);
}

TEST_F(ToolRoomTest, TutorialOpensOnlyTheFirstToolAtItsToolStep) {
  struct Case {
    bool tutorial;
    int32_t shown;
    int32_t phase;
    int tool;
    bool accepted;
  };
  const Case cases[] = {
      {true, 0, TutorialStep::WaitTool, 0, true},   {true, 0, TutorialStep::WaitTool, 1, false},
      {true, 0, TutorialStep::WaitTool, 2, false},  {true, 0, TutorialStep::ShowTool, 0, false},
      {true, 0, TutorialStep::WaitTap, 0, false},   {true, 1, TutorialStep::NotStarted, 1, true},
      {false, 0, TutorialStep::NotStarted, 2, true},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tutorial " << c.tutorial << " shown " << c.shown << " phase " << c.phase
                                    << " tool " << c.tool);
    Tutorial::bTutorial = c.tutorial;
    GameData::TutorialShown = c.shown;
    Tutorial::TutorialPhase = c.phase;
    Grab(c.tool);
    EXPECT_EQ(Tool(c.tool).bDrag, c.accepted);
    EXPECT_EQ(CleaningTool::activeToolNo, c.accepted ? c.tool + 1 : 0);
    h.Release(grabbedAt + kNudge);  // dropped where nothing is: it flies back
    h.Frames(30);
    ASSERT_EQ(CleaningTool::activeToolNo, 0);
  }
}

TEST_F(ToolRoomTest, TutorialAdvancesOnlyOnACleaningDrop) {
  RoomScene::ToolActionsLeft = {1, 0, 0};
  AddDirt("Cobweb", 1, {2, 1, 0});
  Boot();
  Tutorial::bTutorial = true;
  GameData::TutorialShown = 0;
  Tutorial::TutorialPhase = TutorialStep::WaitTool;

  Drop(0, {-2, 1, 0});
  EXPECT_EQ(Played("error"), 1);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTool);
  h.Frames(30);

  Drop(0, {2, 1, 0});
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ToolUsed);
}

TEST_F(ToolRoomTest, ToolGlidingHomeCannotBePickedUp) {
  // The tutorial sends its demonstration tool home while the tool step is already open and no tool
  // counts as in use; a tool grabbed during that glide would be let go by it and stay stuck.
  Boot();
  Tutorial::bTutorial = true;
  GameData::TutorialShown = 0;
  Tutorial::TutorialPhase = TutorialStep::WaitTool;
  Vec3 home = Tool(0).StartPosition;
  ToolObject(0).SetParent(activeTool, true);
  ToolObject(0).transform().SetPosition({0, 0, 0});
  Tool(0).StartMoveBack();
  h.Frames(3);

  Grab(0);
  EXPECT_FALSE(Tool(0).bDrag);
  h.Release(grabbedAt + kNudge);
  h.Frames(30);
  ExpectNear(ToolObject(0).transform().Position(), home, 1e-5f);

  Grab(0);
  EXPECT_TRUE(Tool(0).bDrag);
}

TEST_F(ToolRoomTest, WithoutActiveToolOrAnimationTheToolStillCleansAndReturns) {
  RoomScene::ToolActionsLeft = {2, 0, 0};
  DirtProbe& web = AddDirt("Cobweb", 1, {2, 1, 0});
  E().Destroy(activeTool);
  E().Destroy(ToolObject(0).Child(0));
  Boot();
  EXPECT_TRUE(h.Logged("CleaningTool: scene object ActiveTool not found"));
  Vec3 home = Tool(0).StartPosition;

  Drop(0, {2, 1, 0});
  EXPECT_EQ(web.cleaned, 1);
  EXPECT_EQ(ToolObject(0).parent(), slots[0]);  // dragged inside its slot
  h.Frames(kHomeFrame);
  ExpectNear(ToolObject(0).transform().Position(), home, 1e-5f);
  EXPECT_EQ(CleaningTool::activeToolNo, 0);
}

TEST_F(ToolRoomTest, TheHoldIsTakenAtThePressNotWhereTheDragBegins) {
  Boot();
  const Vec2 centre = ScreenOf(ToolObject(0).transform().Position());
  const Vec2 press = centre + Vec2{-11, 8};
  h.Press(press);
  h.Move(press + Vec2{130, 0});
  ASSERT_TRUE(Tool(0).bDrag);
  const Vec2 now = ScreenOf(ToolObject(0).transform().Position());
  EXPECT_NEAR(now.x, press.x + 130 + 11, 0.5f);
  EXPECT_NEAR(now.y, press.y - 8, 0.5f);
}

TEST_F(ToolRoomTest, ShowGoalsOutlinesTheDirtTheHeldToolCleans) {
  engine::Prefs::SetInt(game::prefs_keys::kShowGoals, 1);
  AddDirt("Cobweb1", 1, {2, 2, 0});
  AddDirt("Cobweb2", 1, {-2, 1, 0});
  AddDirt("Stain", 3, {0, -1, 0});
  Boot();
  Grab(0);
  EXPECT_EQ(game::GoalOutlines::CountShown(E()), 2);
  ReleaseGrabbed({5, -3, 0});
  h.Frames(1);
  EXPECT_EQ(game::GoalOutlines::CountShown(E()), 0);
}
