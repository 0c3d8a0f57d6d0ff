// The worker pool: jobs run on its threads, or, with none, on the caller's thread a slice at a time.
#include "platform/sdl/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace engine {
namespace {

TEST(WorkerPoolTest, WithoutThreadsJobsRunOnTheCallerInSlicesOfTheBudget) {
  WorkerPool pool(0);
  EXPECT_EQ(pool.threads(), 0u);
  int ran = 0;
  for (int i = 0; i < 5; ++i) pool.Post([&] { ++ran; });
  EXPECT_EQ(ran, 0) << "nothing runs by itself";
  double now = 0;
  auto clock = [&] { return now += 1; };  // each reading one second later
  EXPECT_EQ(pool.RunHere(0, clock), 1u) << "at least one job, even with no time";
  EXPECT_EQ(pool.RunHere(2.5, clock), 3u);
  EXPECT_EQ(ran, 4);
  EXPECT_EQ(pool.Queued(), 1u);
  EXPECT_EQ(pool.RunHere(100, clock), 1u);
  EXPECT_EQ(pool.RunHere(100, clock), 0u);
}

TEST(WorkerPoolTest, ThreadsRunEveryJobAndTheCallerMayHelp) {
  std::mutex m;
  std::condition_variable cv;
  int done = 0;
  {
    WorkerPool pool(3);
    EXPECT_EQ(pool.threads(), 3u);
    for (int i = 0; i < 50; ++i)
      pool.Post([&] {
        std::lock_guard lock(m);
        ++done;
        cv.notify_all();
      });
    pool.RunHere(0, [] { return 0.0; });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done == 50; });
  }
  EXPECT_EQ(done, 50);
  EXPECT_LE(WorkerPool::ThreadsForThisMachine(), WorkerPool::kMaxThreads);
}

}  // namespace
}  // namespace engine
