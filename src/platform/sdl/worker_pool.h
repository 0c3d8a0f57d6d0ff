// A small pool of worker threads for work the main thread should not wait on (rasterising
// pictures). Where no thread can be had the pool has none, and the same jobs run on the main
// thread in slices of a frame, through RunHere.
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
  // Runs queued jobs on the calling thread: at least one when any is queued, then more until
  // `budgetSeconds` have passed on `clock`. Returns how many ran. With workers it helps them.
  size_t RunHere(double budgetSeconds, const Clock& clock);
  // Jobs posted and not yet taken by anyone.
  size_t Queued() const;
  unsigned threads() const { return static_cast<unsigned>(workers_.size()); }

 private:
  void Work();
  bool TakeJob(Job& out);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace engine
