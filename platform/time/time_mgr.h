#pragma once
// The service layer's timer list: tasks that call back after a delay, once or repeatedly.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/singleton.h"

namespace Q_SDK {

// A callback without arguments whose copies share one identity, so a task is removed by
// handing back (a copy of) the callback it was added with.
class TimeTaskDelegate {
 public:
  TimeTaskDelegate() = default;
  template <class F>
    requires std::is_invocable_v<F&> TimeTaskDelegate(F fn)
        : fn_(std::make_shared<std::function<void()>>(std::move(fn))) {}

    explicit operator bool() const { return fn_ && *fn_; }
    void operator()() const {
      if (*this) (*fn_)();
    }
    // Equal when both are copies of one delegate.
    bool operator==(const TimeTaskDelegate& other) const { return fn_ && fn_ == other.fn_; }

   private:
    std::shared_ptr<std::function<void()>> fn_;
};

struct TimeTask {
  float timeDelay = 0;      // seconds still to wait
  float timeDelayOnly = 0;  // the period given at creation
  bool repeat = false;
  TimeTaskDelegate timeTaskCallBack;
};

class TimeMgr : public Q_SDK::MonoSingleton<TimeMgr> {
 public:
  static MonoSingletonAttribute SingletonAttribute() { return {"Q_SDK/TimeMgr"}; }

  // A task that waits `timeDelay` seconds (game time) and repeats with that period when
  // `repeat` is set.
  std::shared_ptr<TimeTask> AddTask(float timeDelay, bool repeat, TimeTaskDelegate timeTaskCallback);
  // Adds the task unless it is missing or already in the list.
  void AddTask(std::shared_ptr<TimeTask> taskToAdd);
  // Removes the first task whose callback is `taskToRemove`; false for an empty callback
  // or no match.
  bool RemoveTask(const TimeTaskDelegate& taskToRemove);
  void RemoveAll() { taskList.clear(); }

  // Once per frame. A callback may add or remove tasks: every task that was in the list
  // when the frame began and is still there is handled once; tasks added during the walk
  // wait for the next frame.
  void Tick();
  void Update() override { Tick(); }

  std::vector<std::shared_ptr<TimeTask>> taskList;

 private:
  bool Contains(const TimeTask* task) const;
};

}  // namespace Q_SDK
