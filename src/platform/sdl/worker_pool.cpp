// The worker threads and the main thread's share of their queue.
#include "platform/sdl/worker_pool.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <system_error>

namespace engine {

WorkerPool::WorkerPool(unsigned threads) {
  try {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
    for (unsigned i = 0, n = BackgroundThreadsFor(threads); i < n && !workers_.empty(); ++i)
      backgroundWorkers_.emplace_back([this] { WorkInBackground(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for (or none): the jobs still run, on those there are or in RunHere.
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
    background_.clear();
  }
  wake_.notify_all();
  wakeBackground_.notify_all();
  for (std::thread& t : workers_) t.join();
  for (std::thread& t : backgroundWorkers_) t.join();
}

unsigned WorkerPool::ThreadsForThisMachine() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;  // a browser build without threads: the work runs on the main thread, over frames
#endif
  unsigned cores = std::thread::hardware_concurrency();
  if (cores <= 1) return cores == 1 ? 1 : 2;
  return std::min(cores - 1, kMaxThreads);
}

void WorkerPool::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkerPool::PostFirst(Job job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_front(std::move(job));
  }
  wake_.notify_one();
}

void WorkerPool::PostBackground(Job job, bool first) {
  {
    std::lock_guard lock(mutex_);
    if (first) background_.push_front(std::move(job));
    else background_.push_back(std::move(job));
  }
  wakeBackground_.notify_one();
}

size_t WorkerPool::QueuedInBackground() const {
  std::lock_guard lock(mutex_);
  return background_.size();
}

bool WorkerPool::TakeJob(Job& out) {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return false;
  out = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

size_t WorkerPool::RunHere(double budgetSeconds, const Clock& clock) {
  double start = clock();
  size_t ran = 0;
  Job job;
  while (TakeJob(job)) {
    job();
    ++ran;
    if (clock() - start >= budgetSeconds) break;
  }
  return ran;
}

size_t WorkerPool::Queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void WorkerPool::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job();
  }
}

void WorkerPool::WorkInBackground() {
#if defined(__linux__)
  // This thread only: the frames and the workers go first when the cores are all busy. Not being
  // allowed to is no reason not to run.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wakeBackground_.wait(lock, [this] { return stopping_ || !background_.empty(); });
      if (stopping_) return;
      job = std::move(background_.front());
      background_.pop_front();
    }
    job();
  }
}

}  // namespace engine
