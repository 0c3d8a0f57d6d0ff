// The first-room tutorial: its overlay and hint button when it is not due, the tool demonstration
// and its replay, the change step's wait, the move demonstration, and the hint step.
#include <gtest/gtest.h>

#include "room/item.h"
#include "room/tool_fixture.h"

using game::CleaningTool;
using game::GameData;
using game::Tutorial;
using game::TutorialStep;
using namespace tooltest;

namespace {

class TutorialTest : public ToolRoomTest {
 protected:
  TutorialTest() {
    GameData::TutorialShown = 0;
    Tutorial::bTutorial = true;

    overlay = &E().CreateUIObject("TutorialOverlay", canvas);
    SceneObject& hand = E().CreateUIObject("Pointer", overlay);
    // No transitions: a trigger stays set until the tutorial resets it, so tests can read it.
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->defaultState = "Idle";
    controller->states = {{"Idle", 1.0f, true, {}, {}, ""}};
    auto& anim = hand.AddComponent<engine::Animator>();
    anim.controller = controller;
    hand.SetActive(false);

    f1End = &UiMarker("F1End", {200, 100});
    f4Start = &UiMarker("F4Start", {700, 400});
    f2Start = &WorldMarker("A1", {-2, 2, 0});
    E().CreateObject("Vase_A", f2Start);
    f3Start = &WorldMarker("A2", {-3, 0, 0});
    f3End = &WorldMarker("E1", {1, -2, 0});
    moveItem = &E().CreateObject("Pillow", f3Start);
    moveItem->AddComponent<engine::SpriteRenderer>();
    moveItem->AddComponent<game::Item>().itemActionType = game::ItemActionType::move;

    SceneObject& hintButton = E().CreateUIObject("BtnHints", canvas);
    hintButton.AddComponent<engine::Image>();
    hints = &hintButton.AddComponent<engine::Button>();

    tut = &camera->AddComponent<Tutorial>();
    tut->animPointer = &anim;
    tut->btnHints = hints;
    tut->F1Start = holders[0];  // holds "Tool01Mask" and with it the duster
    tut->F1End = f1End;
    tut->F2Start = f2Start;
    tut->F3Start = f3Start;
    tut->F3End = f3End;
    tut->F4Start = f4Start;
  }

  SceneObject& UiMarker(const char* name, Vec2 at) {
    SceneObject& m = E().CreateUIObject(name, canvas);
    m.transform().SetAnchoredPosition(at);
    return m;
  }
  SceneObject& WorldMarker(const char* name, Vec3 at) {
    SceneObject& m = E().CreateObject(name);
    m.transform().SetPosition(at);
    return m;
  }

  // Begins the move demonstration as the change step does: a new run that reads Tapped, then ShowMove.
  void StartMoveStep() {
    tut->StopAllRoutines();
    Tutorial::TutorialPhase = TutorialStep::Tapped;
    tut->StartRoutine("TutorialProgress", tut->TutorialProgress());
    Tutorial::TutorialPhase = TutorialStep::ShowMove;
  }

  SceneObject& Hand() { return tut->animPointer->gameObject(); }
  Vec3 HandAt() { return Hand().transform().Position(); }
  bool Mirrored() { return Hand().transform().LocalScale().x < 0; }
  bool Trigger(const char* name) { return tut->animPointer->IsTriggerSet(name); }
  Vec3 At(SceneObject* o) { return o->transform().Position(); }

  SceneObject* overlay = nullptr;
  SceneObject *f1End = nullptr, *f2Start = nullptr, *f3Start = nullptr, *f3End = nullptr, *f4Start = nullptr;
  SceneObject* moveItem = nullptr;
  engine::Button* hints = nullptr;
  Tutorial* tut = nullptr;
};

}  // namespace

TEST_F(TutorialTest, NotDueItLeavesTheHintButtonAndShowsNoPointer) {
  GameData::TutorialShown = 1;
  Boot();
  EXPECT_EQ(Tutorial::Instance.get(), tut);
  EXPECT_TRUE(hints->interactable);
  EXPECT_FALSE(Hand().ActiveSelf());
  EXPECT_FALSE(tut->IsRoutineRunning("TutorialProgress"));
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::NotStarted);
}

TEST_F(TutorialTest, DestroyTutRemovesTheOverlayAndStopsTheSteps) {
  Boot();
  ASSERT_TRUE(tut->IsRoutineRunning("TutorialProgress"));
  h.Seconds(0.5f);
  engine::Ref<SceneObject> overlayRef(overlay);
  tut->DestroyTut();
  h.Frames(1);
  EXPECT_FALSE(overlayRef);
  EXPECT_FALSE(tut->enabled());
  EXPECT_FALSE(tut->IsRoutineRunning("TutorialProgress"));
  h.Seconds(6);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ShowTool);
  EXPECT_EQ(ToolObject(0).parent(), slots[0]);
}

TEST_F(TutorialTest, ToolDemonstrationCarriesTheToolAndReplaysAfterFiveIdleSeconds) {
  Boot();
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ShowTool);
  EXPECT_FALSE(hints->interactable);
  EXPECT_TRUE(Hand().ActiveSelf());
  ExpectNear(HandAt(), At(holders[0]));
  EXPECT_TRUE(Mirrored());

  h.Seconds(0.9f);
  EXPECT_FALSE(Trigger("tStart"));
  h.Seconds(0.2f);  // 1.1 s
  EXPECT_TRUE(Trigger("tStart"));
  EXPECT_EQ(tut->ct1.get(), &Tool(0));

  h.Seconds(0.5f);  // 1.6 s: the hand has picked the tool up
  EXPECT_TRUE(Trigger("tDrag"));
  EXPECT_FALSE(Trigger("tStart"));
  EXPECT_FALSE(Mirrored());
  EXPECT_EQ(ToolObject(0).parent(), &Hand());

  h.Seconds(0.5f);  // 2.1 s: half way, the tool in hand
  Vec3 mid = HandAt();
  EXPECT_GT(mid.x, At(holders[0]).x + 1);
  EXPECT_LT(mid.x, At(f1End).x - 1);
  ExpectNear(ToolObject(0).transform().Position(), mid);

  h.Seconds(0.6f);  // 2.7 s: at the end, let go
  ExpectNear(HandAt(), At(f1End));
  EXPECT_TRUE(Trigger("tRelease"));
  EXPECT_FALSE(Trigger("tDrag"));
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ShowTool);

  h.Seconds(0.5f);  // 3.2 s: the tool flies home and the step opens
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTool);
  h.Seconds(0.3f);
  EXPECT_EQ(ToolObject(0).parent(), slots[0]);
  ExpectNear(ToolObject(0).transform().Position(), Tool(0).StartPosition, 1e-5f);

  // Holding the tool keeps the step waiting however long it is held.
  Grab(0);
  ASSERT_TRUE(Tool(0).bDrag);
  h.Seconds(7);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTool);
  h.Release(grabbedAt + kNudge);  // nowhere near dirt: refused, the step stays
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTool);

  // Five seconds without holding or cleaning: the demonstration starts over.
  h.Seconds(4.8f);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTool);
  h.Seconds(0.3f);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ShowTool);
  ExpectNear(HandAt(), At(holders[0]));
  EXPECT_TRUE(Mirrored());
}

TEST_F(TutorialTest, CleaningDropLeadsToTheChangeStepWhichWaitsForTheTap) {
  game::RoomScene::ToolActionsLeft = {1, 0, 0};
  AddDirt("Cobweb", 1, {2, 1, 0});
  Boot();
  h.Seconds(3.5f);
  ASSERT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTool);

  Drop(0, {2, 1, 0});
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ToolUsed);
  h.Seconds(1.4f);
  ExpectNear(HandAt(), At(f1End));
  h.Seconds(0.2f);
  ExpectNear(HandAt(), At(f2Start));
  h.Seconds(1.8f);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ToolUsed);
  h.Seconds(0.3f);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTap);
  EXPECT_TRUE(Trigger("tStart"));

  h.Seconds(20);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTap);
  EXPECT_FALSE(Trigger("tFadeOut"));

  Tutorial::TutorialPhase = TutorialStep::Tapped;  // the change item was tapped
  h.Frames(1);
  EXPECT_FALSE(Trigger("tStart"));
  EXPECT_TRUE(Trigger("tFadeOut"));
  h.Seconds(1.05f);
  EXPECT_FALSE(Trigger("tFadeOut"));
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ShowMove);
  ExpectNear(HandAt(), At(f3Start));  // the move demonstration has begun
  EXPECT_TRUE(tut->IsRoutineRunning("TutorialProgress"));
}

TEST_F(TutorialTest, MoveDemonstrationCarriesTheItemToItsGoalAndSlidesItBack) {
  Boot();
  StartMoveStep();
  auto* sprite = moveItem->GetComponent<engine::SpriteRenderer>();
  ExpectNear(HandAt(), At(f3Start));
  h.Seconds(2.1f);
  EXPECT_TRUE(Trigger("tStart"));
  EXPECT_EQ(sprite->sortingLayerName, "UI");
  EXPECT_EQ(sprite->sortingOrder, -1);

  h.Seconds(2.5f);  // half way through the carry
  EXPECT_TRUE(Trigger("tDrag"));
  Vec3 mid = At(moveItem);
  ExpectNear(mid, HandAt());
  EXPECT_GT(mid.x, At(f3Start).x + 1);
  EXPECT_LT(mid.x, At(f3End).x - 1);

  h.Seconds(0.6f);  // at the goal, let go
  ExpectNear(At(moveItem), At(f3End));
  EXPECT_TRUE(Trigger("tRelease"));
  h.Seconds(0.5f);
  EXPECT_GT(moveItem->transform().LocalPosition().Length(), 0.5f);
  h.Seconds(0.6f);  // slid back onto its anchor
  ExpectNear(moveItem->transform().LocalPosition(), {0, 0, 0}, 1e-5f);
  EXPECT_EQ(moveItem->parent(), f3Start);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ShowMove);

  h.Seconds(0.5f);
  EXPECT_FALSE(Trigger("tRelease"));
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitMove);

  // Holding the item keeps the step waiting; five idle seconds after it replay the demonstration.
  auto* item = moveItem->GetComponent<game::Item>();
  item->bDrag = true;
  h.Seconds(7);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitMove);
  item->bDrag = false;
  h.Seconds(4.8f);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitMove);
  h.Seconds(0.3f);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ShowMove);
  ExpectNear(HandAt(), At(f3Start));
}

TEST_F(TutorialTest, PlacingTheItemLeadsToTheHintStepWhichEndsTheTutorialRuns) {
  Boot();
  StartMoveStep();
  h.Seconds(7);
  ASSERT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitMove);

  Tutorial::TutorialPhase = TutorialStep::Moved;  // the move item was placed
  h.Seconds(1.4f);
  EXPECT_FALSE(hints->interactable);
  h.Seconds(0.2f);
  ExpectNear(HandAt(), At(f4Start));
  EXPECT_TRUE(Mirrored());
  h.Seconds(1.8f);
  EXPECT_FALSE(hints->interactable);
  h.Seconds(0.3f);
  EXPECT_TRUE(hints->interactable);
  EXPECT_TRUE(Trigger("tStart"));
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitHint);

  h.Seconds(20);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitHint);

  Tutorial::TutorialPhase = TutorialStep::HintPressed;  // the hint button was pressed
  h.Frames(1);
  EXPECT_TRUE(Trigger("tFadeOut"));
  EXPECT_FALSE(Trigger("tStart"));
  h.Seconds(1.05f);
  EXPECT_FALSE(Trigger("tFadeOut"));
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::HintPressed);
  EXPECT_FALSE(tut->IsRoutineRunning("TutorialProgress"));
}

TEST_F(TutorialTest, MissingMarkersAreReportedOnceAndTheStepsGoOn) {
  tut->animPointer = nullptr;
  tut->F1Start = nullptr;
  tut->F2Start = nullptr;
  Boot();
  h.Seconds(3.5f);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTool);
  EXPECT_EQ(h.log->Count("Tutorial: F1Start not found"), 1);
  EXPECT_EQ(h.log->Count("Tutorial: F1Start/Tool01Mask tool not found"), 1);
  h.Seconds(5.5f);  // the demonstration replays, without a new report
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::ShowTool);
  EXPECT_EQ(h.log->Count("Tutorial: F1Start not found"), 1);
  h.Seconds(2.5f);
  ASSERT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTool);

  Tutorial::TutorialPhase = TutorialStep::ToolUsed;  // as a cleaning drop does
  h.Seconds(1.6f);  // the tool step notices at its next frame and waits 1.5 s
  h.Seconds(2.1f);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitTap);
  EXPECT_TRUE(h.Logged("Tutorial: F2Start not found"));
}

TEST_F(TutorialTest, MoveItemRemovedDuringTheDemonstrationDoesNotStopIt) {
  Boot();
  StartMoveStep();
  h.Seconds(4.5f);  // in the carry
  E().Destroy(moveItem);
  h.Seconds(3);
  EXPECT_EQ(Tutorial::TutorialPhase, TutorialStep::WaitMove);
}
