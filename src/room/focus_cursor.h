// The focus cursor: play without a pointer. Keys and the pad in charge become a few actions (move
// to the nearest target in a direction, glide freely, confirm, back, next group, pick a tool, hint)
// acting on what the screen offers now: the room's items and tools, the goals of what is held, and
// every button a tap could reach. A ring shows what is focused while a key or a pad was used last.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
struct InputState;
}  // namespace engine

namespace game {

class FocusCursor : public engine::Component {
 public:
  std::string_view TypeName() const override { return "FocusCursor"; }
  static constexpr const char* kObjectName = "FocusCursor";

  enum class Action {
    None, Up, Down, Left, Right, Confirm, Back, NextGroup, Tool1, Tool2, Tool3, NextTool, PreviousTool, Hint,
  };
  // What a target is: a button (or any tap handler), an item a tap changes, an item to lift, a tool,
  // or a place the held thing may go.
  enum class Kind { Button, Tap, Lift, Tool, Goal };
  // The groups Tab steps through, in this order.
  enum class Group { Room, Tools, Hud };
  struct Target {
    engine::Ref<engine::SceneObject> object;
    Kind kind = Kind::Button;
    Group group = Group::Hud;
    engine::Rect rect;   // screen pixels, origin lower-left
    engine::Vec2 point;  // where it is acted on: a point a tap there reaches it at
  };

  // Held keys and d-pad buttons repeat their move after this long, then this often.
  static constexpr float kRepeatDelay = 0.35f;
  static constexpr float kRepeatInterval = 0.1f;
  // The stick at full tilt glides the cursor this many screen heights a second.
  static constexpr float kGlideSpeed = 0.9f;
  // A move of the ring from one target to the next takes this long (none with Calmer motion).
  static constexpr float kSlideSeconds = 0.12f;

  // Set by the scene layout: the ring's corner (drawn as the upper-left one, turned for the others),
  // and the height (density-independent pixels) under which the ring grows, as the controls do.
  engine::SpritePtr cornerSprite;
  float minHeightDp = 0;

  // The cursor of this run, or nullptr when there is none.
  static FocusCursor* Of(engine::Engine& e);

  // The actions a frame's input asks for (keys and the pad in charge; the stick is read apart).
  // Start pauses, so it acts only in a room.
  static std::vector<Action> ActionsOf(const engine::InputState& in, bool inRoom);

  // Whether the cursor is shown: a key or a pad was used last.
  bool Shown() const { return shown_; }
  engine::SceneObject* Focused() const { return focus_.get(); }
  // The cursor's place on the screen (pixels, origin lower-left).
  engine::Vec2 Position() const { return position_; }
  // What can be used now; gathered afresh.
  std::vector<Target> Targets() const;
  // Where a move would go from the cursor now, among `targets`; none when nowhere.
  std::optional<Target> Neighbour(Action direction, const std::vector<Target>& targets) const {
    return NeighbourFrom(focus_.get(), position_, direction, targets);
  }
  // The first move on the way from the cursor to `want` by moves alone, or None when there is none.
  Action WayTo(const engine::SceneObject* want) const;
  // Where a move would go from `at` with `from` focused (which it never goes to).
  static std::optional<Target> NeighbourFrom(const engine::SceneObject* from, engine::Vec2 at, Action direction,
                                             const std::vector<Target>& targets);

  void Awake() override;
  void Update() override;
  double NextActiveTime(double now) const override;

 private:
  void OnSceneLoaded();
  void Show(bool shown);
  // Puts the cursor on a target (or only at a point), the held thing following it.
  void FocusOn(const Target& t);
  void MoveTo(engine::Vec2 point);
  void Refocus(const std::vector<Target>& targets);
  void Move(Action direction);
  void Glide(engine::Vec2 stick, float dt);
  void Confirm();
  void Back(bool& backKeyLeft);
  void NextGroup();
  void PickTool(int toolNo);
  void StepTool(int step);
  void Hint();
  // A tap through the event system at a target's point, when the pick there still reaches it.
  bool Tap(const Target& t);
  bool StillReaches(const Target& t) const;
  engine::Vec3 WorldAt(engine::Vec2 screen) const;
  void BuildRing();
  void DrawRing();

  bool shown_ = false;
  engine::Ref<engine::SceneObject> focus_;
  engine::Vec2 position_;
  // Repeat of the held direction: which, and when it fires next.
  Action held_ = Action::None;
  double repeatAt_ = 0;
  // The ring slides from `slideFrom_` to the focused rectangle, from `slideStart_` on.
  engine::Rect ringRect_;
  engine::Rect slideFrom_;
  double slideStart_ = -1;
  bool gliding_ = false;
  engine::Ref<engine::SceneObject> ring_;
  engine::Ref<engine::Image> corners_[4];
};

}  // namespace game
