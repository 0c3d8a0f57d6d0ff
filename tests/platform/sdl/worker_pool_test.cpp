// The worker pool: jobs run on its threads, or, with none, on the caller's thread a slice at a time.
#include "platform/sdl/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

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
  // With readings one second apart, 1 and 2 seconds fall inside the 2.5 budget and 3 is past it,
  // so the third job is the last of this slice.
  EXPECT_EQ(pool.RunHere(2.5, clock), 3u);
  EXPECT_EQ(ran, 4);
  EXPECT_EQ(pool.Queued(), 1u);
  EXPECT_EQ(pool.RunHere(100, clock), 1u);
  EXPECT_EQ(pool.RunHere(100, clock), 0u);
}

TEST(WorkerPoolTest, JobsPostedFirstRunAheadOfThoseQueued) {
  WorkerPool pool(0);
  std::string order;
  pool.Post([&] { order += 'a'; });
  pool.Post([&] { order += 'b'; });
  pool.PostFirst([&] { order += '1'; });
  pool.PostFirst([&] { order += '2'; });
  // A clock that stands still never uses up the budget, so one call empties the queue.
  pool.RunHere(100, [] { return 0.0; });
  EXPECT_EQ(order, "21ab");
}

TEST(WorkerPoolTest, BackgroundJobsHaveThreadsOfTheirOwnThatNothingElseWaitsFor) {
  {
    WorkerPool pool(0);
    EXPECT_EQ(pool.backgroundThreads(), 0u);
    bool ran = false;
    pool.PostBackground([&] { ran = true; });
    EXPECT_EQ(pool.RunHere(100, [] { return 0.0; }), 0u) << "the caller is the thread a frame waits on";
    EXPECT_FALSE(ran);
    EXPECT_EQ(pool.QueuedInBackground(), 1u);
  }
  EXPECT_EQ(WorkerPool::BackgroundThreadsFor(1), 1u);
  EXPECT_EQ(WorkerPool::BackgroundThreadsFor(8), 2u);
  std::mutex m;
  std::condition_variable cv;
  auto signal = [&](bool& flag) {
    // The flag changes under the mutex, so a waiter cannot miss the notification between testing
    // it and going to sleep.
    std::lock_guard lock(m);
    flag = true;
    cv.notify_all();
  };
  auto await = [&](const bool& flag) {
    std::unique_lock lock(m);
    // Returns at once if the flag is already set, so the signal may come before the wait.
    cv.wait(lock, [&] { return flag; });
  };
  // One worker and one background thread: a background job that takes long holds up no other
  // job, and the background ones run in their own order.
  bool held = false, release = false, frameJob = false, done = false;
  std::string order;
  // Declared after the mutex, flags and string its jobs refer to, so it is destroyed before them.
  WorkerPool pool(1);
  EXPECT_EQ(pool.backgroundThreads(), 1u);
  pool.PostBackground([&] {
    signal(held);
    await(release);
  });
  // The only background thread is now occupied, so the next three jobs must queue and their order
  // does not depend on timing.
  await(held);
  pool.PostBackground([&] { order += "b1 "; });
  pool.PostBackground([&] { order += "b0 "; }, true);
  pool.PostBackground([&] { signal(done); });
  pool.Post([&] { signal(frameJob); });
  // Must come before the release: it shows the frame job finishing while the background job is
  // still blocked.
  await(frameJob);
  signal(release);
  await(done);
  EXPECT_EQ(order, "b0 b1 ");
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
    // Called before taking the lock, since a job run here locks the same non-recursive mutex.
    pool.RunHere(0, [] { return 0.0; });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done == 50; });
  }
  EXPECT_EQ(done, 50);
  EXPECT_LE(WorkerPool::ThreadsForThisMachine(), WorkerPool::kMaxThreads);
}

}  // namespace
}  // namespace engine
