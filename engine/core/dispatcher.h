#pragma once
// Work from other threads onto the main thread, and background work onto a small pool.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// Any thread queues work; the running world drains the queue at the start of each frame,
// in the order it was queued. Work queued while a frame drains runs in the next frame.
class MainThread {
 public:
  static void Post(std::function<void()> work);
  // Dropped when `owner` is gone by the time it would run.
  static void Post(Ref<Object> owner, std::function<void()> work);
  static bool IsMainThread();
  // Runs what is queued now; returns how many ran. Called by the world.
  static size_t Drain();
  static void Discard();
  static void SetMainThread(std::thread::id id);
};

// At most eight workers run background work. No game object may be touched from it.
class WorkerPool {
 public:
  static constexpr int kMaxWorkers = 8;
  static WorkerPool& Instance();
  ~WorkerPool();

  void Run(std::function<void()> job);
  // Jobs running or queued.
  int Busy() const;
  // Blocks until every queued job has finished (tests).
  void WaitIdle();

 private:
  WorkerPool() = default;
  void Loop();
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<std::function<void()>> jobs_;  // waiting from head_ on
  size_t head_ = 0;
  std::vector<std::thread> threads_;
  int running_ = 0;
  int waiting_ = 0;
  bool stopping_ = false;
};

}  // namespace engine
