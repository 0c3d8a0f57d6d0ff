// Timed routines: C++20 coroutines that belong to a component and are resumed by the frame loop.
// A routine suspends with co_await Seconds(t), NextFrame(), EndOfFrame(), Until(pred) or on another
// Routine, and dies with its owner. The handle is move-only so exactly one scheduler resumes it.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "engine/routine/coroutine.h"

namespace engine {

class Scheduler;
struct RoutineEntry;

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Until };

class Routine {
 public:
  struct promise_type {
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it in place; the caller resumes when it has finished.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// What a suspended routine waits for.
struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double wakeTime = 0;       // Seconds
  uint64_t sinceFrame = 0;   // never resumed in the frame it suspended in
  std::function<bool()> until;
  // NextFrame and EndOfFrame: the game time from which the wait itself needs a frame; before it,
  // only input, another routine or a timed call can change what it waits for. -infinity (every
  // plain wait for a frame): now.
  double idleUntil = -std::numeric_limits<double>::infinity();
};

struct SecondsAwaiter {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
  double idleUntil = -std::numeric_limits<double>::infinity();
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
  double idleUntil = -std::numeric_limits<double>::infinity();
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
struct UntilAwaiter {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

inline SecondsAwaiter Seconds(float s) { return {s}; }
inline NextFrameAwaiter NextFrame() { return {}; }
inline EndOfFrameAwaiter EndOfFrame() { return {}; }
// The same waits, resumed in every frame that runs as those are, for a routine that polls what only
// input, another routine or a timed call can change, or the passing of game time up to `due` (a
// countdown's end; infinity when time alone changes nothing): a loop that sleeps while nothing is
// due need not wake for them before `due`.
inline NextFrameAwaiter NextFrameIdleUntil(double due) { return {due}; }
inline EndOfFrameAwaiter EndOfFrameIdleUntil(double due) { return {due}; }
inline UntilAwaiter Until(std::function<bool()> pred) { return {std::move(pred)}; }
// Waits while the predicate holds (re-tested each frame).
inline UntilAwaiter While(std::function<bool()> pred) {
  return {[p = std::move(pred)] { return !p(); }};
}

}  // namespace engine
