// The first-room tutorial: one routine, restarted by name for every step, moves the pointer hand
// between the markers, demonstrates the tool and the move, and waits for the player to copy them.
#include "room/tutorial.h"

#include <string>

#include "content/room_names.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "room/cleaning_tool.h"
#include "room/item.h"
#include "state/game_data.h"

namespace game {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr const char* kProgressRoutine = "TutorialProgress";

// The pointer's animation triggers.
constexpr const char* kStart = "tStart";
constexpr const char* kDrag = "tDrag";
constexpr const char* kRelease = "tRelease";
constexpr const char* kFadeOut = "tFadeOut";

// Pacing of the demonstrations and the waits for the player.
constexpr float kGlideEnd = 1.1f;       // glide parameter at which a carry or slide stops (1 s glide, 0.1 s rest)
constexpr float kIdleReplay = 5.0f;     // seconds without the player acting before a demonstration repeats
constexpr float kIdleDone = 6.0f;       // any value above kIdleReplay: leaves the wait at once
constexpr float kNextStepDelay = 1.5f;  // after the player has done a step, before the next begins

const Vec3 kMirrored{-1, 1, 1};
const Vec3 kUnmirrored{1, 1, 1};

}  // namespace

Tutorial::Statics Tutorial::statics;

const engine::CallTable<Tutorial> Tutorial::calls = {
    {"DestroyTut", &Tutorial::DestroyTut},
};

bool Tutorial::InProgress() { return bTutorial && GameData::TutorialShown == 0; }

SceneObject* Tutorial::TapTarget() const {
  SceneObject* marker = F2Start.get();
  return marker && marker->ChildCount() > 0 ? marker->Child(0) : nullptr;
}

SceneObject* Tutorial::DragTarget() const {
  SceneObject* marker = F3Start.get();
  return marker && marker->ChildCount() == 1 ? marker->Child(0) : nullptr;
}

void Tutorial::Start() {
  Instance = this;
  // Only a tutorial that is due shows the pointer and locks the hint button; otherwise the room
  // removes the overlay and the button keeps the state the scene gave it.
  if (GameData::TutorialShown != 0 && !GameData::TestTutorial) return;
  if (GameData::TestTutorial) GameData::TutorialShown = 0;
  if (SceneObject* p = Pointer()) p->SetActive(true);
  TutorialPhase = TutorialStep::ShowTool;
  StartRoutine(kProgressRoutine, TutorialProgress());
  if (btnHints) btnHints->interactable = false;
}

void Tutorial::DestroyTut() {
  if (SceneObject* p = Pointer()) engine().Destroy(p->parent() ? p->parent() : p);
  StopAllRoutines();
  SetEnabled(false);
}

// The waits for the player count the frames' time up to the replay; the player's input (a drag,
// or the step done) is what else ends them.
double Tutorial::ReplayDue(float waited) const {
  return engine().time.time + static_cast<double>(kIdleReplay - waited);
}

void Tutorial::StartNextRun() { StartRoutine(kProgressRoutine, TutorialProgress()); }

engine::Routine Tutorial::TutorialProgress() {
  int32_t phase = TutorialPhase;
  if (phase <= TutorialStep::WaitTool) co_await ToolStep();
  else if (phase <= TutorialStep::WaitTap) co_await ChangeStep();
  else if (phase <= TutorialStep::WaitMove) co_await MoveStep();
  else if (phase <= TutorialStep::WaitHint) co_await HintStep();
  // Past the hint step the tutorial is over and no run follows.
}

// ---- steps ----

engine::Routine Tutorial::ToolStep() {
  MovePointerTo(F1Start, "F1Start");
  MirrorPointer(true);
  co_await engine::Seconds(1);

  ct1 = FindSlotOneTool();
  Fire(kStart);
  co_await engine::Seconds(0.5f);

  Fire(kDrag);
  Clear(kStart);
  lerpTime = 0;
  MirrorPointer(false);
  if (SceneObject* p = Pointer(); p && ct1) {
    ct1->gameObject().SetParent(p, true);
    ct1->transform().SetLocalPosition({});
  }
  while (lerpTime < kGlideEnd) {
    lerpTime += engine().time.deltaTime;
    if (SceneObject* p = Pointer(); p && F1Start && F1End)
      p->transform().SetPosition(engine::Lerp(F1Start->transform().Position(), F1End->transform().Position(), lerpTime));
    co_await engine::EndOfFrame();
  }

  Clear(kDrag);
  Fire(kRelease);
  co_await engine::Seconds(0.5f);

  if (ct1) ct1->StartMoveBack();
  TutorialPhase = TutorialStep::WaitTool;
  showAgainTime = 0;
  while (showAgainTime < kIdleReplay) {
    showAgainTime += engine().time.deltaTime;
    co_await engine::EndOfFrameIdleUntil(ReplayDue(showAgainTime));
    if (ct1 && ct1->bDrag) {
      showAgainTime = 0;
      co_await engine::EndOfFrame();
    }
    if (TutorialPhase == TutorialStep::ToolUsed) showAgainTime = kIdleDone;
  }

  if (TutorialPhase == TutorialStep::WaitTool) {
    TutorialPhase = TutorialStep::ShowTool;
  } else if (TutorialPhase == TutorialStep::ToolUsed) {
    co_await engine::Seconds(kNextStepDelay);
  }
  StartNextRun();
}

engine::Routine Tutorial::ChangeStep() {
  MovePointerTo(F2Start, "F2Start");
  co_await engine::Seconds(2);

  Fire(kStart);
  TutorialPhase = TutorialStep::WaitTap;
  // Only the player's tap ends the wait.
  while (TutorialPhase == TutorialStep::WaitTap) co_await engine::NextFrameIdleUntil(kIdle);

  Clear(kStart);
  Fire(kFadeOut);
  co_await engine::Seconds(1);

  Clear(kFadeOut);
  // The new run reads Tapped on its first frame and begins the move step; ShowMove is written only after.
  StartNextRun();
  TutorialPhase = TutorialStep::ShowMove;
}

engine::Routine Tutorial::MoveStep() {
  MovePointerTo(F3Start, "F3Start");
  co_await engine::Seconds(2);

  Fire(kStart);
  Ref<SceneObject> item = FindMoveItem();
  // The item is lifted above the overlay while the pointer carries it.
  if (auto* sr = item ? item->GetComponent<engine::SpriteRenderer>() : nullptr) {
    sr->sortingLayerName = "UI";
    sr->sortingOrder = -1;
  }
  co_await engine::Seconds(2);

  Fire(kDrag);
  Clear(kStart);
  showAgainTime = 0;
  do {
    showAgainTime += engine().time.deltaTime;
    if (F3Start && F3End) {
      Vec3 p = engine::Lerp(F3Start->transform().Position(), F3End->transform().Position(), showAgainTime);
      if (SceneObject* pointer = Pointer()) {
        pointer->transform().SetPosition(p);
        p = pointer->transform().Position();
      }
      if (item) item->transform().SetPosition(p);
    }
    co_await engine::EndOfFrame();
  } while (showAgainTime < kGlideEnd);

  Clear(kDrag);
  Fire(kRelease);
  movedPos = item ? item->transform().LocalPosition() : Vec3{};
  showAgainTime = 0;
  co_await engine::Seconds(0.5f);

  // Back to the anchor at twice the speed.
  while (showAgainTime < kGlideEnd) {
    showAgainTime += 2 * engine().time.deltaTime;
    if (item) item->transform().SetLocalPosition(engine::Lerp(movedPos, Vec3{}, showAgainTime));
    co_await engine::EndOfFrame();
  }

  Clear(kRelease);
  co_await engine::Seconds(0.5f);

  TutorialPhase = TutorialStep::WaitMove;
  lerpTime = 0;
  while (lerpTime < kIdleReplay) {
    lerpTime += engine().time.deltaTime;
    co_await engine::EndOfFrameIdleUntil(ReplayDue(lerpTime));
    Item* it = item ? item->GetComponent<Item>() : nullptr;
    if (it && it->bDrag) {
      lerpTime = 0;
      co_await engine::EndOfFrame();
    }
    if (TutorialPhase == TutorialStep::Moved) lerpTime = kIdleDone;
  }

  movedPos = {};
  if (TutorialPhase == TutorialStep::WaitMove) {
    TutorialPhase = TutorialStep::ShowMove;
  } else if (TutorialPhase == TutorialStep::Moved) {
    co_await engine::Seconds(kNextStepDelay);
  }
  StartNextRun();
}

engine::Routine Tutorial::HintStep() {
  MovePointerTo(F4Start, "F4Start");
  MirrorPointer(true);
  co_await engine::Seconds(2);

  Fire(kStart);
  if (btnHints) btnHints->interactable = true;
  else ReportMissing("btnHints");
  TutorialPhase = TutorialStep::WaitHint;
  while (TutorialPhase == TutorialStep::WaitHint) co_await engine::NextFrameIdleUntil(kIdle);

  Clear(kStart);
  Fire(kFadeOut);
  TutorialPhase = TutorialStep::HintPressed;
  co_await engine::Seconds(1);

  Clear(kFadeOut);
}

// ---- helpers ----

SceneObject* Tutorial::Pointer() const { return animPointer ? &animPointer->gameObject() : nullptr; }

void Tutorial::MovePointerTo(const Ref<SceneObject>& marker, std::string_view markerName) {
  if (!marker) {
    ReportMissing(markerName);
    return;
  }
  if (SceneObject* p = Pointer()) p->transform().SetPosition(marker->transform().Position());
  else ReportMissing("animPointer");
}

void Tutorial::MirrorPointer(bool mirrored) {
  if (SceneObject* p = Pointer()) p->transform().SetLocalScale(mirrored ? kMirrored : kUnmirrored);
}

void Tutorial::Fire(std::string_view trigger) {
  if (animPointer) animPointer->SetTrigger(trigger);
}

void Tutorial::Clear(std::string_view trigger) {
  if (animPointer) animPointer->ResetTrigger(trigger);
}

CleaningTool* Tutorial::FindSlotOneTool() {
  SceneObject* slot = F1Start ? F1Start->Find(names::ToolSlotMask(1)) : nullptr;
  SceneObject* tool = slot ? slot->Child(0) : nullptr;
  CleaningTool* ct = tool ? tool->GetComponent<CleaningTool>() : nullptr;
  if (!ct) ReportMissing("F1Start/Tool01Mask tool");
  return ct;
}

SceneObject* Tutorial::FindMoveItem() {
  SceneObject* item = F3Start ? F3Start->Child(0) : nullptr;
  if (!item) ReportMissing("F3Start item");
  return item;
}

void Tutorial::ReportMissing(std::string_view what) {
  if (reportedMissing.count(what)) return;
  reportedMissing.emplace(what);
  engine::Log::Error("Tutorial: " + std::string(what) + " not found");
}

}  // namespace game
