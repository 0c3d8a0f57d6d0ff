// Runs the timed routines of every component: resumes them when what they wait for has come, and
// destroys them with their owner, when stopped by name, or all at once.
#pragma once
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace engine {

class Component;

struct RoutineEntry {
  Scheduler* scheduler = nullptr;
  Ref<Component> owner;
  Component* ownerRaw = nullptr;   // identity only, for stop-by-owner after the owner is gone
  std::string name;                // "" when started plainly
  Routine::Handle root;            // owned
  std::coroutine_handle<> leaf;    // the innermost routine currently suspended
  RoutineWait wait;
  bool running = false;
  bool stopped = false;
  bool finished = false;
};

class Scheduler {
 public:
  ~Scheduler();
  // Starts the routine at once (it runs until its first wait) and returns its entry.
  RoutineEntry* Start(Component* owner, std::string name, Routine routine);
  void StopByName(const Component* owner, std::string_view name);
  void StopAll(const Component* owner);
  void StopEntry(RoutineEntry* entry);
  bool IsRunning(const Component* owner, std::string_view name) const;
  int CountFor(const Component* owner) const;

  // Frame steps: routines waiting for the next frame, for a time that has come or for a condition;
  // then (later in the frame) those waiting for the end of the frame.
  void ResumeUpdate();
  void ResumeEndOfFrame();
  void DestroyAll();
  size_t Size() const { return entries_.size(); }

  double now = 0;
  uint64_t frame = 0;

 private:
  void Resume(RoutineEntry& e);
  void Reap();
  std::list<RoutineEntry> entries_;
  int depth_ = 0;
};

// The scheduler whose routine is running now (set by the engine around each resume).
Scheduler*& CurrentScheduler();

}  // namespace engine
