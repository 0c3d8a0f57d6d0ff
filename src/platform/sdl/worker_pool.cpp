// The worker threads and the main thread's share of their queue.
#include "platform/sdl/worker_pool.h"

#include <algorithm>
#include <system_error>

namespace engine {

WorkerPool::WorkerPool(unsigned threads) {
  try {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for (or none): the jobs still run, on those there are or in RunHere.
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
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

}  // namespace engine
