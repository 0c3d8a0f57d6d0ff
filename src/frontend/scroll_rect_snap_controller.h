// A one-row or one-column scroll list that behaves as a carousel: it settles on the nearest element
// after a swipe, grows the element in focus, and drives two step buttons that grey out at the ends.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scroll_rect.h"

namespace game {

class ScrollRectSnapController : public engine::Component {
 public:
  std::string_view TypeName() const override { return "ScrollRectSnapController"; }
  static const engine::CallTable<ScrollRectSnapController> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  static constexpr float kButtonLockSeconds = 0.4f;
  static constexpr float kCoastSpeed = 100;      // faster than this the list keeps coasting
  static constexpr float kArrivedDistance = 1;   // closer than this the glide ends on its target
  static constexpr float kInactiveButtonAlpha = 0.3f;

  // Every setting comes from the scene layout.
  std::vector<float> snapPositions;
  float cellSizeX = 0;
  float cellSizeY = 0;
  float spacing = 0;
  float currentCharCheckTemp = 0;
  engine::Vec3 newLerpPosition;
  bool lerping = false;
  float lerpingSpeed = 0;
  bool holdingRect = false;
  float focusedElementScale = 1;
  float unfocusedElementsScale = 1;
  std::vector<engine::Ref<engine::SceneObject>> listOfCharacters;
  bool horizontalList = true;
  engine::Ref<engine::SceneObject> backwardButton;
  engine::Ref<engine::SceneObject> forwardButton;
  bool buttonPressed = false;
  int currentCharacter = 0;

  void Start() override;
  // What Start does: the cells, their snap points and the focus sizes of the first element. Only
  // this list's own objects change, so a scene laid out without waking (to learn the sizes it
  // draws) can ask for it too.
  void Arrange();
  void Update() override;
  // Now while held, gliding, coasting, or not yet exactly on the snap point it settles on.
  double NextActiveTime(double now) const override;
  void BackwardButtonPressed();
  void ForwardButtonPressed();
  void SetButtonActive(engine::SceneObject* button);
  void SetButtonInactive(engine::SceneObject* button);
  void SetCurrentCharacter();
  void SetLerpPositionToClosestSnapPoint();
  engine::Routine ButtonPressed();

 private:
  int ElementCount() const { return static_cast<int>(listOfCharacters.size()); }
  float AxisPosition() const;
  float CellAlongAxis() const { return horizontalList ? cellSizeX : cellSizeY; }
  // A row's snap index is its element; a column's runs the other way.
  int ElementOfSnap(int j) const { return horizontalList ? j : ElementCount() - 1 - j; }
  int SnapOfElement(int e) const { return horizontalList ? e : ElementCount() - 1 - e; }
  // The first snap index whose half step holds `p`; -1 when none does.
  int SnapIndexAt(float p) const;
  void ScaleElement(int e, float s);
  void ScaleByDistance(int e, float p);
  void StartStep();
  void UpdateButtons(float p);

  engine::Ref<engine::ScrollRect> scroll_;
  engine::Ref<engine::GridLayoutGroup> grid_;
  bool ready_ = false;
};

}  // namespace game
