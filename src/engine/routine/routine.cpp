// Awaitables and the scheduler of timed routines.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/component.h"

namespace engine {

// Ties coroutine suspension to the frame loop. Start gives a routine an entry, shared by the
// routines it awaits; a timed awaitable records its own handle there as the leaf and queues the
// entry by kind of wait. ResumeUpdate and ResumeEndOfFrame look queue items up through Live and
// resume the leaf. A child that ends hands control to its parent here, while a root that ends
// marks the entry finished. Stopping only marks entries, and Reap destroys their frames later.
// Waits are judged against now and frame, so both must be current before a pass.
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

// The child takes over the parent's entry, so a wait inside it is queued for the whole chain.
// Returning its handle starts it at once in the parent's place, and the continuation set here is
// what the final awaiter later returns to.
std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  RoutineEntry* e = parent.promise().entry;
  child.promise().entry = e;
  child.promise().continuation = parent;
  if (e) e->leaf = child;
  return child;
}

namespace {
void SetWait(Routine::Handle h, WaitKind kind, double wake, std::function<bool()> until = {},
             double idleUntil = -std::numeric_limits<double>::infinity()) {
  RoutineEntry* e = h.promise().entry;
  if (!e) return;
  // A resume must continue the innermost routine, the one that has just suspended, not the root.
  e->leaf = h;
  e->wait.kind = kind;
  e->wait.wakeTime = wake;
  e->wait.until = std::move(until);
  e->wait.idleUntil = idleUntil;
  e->scheduler->Enqueue(*e);
}
}  // namespace

void SecondsAwaiter::await_suspend(Routine::Handle h) noexcept {
  RoutineEntry* e = h.promise().entry;
  // With now at 10, Seconds(2.5) wakes at 12.5.
  SetWait(h, WaitKind::Seconds, (e ? e->scheduler->now : 0) + seconds);
}
void NextFrameAwaiter::await_suspend(Routine::Handle h) noexcept { SetWait(h, WaitKind::NextFrame, 0, {}, idleUntil); }
void EndOfFrameAwaiter::await_suspend(Routine::Handle h) noexcept { SetWait(h, WaitKind::EndOfFrame, 0, {}, idleUntil); }
void UntilAwaiter::await_suspend(Routine::Handle h) noexcept { SetWait(h, WaitKind::Until, 0, pred); }

Scheduler::~Scheduler() { DestroyAll(); }

RoutineEntry* Scheduler::Start(Component* owner, std::string name, Routine routine) {
  if (!routine.Valid()) return nullptr;
  auto entry = std::make_unique<RoutineEntry>();
  RoutineEntry& e = *entry;
  e.scheduler = this;
  e.id = nextId_++;
  e.owner = Ref<Component>(owner);
  e.ownerRaw = owner;
  e.name = std::move(name);
  e.root = routine.Release();
  // Set before the first Resume, because the routine's first wait finds its scheduler through this
  // entry.
  e.root.promise().entry = &e;
  e.leaf = e.root;
  entries_.emplace(e.id, std::move(entry));
  byOwner_[owner].push_back(&e);
  Resume(e);
  // Read before Reap, which may free the entry. A routine that ends without waiting gives nullptr.
  bool alive = !e.finished && !e.stopped;
  if (!alive) MarkStopped(e);
  Reap();
  return alive ? &e : nullptr;
}

void Scheduler::Enqueue(RoutineEntry& e) {
  e.wait.sinceFrame = frame;
  // Each wait gets a new serial, so an item left from wait 3 is ignored by Live once the entry is
  // at wait 4.
  uint64_t serial = ++e.waitSerial;
  switch (e.wait.kind) {
    case WaitKind::NextFrame: nextFrame_.push_back({e.id, serial}); break;
    case WaitKind::EndOfFrame: endOfFrame_.push_back({e.id, serial}); break;
    case WaitKind::Until: until_.push_back({e.id, serial}); break;
    // The running order breaks ties: routines with the same wake time resume in the order they
    // were queued.
    case WaitKind::Seconds: seconds_.push({e.wait.wakeTime, order_++, e.id, serial}); break;
    default: break;
  }
}

RoutineEntry* Scheduler::Live(uint64_t id, uint64_t serial) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  RoutineEntry* e = it->second.get();
  if (e->waitSerial != serial || e->stopped || e->finished) return nullptr;
  // The owner is gone, so its routine is stopped here instead of being resumed.
  if (!e->owner) {
    MarkStopped(*e);
    return nullptr;
  }
  return e;
}

void Scheduler::Resume(RoutineEntry& e) {
  if (e.stopped || e.finished) return;
  ++resumed_;
  // Read before resuming, since the next wait overwrites this field.
  const bool fromPoll = e.wait.idleUntil > -std::numeric_limits<double>::infinity();
  e.wait.kind = WaitKind::None;
  e.running = true;
  // While depth_ is above zero Reap does nothing, so no frame is destroyed underneath a running
  // step.
  ++depth_;
  e.leaf.resume();
  --depth_;
  e.running = false;
  if (e.finished) MarkStopped(e);
  // Resumed from a poll only to poll again: it found nothing changed.
  const bool pollsAgain = !e.stopped && (e.wait.kind == WaitKind::NextFrame || e.wait.kind == WaitKind::EndOfFrame) &&
                          e.wait.idleUntil > -std::numeric_limits<double>::infinity();
  if (fromPoll && pollsAgain) ++polls_;
}

void Scheduler::MarkStopped(RoutineEntry& e) {
  e.stopped = true;
  // An entry enters reap_ only once however often it is stopped, so its frame is not destroyed
  // twice.
  if (!e.reapQueued) {
    e.reapQueued = true;
    reap_.push_back(&e);
  }
}

void Scheduler::StopByName(const Component* owner, std::string_view name) {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return;
  for (RoutineEntry* e : it->second)
    if (e->name == name) MarkStopped(*e);
  // Reap edits the owner's list and may erase it, so it has to wait until the loop is over.
  Reap();
}

void Scheduler::StopAll(const Component* owner) {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return;
  for (RoutineEntry* e : it->second) MarkStopped(*e);
  Reap();
}

bool Scheduler::IsRunning(const Component* owner, std::string_view name) const {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return false;
  for (const RoutineEntry* e : it->second)
    if (e->name == name && !e->stopped && !e->finished) return true;
  return false;
}

int Scheduler::CountFor(const Component* owner) const {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return 0;
  int n = 0;
  for (const RoutineEntry* e : it->second)
    if (!e->stopped && !e->finished) ++n;
  return n;
}

// Frames of stopped or finished routines are destroyed only when none of them is running, so a
// routine that stops itself (or its owner's routines) finishes its current step safely.
void Scheduler::Reap() {
  if (depth_ > 0 || reap_.empty()) return;
  std::vector<RoutineEntry*> batch;
  // Entries marked while frames are being destroyed go into the emptied reap_, not into the list
  // being walked.
  batch.swap(reap_);
  for (RoutineEntry* e : batch) {
    if (e->running) {
      reap_.push_back(e);
      continue;
    }
    if (e->root) e->root.destroy();
    e->root = {};
    // Looked up by the raw pointer, which is only a key here, as the owner itself may no longer
    // exist.
    auto own = byOwner_.find(e->ownerRaw);
    if (own != byOwner_.end()) {
      auto& v = own->second;
      v.erase(std::remove(v.begin(), v.end(), e), v.end());
      if (v.empty()) byOwner_.erase(own);
    }
    // Frees the entry, so it comes last.
    entries_.erase(e->id);
  }
}

void Scheduler::ResumeList(std::vector<Item>& list, WaitKind kind) {
  std::vector<Item> batch;
  // Waits queued during the pass land in the emptied list and are left for a later pass.
  batch.swap(list);
  std::vector<Item> keep;
  for (const Item& it : batch) {
    RoutineEntry* e = Live(it.id, it.serial);
    if (!e) continue;
    // Never resumed in the frame it suspended in.
    bool due = e->wait.sinceFrame < frame && (kind == WaitKind::NextFrame || (e->wait.until && e->wait.until()));
    if (due) Resume(*e);
    else keep.push_back(it);
  }
  // Items not yet due go back in front of the new ones, keeping the order of waiting.
  list.insert(list.begin(), keep.begin(), keep.end());
}

void Scheduler::ResumeUpdate() {
  ResumeList(nextFrame_, WaitKind::NextFrame);
  std::vector<Timed> notYet;
  while (!seconds_.empty() && seconds_.top().wake <= now) {
    Timed t = seconds_.top();
    seconds_.pop();
    RoutineEntry* e = Live(t.id, t.serial);
    if (!e) continue;
    // Seconds(0) begun in this pass at now 10 wakes at 10 and would be popped again in this same
    // loop. Held aside, it returns to the queue for the next frame.
    if (e->wait.sinceFrame >= frame) {
      notYet.push_back(t);
      continue;
    }
    Resume(*e);
  }
  for (const Timed& t : notYet) seconds_.push(t);
  ResumeList(until_, WaitKind::Until);
  Reap();
}

void Scheduler::ResumeEndOfFrame() {
  // Routines that wait for the end of the frame again during this pass go to the next frame's.
  std::vector<Item> batch;
  batch.swap(endOfFrame_);
  for (const Item& it : batch) {
    RoutineEntry* e = Live(it.id, it.serial);
    // There is no sinceFrame test here: a routine that began this wait earlier in the frame
    // resumes at the end of that same frame.
    if (e) Resume(*e);
  }
  Reap();
}

double Scheduler::FramesNeededFrom() const {
  constexpr double kNow = -std::numeric_limits<double>::infinity();
  // A condition has to be tested every frame, so one waiting item settles the answer.
  if (!until_.empty()) return kNow;
  double from = std::numeric_limits<double>::infinity();
  for (const std::vector<Item>* list : {&nextFrame_, &endOfFrame_}) {
    for (const Item& it : *list) {
      auto e = entries_.find(it.id);
      // A wait gone stale (its routine stopped or waiting on something else) counts until the
      // frame that clears it, as it always has.
      if (e == entries_.end() || e->second->waitSerial != it.serial) return kNow;
      // Idle waits until 12 and 15 give 12; a single plain wait gives -infinity.
      from = std::min(from, e->second->wait.idleUntil);
      if (from == kNow) return kNow;
    }
  }
  return from;
}

void Scheduler::DestroyAll() {
  for (auto& [id, e] : entries_) MarkStopped(*e);
  int saved = depth_;
  // Reap holds back while depth_ is above zero and keeps entries marked running, so both are
  // cleared to make it take every entry.
  depth_ = 0;
  for (auto& [id, e] : entries_) e->running = false;
  Reap();
  depth_ = saved;
  // Items left behind would name destroyed entries, and FramesNeededFrom would count them as
  // needing a frame now.
  nextFrame_.clear();
  endOfFrame_.clear();
  until_.clear();
  seconds_ = {};
}

}  // namespace engine
