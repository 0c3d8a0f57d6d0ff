// Runs the timed routines of every component: resumes them when what they wait for has come, and
// destroys them with their owner, when stopped by name, or all at once. Waiting routines sit in
// queues by what they wait for, so a routine asleep for a long time costs nothing per frame.
#pragma once
#include <limits>
#include <list>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace engine {

class Component;

struct RoutineEntry {
  Scheduler* scheduler = nullptr;
  uint64_t id = 0;
  Ref<Component> owner;
  const Component* ownerRaw = nullptr;  // identity only, for stop-by-owner after the owner is gone
  std::string name;                     // "" when started plainly
  Routine::Handle root;                 // owned
  std::coroutine_handle<> leaf;         // the innermost routine currently suspended
  RoutineWait wait;
  uint64_t waitSerial = 0;              // which wait a queue item belongs to
  bool running = false;
  bool stopped = false;
  bool finished = false;
  bool reapQueued = false;
};

class Scheduler {
 public:
  ~Scheduler();
  // Starts the routine at once (it runs until its first wait) and returns its entry.
  RoutineEntry* Start(Component* owner, std::string name, Routine routine);
  void StopByName(const Component* owner, std::string_view name);
  void StopAll(const Component* owner);
  bool IsRunning(const Component* owner, std::string_view name) const;
  int CountFor(const Component* owner) const;
  // Whether no component owns a routine (stopped ones not yet reaped count as owned).
  bool OwnsNone() const { return byOwner_.empty() && reap_.empty(); }

  // Frame steps: routines waiting for the next frame, for a time that has come or for a condition;
  // then (later in the frame) those waiting for the end of the frame.
  void ResumeUpdate();
  void ResumeEndOfFrame();
  void DestroyAll();
  size_t Size() const { return entries_.size(); }
  // For a loop that sleeps while nothing is due: whether a routine waits for a frame (the next one,
  // the end of this one, or a condition tested every frame), and the earliest end of a timed wait
  // (infinity when there is none; a stopped routine's wait may still count).
  bool WaitsForFrames() const { return !nextFrame_.empty() || !endOfFrame_.empty() || !until_.empty(); }
  // The game time from which the routines waiting for a frame need one of their own accord:
  // -infinity when one needs the next frame (a plain wait for a frame, a condition), the earliest
  // `due` of the waits that are idle until then (NextFrameIdleUntil), infinity when none waits.
  double FramesNeededFrom() const;
  double NextWakeTime() const { return seconds_.empty() ? std::numeric_limits<double>::infinity() : seconds_.top().wake; }
  // How many times a routine was resumed, and how many of those were a poll (NextFrameIdleUntil,
  // EndOfFrameIdleUntil) that went back to polling, having found nothing to act on.
  uint64_t resumed() const { return resumed_; }
  uint64_t polls() const { return polls_; }

  // Called by the awaitables when a routine suspends.
  void Enqueue(RoutineEntry& e);

  double now = 0;
  uint64_t frame = 0;

 private:
  struct Item {
    uint64_t id, serial;
  };
  struct Timed {
    double wake;
    uint64_t order, id, serial;
    bool operator>(const Timed& o) const { return wake != o.wake ? wake > o.wake : order > o.order; }
  };
  RoutineEntry* Live(uint64_t id, uint64_t serial);
  void Resume(RoutineEntry& e);
  void MarkStopped(RoutineEntry& e);
  void Reap();
  // The next-frame and until lists; end-of-frame waits have a pass of their own.
  void ResumeList(std::vector<Item>& list, WaitKind kind);

  std::unordered_map<uint64_t, std::unique_ptr<RoutineEntry>> entries_;
  std::unordered_map<const Component*, std::vector<RoutineEntry*>> byOwner_;
  std::vector<Item> nextFrame_, endOfFrame_, until_;
  std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>> seconds_;
  std::vector<RoutineEntry*> reap_;
  uint64_t nextId_ = 1;
  uint64_t order_ = 0;
  int depth_ = 0;
  uint64_t resumed_ = 0;
  uint64_t polls_ = 0;
};

}  // namespace engine
