// Work crossing threads: the main-thread queue and the worker pool.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <map>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "tests/support/temp_world.h"

namespace {

class ThreadsTest : public ::testing::Test, public testing_support::WorldFixture {};

TEST_F(ThreadsTest, WorkFromSeveralThreadsArrivesOnTheMainThreadInOrder) {
  constexpr int kThreads = 6, kItems = 500;
  std::vector<std::pair<int, int>> received;  // main thread only
  std::atomic<bool> offMain{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &received, &offMain] {
      for (int i = 0; i < kItems; ++i)
        engine::MainThread::Post([t, i, &received, &offMain] {
          if (!engine::MainThread::IsMainThread()) offMain = true;
          received.emplace_back(t, i);
        });
    });
  for (auto& th : threads) th.join();
  EXPECT_TRUE(received.empty()) << "nothing runs before the next frame";
  world().Step();
  ASSERT_EQ(received.size(), size_t(kThreads * kItems));
  EXPECT_FALSE(offMain);
  std::map<int, int> next;
  for (auto [t, i] : received) {
    EXPECT_EQ(i, next[t]) << "thread " << t << " out of order";
    next[t] = i + 1;
  }
}

TEST_F(ThreadsTest, WorkQueuedWhileDrainingRunsNextFrameAndOwnedWorkDiesWithOwner) {
  int ran = 0;
  engine::MainThread::Post([&] {
    ++ran;
    engine::MainThread::Post([&] { ++ran; });
  });
  auto* go = engine::GameObject::Create("Owner");
  engine::MainThread::Post(engine::Ref<engine::Object>(go), [&] { ran += 100; });
  engine::DestroyImmediate(go);
  world().Step();
  EXPECT_EQ(ran, 1);
  world().Step();
  EXPECT_EQ(ran, 2);
}

TEST_F(ThreadsTest, WorkerPoolRunsAtMostEightAtOnceAndReportsBackThroughTheQueue) {
  std::atomic<int> running{0}, peak{0}, finished{0};
  for (int i = 0; i < 40; ++i)
    engine::WorkerPool::Instance().Run([&] {
      int now = ++running;
      int p = peak.load();
      while (now > p && !peak.compare_exchange_weak(p, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      --running;
      engine::MainThread::Post([&] { ++finished; });
    });
  engine::WorkerPool::Instance().WaitIdle();
  EXPECT_LE(peak.load(), engine::WorkerPool::kMaxWorkers);
  EXPECT_EQ(finished.load(), 0);
  world().Step();
  EXPECT_EQ(finished.load(), 40);
}

// A burst of jobs handed over while a worker waits gets as many workers as it needs (up to
// eight): a worker that has been woken for one job but not yet taken it does not count as free
// for the next. Eight jobs that each wait for all eight to be running finish only so.
TEST_F(ThreadsTest, ABurstOfJobsGetsAWorkerForEachUpToEight) {
  auto& pool = engine::WorkerPool::Instance();
  pool.Run([] {});
  pool.WaitIdle();  // one worker, waiting
  std::mutex m;
  std::condition_variable cv;
  int started = 0;
  std::atomic<int> together{0};
  for (int i = 0; i < engine::WorkerPool::kMaxWorkers; ++i)
    pool.Run([&] {
      std::unique_lock<std::mutex> lock(m);
      ++started;
      cv.notify_all();
      if (cv.wait_for(lock, std::chrono::seconds(10), [&] { return started == engine::WorkerPool::kMaxWorkers; }))
        ++together;
    });
  pool.WaitIdle();
  EXPECT_EQ(together.load(), engine::WorkerPool::kMaxWorkers) << "the jobs ran one after another";
}

// A thread that took the sink just before a capture ended may still write through it.
TEST(LogCaptureTest, ASinkTakenBeforeTheCaptureEndedStaysSafeToCall) {
  engine::LogSink taken;
  {
    engine::LogCapture capture;
    taken = engine::SetLogSink({});
    engine::SetLogSink(taken);
    taken(engine::LogRecord{engine::LogLevel::Info, "while it lives", {}, {}, {}});
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "while it lives"));
  }
  taken(engine::LogRecord{engine::LogLevel::Warning, "after it ended", {}, {}, {}});
  std::thread late([&] { taken(engine::LogRecord{engine::LogLevel::Info, "from another thread", {}, {}, {}}); });
  late.join();
}

}  // namespace
