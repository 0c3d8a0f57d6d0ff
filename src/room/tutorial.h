// The first-room tutorial: a pointer hand walks the player through cleaning, swapping, moving and
// the hint button, opening only the current step's input.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class CleaningTool;

// The tutorial's steps, as Tutorial::TutorialPhase holds them (an int, so that the value is the one
// the rest of the room reads and writes). The pointer demonstrates in a Show step, the tutorial waits
// for the player in a Wait step, and the player's action writes the step after it.
struct TutorialStep {
  static constexpr int32_t NotStarted = 0;
  static constexpr int32_t ShowTool = 1;     // the pointer carries slot 1's tool to the dirt
  static constexpr int32_t WaitTool = 2;     // only slot 1's tool may be dragged
  static constexpr int32_t ToolUsed = 3;     // written by the tool's cleaning drop; the tap is shown next
  static constexpr int32_t WaitTap = 4;      // only the change item may be tapped
  static constexpr int32_t Tapped = 5;       // written by the change item's tap
  static constexpr int32_t ShowMove = 6;     // the pointer carries the move item to its place
  static constexpr int32_t WaitMove = 7;     // only the move item may be dragged
  static constexpr int32_t Moved = 8;        // written by the move item's drop in place
  static constexpr int32_t WaitHint = 9;     // the hint button is open
  static constexpr int32_t HintPressed = 10; // written by the hint button
  static constexpr int32_t Over = 100;       // written when the tutorial's hint has faded out
};

class Tutorial : public engine::Component {
 public:
  std::string_view TypeName() const override { return "Tutorial"; }
  static const engine::CallTable<Tutorial> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  // Shared flags, with their values at program start: `statics = {}` puts them all back.
  struct Statics {
    bool bTutorial = false;
    int32_t TutorialPhase = TutorialStep::NotStarted;
    engine::Ref<Tutorial> Instance;
  };
  static Statics statics;
  static inline bool& bTutorial = statics.bTutorial;
  static inline int32_t& TutorialPhase = statics.TutorialPhase;
  static inline engine::Ref<Tutorial>& Instance = statics.Instance;
  // Whether the tutorial is under way, so that it decides which input is open.
  static bool InProgress();

  engine::Ref<engine::Animator> animPointer;
  engine::Ref<engine::Button> btnHints;
  engine::Ref<engine::SceneObject> F1Start, F1End;
  engine::Ref<engine::SceneObject> F2Start;
  engine::Ref<engine::SceneObject> F3Start, F3End;
  engine::Ref<engine::SceneObject> F4Start;
  engine::Ref<CleaningTool> ct1;

  void Start() override;
  void DestroyTut();
  engine::Routine TutorialProgress();

 private:
  // The four steps; each ends by starting the next run, except the hint step.
  engine::Routine ToolStep();
  engine::Routine ChangeStep();
  engine::Routine MoveStep();
  engine::Routine HintStep();
  void StartNextRun();

  // The pointer hand's scene object, or nullptr once it is gone.
  engine::SceneObject* Pointer() const;
  void MovePointerTo(const engine::Ref<engine::SceneObject>& marker, std::string_view markerName);
  void MirrorPointer(bool mirrored);
  void Fire(std::string_view trigger);
  void Clear(std::string_view trigger);
  CleaningTool* FindSlotOneTool();
  engine::SceneObject* FindMoveItem();
  // A missing marker or piece of the overlay is a content error, logged once per name.
  void ReportMissing(std::string_view what);

  float lerpTime = 0;
  float showAgainTime = 0;
  engine::Vec3 movedPos;
  std::set<std::string, std::less<>> reportedMissing;
};

}  // namespace game
