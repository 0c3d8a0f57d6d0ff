// Components: classes attached to a scene object, whose hooks the engine calls at fixed points of
// the frame (creation, enable, first frame, each frame, after the updates, pointer and drag events,
// application pause and quit). A component owns its timed routines and repeating callbacks.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/calls/call_table.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace engine {

class SceneObject;
class Transform;
class Engine;
struct RoutineEntry;

// Where the pointer is and what it is doing, handed to pointer and drag hooks.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;       // screen pixels, origin at the lower-left corner
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the previous event
  bool dragging = false;
};

namespace hook {
inline constexpr uint32_t kUpdate = 1u << 0;
inline constexpr uint32_t kLateUpdate = 1u << 1;
inline constexpr uint32_t kPointerDown = 1u << 2;
inline constexpr uint32_t kPointerUp = 1u << 3;
inline constexpr uint32_t kPointerClick = 1u << 4;
inline constexpr uint32_t kPointerEnter = 1u << 5;
inline constexpr uint32_t kPointerExit = 1u << 6;
inline constexpr uint32_t kBeginDrag = 1u << 7;
inline constexpr uint32_t kDrag = 1u << 8;
inline constexpr uint32_t kEndDrag = 1u << 9;
inline constexpr uint32_t kDragAny = kBeginDrag | kDrag | kEndDrag;
inline constexpr uint32_t kEngineTick = 1u << 10;
// OnDisable or OnDestroy: what a component may do when its scene goes.
inline constexpr uint32_t kDestroyHooks = 1u << 11;
inline constexpr uint32_t kAll = (1u << 12) - 1;  // a component keeps its mask in 16 bits
}  // namespace hook

// What an engine component is to the renderer, so the frame's walk of the scene can skip objects
// that draw nothing without asking each one for its components.
namespace kind {
inline constexpr uint32_t kSprite = 1u << 0;
inline constexpr uint32_t kCollider = 1u << 1;
inline constexpr uint32_t kCanvas = 1u << 2;
inline constexpr uint32_t kGroup = 1u << 3;
inline constexpr uint32_t kParticles = 1u << 4;
inline constexpr uint32_t kImage = 1u << 5;
inline constexpr uint32_t kText = 1u << 6;
inline constexpr uint32_t kMask = 1u << 7;
inline constexpr uint32_t kButton = 1u << 8;
// The kinds whose classes implement the renderer's Drawable; an object's drawables draw in
// the order of these bits.
inline constexpr uint32_t kDrawables = kCanvas | kGroup | kParticles | kImage | kText | kMask;
}  // namespace kind

class Component : public Object {
 public:
  ~Component() override = default;

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  virtual std::string_view TypeName() const = 0;
  virtual uint32_t KindBits() const { return 0; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;

  // Hooks. A component overrides the ones it needs; the engine calls only those (see HookMaskOf).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnPointerEnter(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
  // Engine-side components (animators, particles, audio sources) advance here, after the updates.
  virtual void EngineTick(float /*dt*/) {}
  // For a loop that sleeps while nothing changes: the game time at which this component's frame
  // hooks (Update, LateUpdate, EngineTick) next have something to do of their own accord, if no
  // input comes and no routine or timed call runs before then (after a frame in which anything
  // ran, every component is asked again). `now` keeps the frames coming; kIdle says the hooks only
  // answer what input, routines and timed calls change, and would do nothing in the frames until
  // then. A class with a frame hook must say which: AddComponent refuses one that does not override
  // this (see SaysWhenItIsIdle), so no component costs sixty wakes a second by being forgotten. A
  // component whose hooks need every frame says so by returning `now`.
  virtual double NextActiveTime(double now) const { return now; }
  static constexpr double kIdle = std::numeric_limits<double>::infinity();

  // Methods reachable by name; a class that has any returns its table.
  virtual const CallTableBase* Calls() const { return nullptr; }

  // Timed routines: started plainly or with a name; stopped by name or all at once.
  void StartRoutine(Routine routine);
  void StartRoutine(std::string name, Routine routine);
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  bool IsRoutineRunning(std::string_view name) const;

  // Repeating callbacks by method name (the method must be in Calls()).
  void InvokeRepeating(std::string_view method, float firstDelay, float period);
  void Invoke(std::string_view method, float delay);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  uint32_t hookMask() const { return hookMask_; }
  bool started() const { return started_; }

 private:
  friend class SceneObject;
  friend class Engine;
  friend class LifeCycle;
  SceneObject* owner_ = nullptr;
  uint16_t hookMask_ = 0;
  bool enabled_ = true;
  // The owner's active-in-hierarchy flag, kept here so that the frame's update loops read only
  // the component: with 100,000 of them, one cache line each instead of two.
  bool ownerActive_ = true;
  // Bits: with them the engine's part of a component is four words.
  bool awoken_ : 1 = false;
  bool started_ : 1 = false;
  bool startQueued_ : 1 = false;
  bool destroyed_ : 1 = false;
  bool enabledCalled_ : 1 = false;  // OnEnable delivered and OnDisable not yet
};

// Which hooks a component class overrides, read off its declarations at compile time so that the
// frame loop never calls an empty hook.
template <class T>
constexpr uint32_t HookMaskOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) m |= hook::kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>) m |= hook::kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerDown), decltype(&Component::OnPointerDown)>) m |= hook::kPointerDown;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerUp), decltype(&Component::OnPointerUp)>) m |= hook::kPointerUp;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerClick), decltype(&Component::OnPointerClick)>) m |= hook::kPointerClick;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerEnter), decltype(&Component::OnPointerEnter)>) m |= hook::kPointerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerExit), decltype(&Component::OnPointerExit)>) m |= hook::kPointerExit;
  if constexpr (!std::is_same_v<decltype(&T::OnBeginDrag), decltype(&Component::OnBeginDrag)>) m |= hook::kBeginDrag;
  if constexpr (!std::is_same_v<decltype(&T::OnDrag), decltype(&Component::OnDrag)>) m |= hook::kDrag;
  if constexpr (!std::is_same_v<decltype(&T::OnEndDrag), decltype(&Component::OnEndDrag)>) m |= hook::kEndDrag;
  if constexpr (!std::is_same_v<decltype(&T::EngineTick), decltype(&Component::EngineTick)>) m |= hook::kEngineTick;
  if constexpr (!std::is_same_v<decltype(&T::OnDisable), decltype(&Component::OnDisable)> ||
                !std::is_same_v<decltype(&T::OnDestroy), decltype(&Component::OnDestroy)>)
    m |= hook::kDestroyHooks;
  static_assert((hook::kAll & hook::kDestroyHooks) && hook::kAll <= 0xffff);
  return m;
}

// The hooks called in every frame that runs, for which the component is asked when it next needs one.
inline constexpr uint32_t kFrameHooks = hook::kUpdate | hook::kLateUpdate | hook::kEngineTick;

// True when a component class either has no frame hook or says when its frame hooks next have
// something to do (overrides NextActiveTime); AddComponent accepts only such classes.
template <class T>
inline constexpr bool SaysWhenItIsIdle =
    (HookMaskOf<T>() & kFrameHooks) == 0 || !std::is_same_v<decltype(&T::NextActiveTime), decltype(&Component::NextActiveTime)>;

}  // namespace engine
