// Component state, routines and repeating callbacks.
#include "engine/scene/component.h"

#include "engine/scene/engine.h"

namespace engine {

// Routines and repeating callbacks are kept by the engine and its scheduler, filed under this
// component and reached through owner_, which must be set before they are used.
Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Stored before the engine is told, so OnEnable and OnDisable read the new value; on an inactive
  // object neither runs, and OnActivated reads the flag later.
  enabled_ = on;
  engine().OnComponentEnabled(*this, on);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->ActiveInHierarchy(); }

void Component::StartRoutine(Routine routine) { StartRoutine(std::string(), std::move(routine)); }

void Component::StartRoutine(std::string name, Routine routine) {
  // Routines cannot run on an object that is not active, as on the platform the game was made for.
  if (!owner_->ActiveInHierarchy() || destroyed_) {
    // The routine is dropped, not kept until the object becomes active.
    Log::Error("Coroutine couldn't be started because the game object '" + owner_->name + "' is inactive!");
    return;
  }
  engine().scheduler().Start(this, std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) { engine().scheduler().StopByName(this, name); }
void Component::StopAllRoutines() { engine().scheduler().StopAll(this); }
bool Component::IsRoutineRunning(std::string_view name) const { return engine().scheduler().IsRunning(this, name); }

void Component::InvokeRepeating(std::string_view method, float firstDelay, float period) {
  if (!Calls() || !Calls()->Has(method)) {
    Log::Error("Trying to Invoke method: " + std::string(TypeName()) + "." + std::string(method) + " couldn't be called.");
    return;
  }
  // At time 10, a delay of 2 and a period of 0.5 make calls due at 12, 12.5, 13.
  engine().AddInvoke(this, std::string(method), firstDelay, period);
}

// With period 0, RunInvokes cancels the entry just before its single call.
void Component::Invoke(std::string_view method, float delay) { InvokeRepeating(method, delay, 0); }
void Component::CancelInvoke(std::string_view method) { engine().CancelInvoke(this, method); }
// The empty name matches every entry of this component.
void Component::CancelInvoke() { engine().CancelInvoke(this, ""); }
bool Component::IsInvoking(std::string_view method) const { return engine().IsInvoking(this, method); }

}  // namespace engine
