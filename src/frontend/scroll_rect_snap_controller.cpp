// The snapping list: cells and snap points built once, then each frame the hold, the settle, the
// focus scaling, the glide and the step buttons.
#include "frontend/scroll_rect_snap_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"

namespace game {

// Lays a grid out as one row or column, works out a descending list of content positions that each
// centre one cell, and brings the content to rest on one of them. Arrange has to succeed first:
// until then Update and the step handlers return early. After that, a released swipe and a step
// button work the same way: each writes newLerpPosition and sets lerping, and Update carries the
// content there a fraction per frame. currentCharacter counts elements while snapPositions is
// indexed by snap, and in a column the two run in opposite directions, so conversions go through
// ElementOfSnap and SnapOfElement.
const engine::CallTable<ScrollRectSnapController> ScrollRectSnapController::calls = {
    {"BackwardButtonPressed", &ScrollRectSnapController::BackwardButtonPressed},
    {"ForwardButtonPressed", &ScrollRectSnapController::ForwardButtonPressed},
    {"SetButtonActive", &ScrollRectSnapController::SetButtonActive},
    {"SetButtonInactive", &ScrollRectSnapController::SetButtonInactive},
};

void ScrollRectSnapController::Start() { Arrange(); }

void ScrollRectSnapController::Arrange() {
  currentCharacter = 0;
  lerping = false;
  buttonPressed = false;

  engine::SceneObject* viewport = gameObject().parent();
  scroll_ = viewport ? viewport->GetComponent<engine::ScrollRect>() : nullptr;
  grid_ = gameObject().GetComponent<engine::GridLayoutGroup>();
  if (!scroll_ || !grid_) {
    engine::Log::Error("ScrollRectSnapController on " + gameObject().name +
                       " needs a GridLayoutGroup on its object and a ScrollRect on its parent");
    return;
  }
  engine::GridLayoutGroup& grid = *grid_;
  if (lerpingSpeed <= 0)
    engine::Log::Warning("ScrollRectSnapController on " + gameObject().name + ": lerpingSpeed is not set; the list cannot glide");

  // A cell size already set on the grid wins and is copied back here; otherwise this component's
  // own size is given to the grid. Both sides must agree, because the snap points below are
  // computed from cellSizeX and cellSizeY, not read from the laid-out cells.
  if (!grid.CellSizeSet()) {
    grid.cellSize = {cellSizeX, cellSizeY};
  } else {
    cellSizeX = grid.cellSize.x;
    cellSizeY = grid.cellSize.y;
  }
  // The viewport becomes exactly one cell large.
  engine::SetRectSize(viewport->transform(), {cellSizeX, cellSizeY});

  bool noSpacing = grid.spacing.x == 0 && grid.spacing.y == 0;
  if (horizontalList) {
    scroll_->horizontal = true;
    scroll_->vertical = false;
    if (noSpacing) grid.spacing = {spacing, 0};
    else if (grid.spacing.x != 0) spacing = grid.spacing.x;
    // Filling along the vertical axis with the row count fixed at 1 (constraintCount below) gives
    // a single row; the column case mirrors it.
    grid.startAxis = engine::GridLayoutGroup::Axis::Vertical;
    grid.constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
  } else {
    scroll_->horizontal = false;
    scroll_->vertical = true;
    if (noSpacing) grid.spacing = {0, spacing};
    else if (grid.spacing.y != 0) spacing = grid.spacing.y;
    grid.startAxis = engine::GridLayoutGroup::Axis::Horizontal;
    grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  }
  grid.constraintCount = 1;

  // Half the distance between neighbouring snap points. With cells of 100 and spacing 20 it is 60,
  // and SnapIndexAt uses it as the reach of each point.
  currentCharCheckTemp = (CellAlongAxis() + spacing) * 0.5f;
  snapPositions.clear();
  listOfCharacters.clear();
  for (engine::SceneObject* child : gameObject().children()) listOfCharacters.emplace_back(child);
  const int n = ElementCount();
  const float nf = static_cast<float>(n);

  // An empty list has no length (and no gaps between cells).
  engine::Transform& content = transform();
  // Three cells of 100 with spacing 20 give 3 * 100 + 20 * 2 = 340.
  float length = n > 0 ? CellAlongAxis() * nf + spacing * (nf - 1) : 0;
  engine::Vec2 placed = content.AnchoredPosition();
  if (horizontalList) {
    engine::SetRectSize(content, {length, cellSizeY});
    placed.x = length - 2 * spacing;
  } else {
    engine::SetRectSize(content, {cellSizeX, length});
    placed.y = -(length - 2 * spacing);
  }
  content.SetAnchoredPosition(placed);
  grid.Layout();

  // The first snap point is the offset from the content's middle to the middle of its end cell.
  // For a length of 340 and cells of 100 that is 170 - 50 = 120, and steps of 120 then give 120, 0
  // and -120. The list is always descending, which UpdateButtons relies on.
  float snap = length * 0.5f - CellAlongAxis() * 0.5f;
  for (int i = 0; i < n; ++i) {
    snapPositions.push_back(snap);
    snap -= CellAlongAxis() + spacing;
  }
  for (int i = 0; i < n; ++i) ScaleElement(i, i == 0 ? focusedElementScale : unfocusedElementsScale);
  // Set last, so that nothing indexes snapPositions before it is filled.
  ready_ = true;
}

float ScrollRectSnapController::AxisPosition() const {
  engine::Vec3 p = transform().LocalPosition();
  return horizontalList ? p.x : p.y;
}

// Each range reaches one unit further down than half a step, so neighbouring ranges overlap and
// rounding leaves no gap between them. With snap points 120, 0, -120 and a half step of 60, index
// 0 holds (59, 180] and index 1 holds (-61, 60]; 59.5 lies in both and goes to index 0.
int ScrollRectSnapController::SnapIndexAt(float p) const {
  const float h = currentCharCheckTemp;
  for (size_t j = 0; j < snapPositions.size(); ++j)
    if (snapPositions[j] - h - 1 < p && p <= snapPositions[j] + h) return static_cast<int>(j);
  return -1;
}

// Outside the range of every snap point the previous element stays current.
void ScrollRectSnapController::SetCurrentCharacter() {
  int j = SnapIndexAt(AxisPosition());
  if (j >= 0) currentCharacter = ElementOfSnap(j);
}

// Starts a glide only when some snap point's range holds the position. The target has zero on the
// other axis and in z, the same form NextActiveTime compares against.
void ScrollRectSnapController::SetLerpPositionToClosestSnapPoint() {
  int j = SnapIndexAt(AxisPosition());
  if (j < 0) return;
  float s = snapPositions[static_cast<size_t>(j)];
  newLerpPosition = horizontalList ? engine::Vec3{s, 0, 0} : engine::Vec3{0, s, 0};
  lerping = true;
  currentCharacter = ElementOfSnap(j);
}

void ScrollRectSnapController::ScaleElement(int e, float s) {
  // Update asks for the neighbours of the current element without checking the ends, so -1 and
  // ElementCount() do arrive here and are ignored.
  if (e < 0 || e >= ElementCount()) return;
  if (engine::SceneObject* o = listOfCharacters[static_cast<size_t>(e)].get()) o->transform().SetLocalScale({s, s, 1});
}

// The size falls linearly with the distance from the element's own snap point. With focused 1,
// unfocused 0.5 and a step of 120, a distance of 60 gives |60 * 0.5 / 120 - 1| = 0.75, and 120
// gives 0.5.
void ScrollRectSnapController::ScaleByDistance(int e, float p) {
  if (e < 0 || e >= ElementCount()) return;
  const float f = focusedElementScale, u = unfocusedElementsScale;
  float d = std::fabs(p - snapPositions[static_cast<size_t>(SnapOfElement(e))]);
  float step = 2 * currentCharCheckTemp;
  // Full size at its snap point, shrinking to the unfocused size one step away.
  float s = step > 0 ? std::max(u, std::fabs(d * (f - u) / step - f)) : (d == 0 ? f : u);
  ScaleElement(e, s);
}

void ScrollRectSnapController::Update() {
  if (!ready_ || !scroll_) return;
  const engine::InputState& input = engine().input;
  engine::Transform& content = transform();

  // While a step button's lock lasts, the pointer is ignored, since the press on the button would
  // otherwise count as a hold and stop the glide it has just started.
  if ((input.pointerDown || input.pointerHeld) && !buttonPressed) {
    holdingRect = true;
    SetCurrentCharacter();
    // Retargeting to the present position ends a running glide: the distance below becomes zero,
    // so lerping is cleared in this same frame.
    newLerpPosition = content.LocalPosition();
  }
  if (input.pointerUp) holdingRect = false;

  engine::Vec2 v = scroll_->velocity();
  float speed = horizontalList ? v.x : v.y;
  // Settling waits until the list is released and slower than kCoastSpeed. During a glide or a
  // coast only the current element is updated, from the position; the glide's target stays as it
  // was.
  if (!lerping && !holdingRect && !std::isnan(speed) && std::fabs(speed) < kCoastSpeed) SetLerpPositionToClosestSnapPoint();
  else SetCurrentCharacter();

  float p = AxisPosition();
  for (int e = currentCharacter - 1; e <= currentCharacter + 1; ++e) ScaleByDistance(e, p);

  if (lerping) {
    // lerpingSpeed is the share of the remaining distance covered per Update, not per second: at
    // 0.1, 120 units left become 108. Such steps shrink without ever quite arriving, hence the
    // cut-off at kArrivedDistance.
    engine::Vec3 moved = engine::Lerp(content.LocalPosition(), newLerpPosition, lerpingSpeed);
    content.SetLocalPosition(moved);
    if (engine::Distance(moved, newLerpPosition) < kArrivedDistance) {
      content.SetLocalPosition(newLerpPosition);
      // Leftover scroll velocity would push the content off the snap point again.
      scroll_->SetVelocity({0, 0});
      lerping = false;
      // Only the current element and its neighbours are scaled per frame, so cells passed on the
      // way may have kept an in-between size.
      for (int e = 0; e < ElementCount(); ++e)
        if (e != currentCharacter) ScaleElement(e, unfocusedElementsScale);
    }
  }

  UpdateButtons(AxisPosition());
}

double ScrollRectSnapController::NextActiveTime(double now) const {
  if (!ready_ || !scroll_) return kIdle;
  const engine::InputState& input = engine().input;
  // pointerUp counts as activity because Update has to run once more to clear holdingRect.
  if (lerping || holdingRect || input.pointerDown || input.pointerHeld || input.pointerUp) return now;
  engine::Vec2 v = scroll_->velocity();
  if (v.x != 0 || v.y != 0 || scroll_->dragging()) return now;
  int j = SnapIndexAt(AxisPosition());
  if (j < 0) return kIdle;  // nothing to settle on
  float s = snapPositions[static_cast<size_t>(j)];
  engine::Vec3 snap = horizontalList ? engine::Vec3{s, 0, 0} : engine::Vec3{0, s, 0};
  // Exact comparison works because a finished glide assigns the target itself. A step that kept an
  // offset on the other axis does not match, so Update runs again and settles it to zero.
  return transform().LocalPosition() == snap ? kIdle : now;
}

void ScrollRectSnapController::UpdateButtons(float p) {
  engine::SceneObject* forward = forwardButton.get();
  engine::SceneObject* backward = backwardButton.get();
  if (snapPositions.empty()) {
    // Nothing to step to.
    SetButtonInactive(forward);
    SetButtonInactive(backward);
    return;
  }
  float first = snapPositions.front(), last = snapPositions.back();
  // Half a spacing of tolerance turns a button off slightly before the end. With snap points from
  // 120 to -120 and spacing 20, this holds above -110, and the next test holds below 110.
  bool towardLast = p > last + spacing / 2;    // room to move on toward the last snap point
  bool towardFirst = p < first - spacing / 2;  // room to move back toward the first
  // A row's last snap point is its last element; a column's is its first.
  bool forwardOn = horizontalList ? towardLast : towardFirst;
  bool backwardOn = horizontalList ? towardFirst : towardLast;
  if (forwardOn) SetButtonActive(forward);
  else SetButtonInactive(forward);
  if (backwardOn) SetButtonActive(backward);
  else SetButtonInactive(backward);
}

// Expects currentCharacter to be the new, valid element already. The lock is set before the
// routine starts, and ButtonPressed lifts it after kButtonLockSeconds whether or not the glide has
// arrived.
void ScrollRectSnapController::StartStep() {
  buttonPressed = true;
  engine::Vec3 p = transform().LocalPosition();
  float s = snapPositions[static_cast<size_t>(SnapOfElement(currentCharacter))];
  newLerpPosition = horizontalList ? engine::Vec3{s, p.y, 0} : engine::Vec3{p.x, s, 0};
  lerping = true;
  StartRoutine("ButtonPressed", ButtonPressed());
}

void ScrollRectSnapController::BackwardButtonPressed() {
  if (!ready_ || currentCharacter - 1 < 0 || buttonPressed) return;
  currentCharacter -= 1;
  StartStep();
}

void ScrollRectSnapController::ForwardButtonPressed() {
  int limit = horizontalList ? static_cast<int>(snapPositions.size()) : ElementCount();
  // For an empty list limit - 1 is -1, so this returns before StartStep could index an empty
  // snapPositions.
  if (!ready_ || currentCharacter >= limit - 1 || buttonPressed) return;
  currentCharacter += 1;
  StartStep();
}

engine::Routine ScrollRectSnapController::ButtonPressed() {
  co_await engine::Seconds(kButtonLockSeconds);
  buttonPressed = false;
}

void ScrollRectSnapController::SetButtonActive(engine::SceneObject* button) {
  if (!button) return;
  if (auto* image = button->GetComponent<engine::Image>()) image->color = {1, 1, 1, 1};
  if (auto* b = button->GetComponent<engine::Button>()) b->interactable = true;
}

void ScrollRectSnapController::SetButtonInactive(engine::SceneObject* button) {
  if (!button) return;
  if (auto* image = button->GetComponent<engine::Image>()) image->color = {1, 1, 1, kInactiveButtonAlpha};
  if (auto* b = button->GetComponent<engine::Button>()) b->interactable = false;
}

}  // namespace game
