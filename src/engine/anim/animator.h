// Animation controllers: named states with lengths, transitions fired by triggers or bool flags,
// events called by method name at a time of a state (most often its end), and tracks that move
// what the state shows (scale, position, turn, alpha, colour, active flag) by keyframes.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/calls/call_table.h"
#include "engine/scene/component.h"

namespace engine {

enum class AnimProperty {
  LocalScale, LocalPosition, AnchoredPosition, LocalRotation,
  ImageAlpha, ImageColor, TextAlpha, CanvasGroupAlpha, SpriteAlpha, SpriteColor, Active, ImageFill
};
enum class Ease { Linear, InOut, Out, In, Back };

struct AnimKey {
  float time = 0;
  float v[4] = {0, 0, 0, 0};
  AnimKey() = default;
  AnimKey(float t, float a, float b = 0, float c = 0, float d = 0) : time(t), v{a, b, c, d} {}
};

struct AnimTrack {
  std::string path;  // child path below the animator's object; "" is the object itself
  AnimProperty property = AnimProperty::LocalScale;
  std::vector<AnimKey> keys;
  Ease ease = Ease::Linear;
};

struct AnimEvent {
  float time = 0;  // seconds into the state; a negative time means the state's end
  std::string method;
  CallArg arg;
};

struct AnimState {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
  std::string next;  // entered when a non-looping state ends ("" stays on the last pose)
};

struct AnimTransition {
  std::string from;     // "" from any state
  std::string to;
  std::string trigger;  // fires when this trigger is set (and consumes it)
  std::string boolName; // or when this flag has boolValue
  bool boolValue = true;
};

struct AnimatorController {
  std::string name;
  std::string defaultState;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  const AnimState* Find(std::string_view state) const;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

class Animator : public Component {
 public:
  std::string_view TypeName() const override { return "Animator"; }
  AnimatorControllerPtr controller;

  void SetTrigger(std::string_view name) { triggers_.insert(std::string(name)); }
  void ResetTrigger(std::string_view name) { triggers_.erase(std::string(name)); }
  bool IsTriggerSet(std::string_view name) const { return triggers_.count(std::string(name)) != 0; }
  void SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
  bool GetBool(std::string_view name) const;
  void Play(std::string_view state);
  // The state now playing, its length in seconds, and how far into it (0..1) it is.
  const std::string& CurrentStateName() const { return state_; }
  float CurrentStateLength() const;
  float NormalizedTime() const;
  bool IsInState(std::string_view name) const { return state_ == name; }

  void Awake() override;
  void EngineTick(float dt) override;
  // Now while a state moves something or a transition is ready; the time of its next event or
  // end; idle once it holds its last pose.
  double NextActiveTime(double now) const override;
  // Poses the tracks of the current state at its current time.
  void Apply();

 private:
  void Enter(const std::string& state);
  std::string state_;
  float time_ = 0;
  std::set<std::string> triggers_;
  std::map<std::string, bool> bools_;
};

}  // namespace engine
