// The game playing itself: it reads the room as a player sees it, picks one action at a time and
// performs it with pointer events fed through the engine's input path, at a pace one can watch.
// With Tap to place on it plays as a player with that option: what it would drag, it lifts with a
// tap and places with a second tap. Given a cursor input it plays without a pointer: the same
// choices, each made by moving the focus cursor with that device's keys or buttons.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/platform.h"
#include "engine/scene/component.h"
#include "playtest/cursor_input.h"

namespace engine {
class Collider2D;
}  // namespace engine

namespace game {

class CleaningTool;
class Item;
class RoomScene;

class AutoPlayer : public engine::Component {
 public:
  std::string_view TypeName() const override { return "AutoPlayer"; }

  enum class Outcome { playing, won, failed, stuck };

  // Pace: a drag takes dragSeconds from press to release, a tap holds the press tapSeconds, and
  // after an action has settled the player waits pauseSeconds before the next.
  float dragSeconds = 0.25f;
  float tapSeconds = 0.08f;
  float pauseSeconds = 0.2f;
  // A refused action is tried again later, this many times in all, then given up and logged.
  int maxAttempts = 3;
  // On a won room (1 to 7) press "next level"; otherwise stop at the pop-up.
  bool advance = false;
  // On: on the title screen it presses play, and on the map the last room unlocked, as a player
  // starting the game does; off, it waits in a room.
  bool throughFrontScreens = false;
  // Set: every action is played with the focus cursor, through this device's keys or buttons.
  std::shared_ptr<CursorInput> cursorInput;
  // A cursor action gives up after this many presses without getting there.
  static constexpr int kMaxCursorPresses = 120;

  // What the current room came to, and counts over the whole run (every room played).
  Outcome outcome = Outcome::playing;
  int room = 0;
  int actions = 0;
  int refusals = 0;
  int roomsWon = 0;
  std::vector<std::string> givenUp;

  // Seconds without anything to do while the level runs before the player reports itself stuck.
  static constexpr float kStuckSeconds = 8.0f;
  // Seconds to wait for a finishing animation before judging an action anyway.
  static constexpr float kSettleLimitSeconds = 10.0f;
  // A shared "something is finishing" flag that stays up this long is not waited for any more.
  static constexpr float kBusyFlagLimitSeconds = 3.0f;

  void Update() override;
  // The player's hand acts frame by frame.
  double NextActiveTime(double now) const override { return now; }
  // True while a press, drag or tap of the player is under way.
  bool Acting() const { return phase_ == Phase::gesture; }

 private:
  // place: Tap to place's two taps, one on what is carried and one where it goes.
  enum class Kind { tap, drag, place };
  enum class Phase { idle, gesture, settling, done };

  // One player action: the pointer path and the thing acted on.
  struct Action {
    Kind kind = Kind::tap;
    std::string what;                           // the log line's words
    std::string subject;                        // the name refusals are counted and reported under
    engine::Ref<engine::SceneObject> target;    // the item (or button) whose change tells success
    engine::Ref<engine::SceneObject> carried;   // what the drag carries: an item or a tool
    engine::Ref<engine::SceneObject> goalObject;  // where it goes: a goal anchor, a bin or the dirt
    engine::Ref<Item> item;                     // the target's Item, when it has one
    engine::Ref<CleaningTool> tool;             // the carried tool, for a cleaning drop
    engine::Vec2 press;                         // screen pixels, origin lower-left
    engine::Vec3 goal;                          // world point the carried object is to reach
    engine::Vec3 carriedStart;
    int tutorialPhaseBefore = 0;
    bool button = false;                        // a press on a button rather than on an item
    bool judge = true;                          // false for the next-level press, which is not a task
  };

  struct Attempts {
    engine::Ref<engine::SceneObject> object;
    int count = 0;
  };

  static Action Pressing(Kind kind, std::string what, engine::SceneObject& target, engine::Vec2 at);
  void NewRoom(RoomScene* scene);
  bool CheckEnd(RoomScene& scene);
  void PlayFrontScreen();
  // Presses the button of an open pop-up whose name holds `part` (any case), once it can be reached.
  void PressButtonIn(engine::SceneObject& popUp, const std::string& part, const std::string& what);

  // Whether something the last action started is still moving (or a shared busy flag is up).
  bool Busy();

  bool ChooseTutorialAction(Action& out);
  bool ChooseAction(Action& out);
  bool PlanTap(Item& item, Action& out, const std::string& what);
  bool PlanItemDrag(Item& item, engine::Vec3 goal, const std::string& where, Action& out);
  bool PlanToolDrop(CleaningTool& tool, Item& dirt, Action& out);
  bool PlanButtonTap(engine::SceneObject& button, const std::string& what, Action& out);

  void Begin(Action action);
  void StepGesture();
  engine::Vec2 Aim() const;
  engine::Vec2 AlongPath(float share, engine::Vec2 aim) const;
  void StepPlace();
  // The cursor's way: go to what is acted on, confirm, and for a carried thing go to its goal and
  // confirm again, one press at a time.
  enum class CursorStage { toFirst, afterFirst, toGoal, afterGoal, putBack };
  void StepCursor();
  void Press(FocusCursor::Action action);

  // Where the second tap of a place goes: on the goal, or near it where a tap reaches the room
  // (not a button over it) and the game would still place there; false when there is none.
  bool PlaceTapPoint(engine::Vec2& out) const;
  void Release();
  void EndGesture();
  void Settle();
  bool Succeeded() const;
  void Refused();
  void ReportStuck();

  // Where the pointer can press on `o` so that the press reaches `o` itself, not something drawn
  // over it; false when no such point is found.
  bool ReachablePoint(engine::SceneObject& o, uint32_t hooks, engine::Vec2& out) const;
  std::vector<engine::Vec2> ProbePoints(engine::SceneObject& o) const;
  engine::Vec2 ToScreen(engine::Vec3 world) const;
  void Inject(engine::PlatformEvent::Type type, engine::Vec2 at);

  int AttemptsOn(const engine::SceneObject* o) const;
  bool GivenUp(const engine::SceneObject* o) const;
  CleaningTool* ToolForSlot(int slot) const;
  static bool Resting(const CleaningTool& tool);
  static bool Live(const Item& item);
  engine::Collider2D* TrashBin(engine::Vec3 near) const;

  engine::Ref<RoomScene> scene_;
  Phase phase_ = Phase::idle;
  Action action_;
  double gestureStart_ = 0;
  bool pressed_ = false;
  bool finalMoveSent_ = false;
  bool lifted_ = false;     // a place's first tap is done
  CursorStage cursorStage_ = CursorStage::toFirst;
  FocusCursor::Action keyDown_ = FocusCursor::Action::None;
  int cursorPresses_ = 0;
  double liftedAt_ = 0;
  engine::Vec2 pointer_;
  std::vector<engine::Vec2> path_;  // press, any detour, then the aim is appended each frame
  double releasedAt_ = 0;
  uint64_t releasedFrame_ = 0;
  double nextActionAt_ = 0;
  double idleSince_ = -1;
  double busySince_ = -1;
  int roomActions_ = 0;
  bool endHandled_ = false;
  bool missingButtonReported_ = false;
  std::vector<Attempts> attempts_;
};

}  // namespace game
