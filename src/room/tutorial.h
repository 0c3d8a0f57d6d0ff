// The first-room tutorial: a pointer hand walks the player through cleaning, swapping, moving and
// the hint button, opening only the current step's input.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/ui.h"
#include "state/tutorial_state.h"

namespace game {

class CleaningTool;

class Tutorial : public engine::Component {
 public:
  std::string_view TypeName() const override { return "Tutorial"; }
  static const engine::CallTable<Tutorial> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  // Shared flags. The two that GameData prepares are kept with the game state (TutorialState);
  // `statics = {}` and `TutorialState::statics = {}` put them back to their values at program start.
  struct Statics {
    engine::Ref<Tutorial> Instance;
  };
  static Statics statics;
  static inline bool& bTutorial = TutorialState::statics.bTutorial;
  static inline int32_t& TutorialPhase = TutorialState::statics.TutorialPhase;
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

  // The item the tutorial's tap step waits for (the one on the F2Start marker), and the one its
  // move step waits for (alone on the F3Start marker); nullptr when the marker holds none.
  engine::SceneObject* TapTarget() const;
  engine::SceneObject* DragTarget() const;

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
  // The game time at which a wait for the player, `waited` seconds in, replays the demonstration.
  double ReplayDue(float waited) const;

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
