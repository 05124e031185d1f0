#include "engine/core/dispatcher.h"

#include <exception>
#include <system_error>

#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> items;
  std::thread::id mainThread = std::this_thread::get_id();
  // The batch being run, kept with its capacity so that a frame's posts need no memory.
  std::vector<std::function<void()>> running;
  bool draining = false;
};

Queue& TheQueue() {
  static Queue q;
  return q;
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
  if (!work) return;
  auto& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.items.push_back(std::move(work));
}

void MainThread::Post(Ref<Object> owner, std::function<void()> work) {
  if (!work) return;
  Post([owner, work = std::move(work)] {
    if (owner) work();
  });
}

bool MainThread::IsMainThread() {
  auto& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return std::this_thread::get_id() == q.mainThread;
}

void MainThread::SetMainThread(std::thread::id id) {
  auto& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.mainThread = id;
}

size_t MainThread::Drain() {
  auto& q = TheQueue();
  // A drain from inside posted work takes a batch of its own.
  std::vector<std::function<void()>> own;
  std::vector<std::function<void()>>& batch = q.draining ? own : q.running;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    batch.swap(q.items);
  }
  const bool outer = !q.draining;
  q.draining = true;
  for (auto& work : batch) Guard("main-thread work", nullptr, work);
  const size_t ran = batch.size();
  batch.clear();
  if (outer) q.draining = false;
  return ran;
}

void MainThread::Discard() {
  auto& q = TheQueue();
  std::vector<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(q.mutex);
  dropped.swap(q.items);
}

WorkerPool& WorkerPool::Instance() {
  static WorkerPool pool;
  return pool;
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::Run(std::function<void()> job) {
  if (!job) return;
  std::unique_lock<std::mutex> lock(mutex_);
  jobs_.push_back(std::move(job));
  // Grow lazily, up to the cap: a new worker when the queue holds more jobs than there are
  // workers waiting. A worker woken for a job counts as waiting until it takes it, so a burst
  // handed over before it runs needs the queue's length, not the waiting count alone, or the
  // whole burst would pile onto that one worker.
  if (jobs_.size() > static_cast<size_t>(waiting_) && static_cast<int>(threads_.size()) < kMaxWorkers) {
    try {
      threads_.emplace_back([this] { Loop(); });
    } catch (const std::system_error& e) {
      // No thread to be had: the workers there are take the job; with none, it runs here.
      if (threads_.empty()) {
        auto now = std::move(jobs_.back());
        jobs_.pop_back();
        lock.unlock();
        LogWarning(std::string("No worker thread could be started (") + e.what() + "); the work runs on the caller");
        Guard("background work", "the caller, without a worker", now);
        return;
      }
    }
  }
  wake_.notify_one();
}

int WorkerPool::Busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_ + static_cast<int>(jobs_.size() - head_);
}

void WorkerPool::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void WorkerPool::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++waiting_;
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --waiting_;
    if (jobs_.empty()) return;  // stopping with nothing left
    auto job = std::move(jobs_[head_]);
    // Taken from the front; the storage is kept, so the queue's steady use needs no memory.
    if (++head_ == jobs_.size()) {
      jobs_.clear();
      head_ = 0;
    } else if (head_ > 64 && head_ * 2 > jobs_.size()) {
      jobs_.erase(jobs_.begin(), jobs_.begin() + static_cast<ptrdiff_t>(head_));  // a long queue never empties
      head_ = 0;
    }
    ++running_;
    lock.unlock();
    Guard("background work", "a worker thread", job);
    lock.lock();
    --running_;
    if (jobs_.empty() && running_ == 0) idle_.notify_all();
  }
}

}  // namespace engine
