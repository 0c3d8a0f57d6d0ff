// A small pool of worker threads for work the main thread should not wait on (rasterising
// pictures). Where no thread can be had the pool has none, and the same jobs run on the main
// thread in slices of a frame, through RunHere. Background jobs (pictures wanted later) have
// threads of their own, fewer and at a lower priority, so that neither the workers nor the
// thread that draws the frames wait for them.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
 public:
  using Job = std::function<void()>;
  using Clock = std::function<double()>;  // seconds, monotonic

  // `threads` workers; 0, or a system that cannot start a thread, gives a pool without threads.
  explicit WorkerPool(unsigned threads);
  // Jobs not yet started are dropped; running ones are finished first.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // One worker per core beyond the main thread's, at most kMaxThreads.
  static unsigned ThreadsForThisMachine();
  static constexpr unsigned kMaxThreads = 8;

  void Post(Job job);
  // Ahead of every job queued: the rest of a job already begun (a picture's bands), which is
  // wanted as soon as the pictures not yet started.
  void PostFirst(Job job);
  // Work for later, for the background threads; `first`: ahead of the background jobs queued.
  // A pool without threads has no background threads either: such jobs never run.
  void PostBackground(Job job, bool first = false);
  // One background thread for up to five workers, two beyond.
  static unsigned BackgroundThreadsFor(unsigned threads) { return threads == 0 ? 0 : threads < 6 ? 1 : 2; }
  unsigned backgroundThreads() const { return static_cast<unsigned>(backgroundWorkers_.size()); }
  // Runs queued jobs on the calling thread: at least one when any is queued, then more until
  // `budgetSeconds` have passed on `clock`. Returns how many ran. With workers it helps them.
  // Background jobs are left to the workers: the caller is the thread a frame waits on.
  size_t RunHere(double budgetSeconds, const Clock& clock);
  // Jobs posted and not yet taken by anyone (background jobs not counted).
  size_t Queued() const;
  size_t QueuedInBackground() const;
  unsigned threads() const { return static_cast<unsigned>(workers_.size()); }

 private:
  void Work();
  void WorkInBackground();
  bool TakeJob(Job& out);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::deque<Job> background_;
  std::condition_variable wakeBackground_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  std::vector<std::thread> backgroundWorkers_;
};

}  // namespace engine
