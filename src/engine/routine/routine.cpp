// Awaitables and the scheduler of timed routines.
#include "engine/core/log.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/component.h"

namespace engine {

Scheduler*& CurrentScheduler() {
  static Scheduler* current = nullptr;
  return current;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    if (p.entry) p.entry->leaf = p.continuation;
    return p.continuation;
  }
  if (p.entry) p.entry->finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  RoutineEntry* e = parent.promise().entry;
  child.promise().entry = e;
  child.promise().continuation = parent;
  if (e) e->leaf = child;
  return child;
}

namespace {
void SetWait(Routine::Handle h, WaitKind kind, double wake, std::function<bool()> until = {}) {
  RoutineEntry* e = h.promise().entry;
  if (!e) return;
  e->leaf = h;
  e->wait.kind = kind;
  e->wait.wakeTime = wake;
  e->wait.sinceFrame = e->scheduler->frame;
  e->wait.until = std::move(until);
}
}  // namespace

void SecondsAwaiter::await_suspend(Routine::Handle h) noexcept {
  RoutineEntry* e = h.promise().entry;
  SetWait(h, WaitKind::Seconds, (e ? e->scheduler->now : 0) + seconds);
}
void NextFrameAwaiter::await_suspend(Routine::Handle h) noexcept { SetWait(h, WaitKind::NextFrame, 0); }
void EndOfFrameAwaiter::await_suspend(Routine::Handle h) noexcept { SetWait(h, WaitKind::EndOfFrame, 0); }
void UntilAwaiter::await_suspend(Routine::Handle h) noexcept { SetWait(h, WaitKind::Until, 0, pred); }

Scheduler::~Scheduler() { DestroyAll(); }

RoutineEntry* Scheduler::Start(Component* owner, std::string name, Routine routine) {
  if (!routine.Valid()) return nullptr;
  RoutineEntry& e = entries_.emplace_back();
  e.scheduler = this;
  e.owner = Ref<Component>(owner);
  e.ownerRaw = owner;
  e.name = std::move(name);
  e.root = routine.Release();
  e.root.promise().entry = &e;
  e.leaf = e.root;
  Resume(e);
  bool alive = !e.finished && !e.stopped;
  Reap();
  return alive ? &e : nullptr;
}

void Scheduler::Resume(RoutineEntry& e) {
  if (e.stopped || e.finished) return;
  e.wait.kind = WaitKind::None;
  e.running = true;
  ++depth_;
  Scheduler* previous = CurrentScheduler();
  CurrentScheduler() = this;
  e.leaf.resume();
  CurrentScheduler() = previous;
  --depth_;
  e.running = false;
}

void Scheduler::StopEntry(RoutineEntry* entry) {
  if (entry) entry->stopped = true;
  Reap();
}

void Scheduler::StopByName(const Component* owner, std::string_view name) {
  for (auto& e : entries_)
    if (e.ownerRaw == owner && e.name == name) e.stopped = true;
  Reap();
}

void Scheduler::StopAll(const Component* owner) {
  for (auto& e : entries_)
    if (e.ownerRaw == owner) e.stopped = true;
  Reap();
}

bool Scheduler::IsRunning(const Component* owner, std::string_view name) const {
  for (const auto& e : entries_)
    if (e.ownerRaw == owner && e.name == name && !e.stopped && !e.finished) return true;
  return false;
}

int Scheduler::CountFor(const Component* owner) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.ownerRaw == owner && !e.stopped && !e.finished) ++n;
  return n;
}

// Frames of stopped or finished routines are destroyed only when none of them is running, so a
// routine that stops itself (or its owner's routines) finishes its current step safely.
void Scheduler::Reap() {
  if (depth_ > 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if ((it->stopped || it->finished) && !it->running) {
      if (it->root) it->root.destroy();
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void Scheduler::ResumeUpdate() {
  // Routines started during this pass are not resumed by it: they already ran to their first wait.
  auto end = entries_.end();
  if (!entries_.empty()) end = std::prev(entries_.end());
  bool last = entries_.empty();
  for (auto it = entries_.begin(); !last;) {
    last = (it == end);
    RoutineEntry& e = *it;
    ++it;
    if (e.stopped || e.finished) continue;
    if (!e.owner) {
      e.stopped = true;
      continue;
    }
    if (e.wait.sinceFrame >= frame) continue;
    bool due = false;
    switch (e.wait.kind) {
      case WaitKind::NextFrame: due = true; break;
      case WaitKind::Seconds: due = now >= e.wait.wakeTime; break;
      case WaitKind::Until: due = e.wait.until && e.wait.until(); break;
      default: break;
    }
    if (due) Resume(e);
  }
  Reap();
}

void Scheduler::ResumeEndOfFrame() {
  auto end = entries_.end();
  if (!entries_.empty()) end = std::prev(entries_.end());
  bool last = entries_.empty();
  for (auto it = entries_.begin(); !last;) {
    last = (it == end);
    RoutineEntry& e = *it;
    ++it;
    if (e.stopped || e.finished || e.wait.kind != WaitKind::EndOfFrame) continue;
    if (!e.owner) {
      e.stopped = true;
      continue;
    }
    // An end-of-frame wait begun during this frame's end-of-frame pass waits for the next frame's.
    if (e.wait.sinceFrame > frame) continue;
    Resume(e);
  }
  Reap();
}

void Scheduler::DestroyAll() {
  for (auto& e : entries_) e.stopped = true;
  int saved = depth_;
  depth_ = 0;
  for (auto& e : entries_) e.running = false;
  Reap();
  depth_ = saved;
}

}  // namespace engine
