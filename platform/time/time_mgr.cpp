#include "platform/time/time_mgr.h"

#include <algorithm>

namespace Q_SDK {

std::shared_ptr<TimeTask> TimeMgr::AddTask(float timeDelay, bool repeat, TimeTaskDelegate timeTaskCallback) {
  auto task = std::make_shared<TimeTask>(TimeTask{timeDelay, timeDelay, repeat, std::move(timeTaskCallback)});
  taskList.push_back(task);
  return task;
}

void TimeMgr::AddTask(std::shared_ptr<TimeTask> taskToAdd) {
  if (!taskToAdd || Contains(taskToAdd.get())) return;
  taskList.push_back(std::move(taskToAdd));
}

bool TimeMgr::RemoveTask(const TimeTaskDelegate& taskToRemove) {
  if (!taskToRemove) return false;
  auto it = std::find_if(taskList.begin(), taskList.end(),
                         [&](const auto& t) { return t->timeTaskCallBack == taskToRemove; });
  if (it == taskList.end()) return false;
  taskList.erase(it);
  return true;
}

bool TimeMgr::Contains(const TimeTask* task) const {
  return std::any_of(taskList.begin(), taskList.end(), [&](const auto& t) { return t.get() == task; });
}

void TimeMgr::Tick() {
  const float step = engine::Time::deltaTime();
  // The walk goes over the frame's own copy: a callback that changes the list cannot make
  // it skip a task or run one twice.
  const std::vector<std::shared_ptr<TimeTask>> walk = taskList;
  for (const auto& task : walk) {
    if (!Contains(task.get())) continue;  // removed by an earlier callback of this frame
    task->timeDelay -= step;
    if (task->timeDelay > 0) continue;
    const TimeTaskDelegate callback = task->timeTaskCallBack;
    if (task->repeat) task->timeDelay = task->timeDelayOnly;
    else {
      auto it = std::find(taskList.begin(), taskList.end(), task);
      if (it != taskList.end()) taskList.erase(it);
    }
    callback();
  }
}

}  // namespace Q_SDK

QUORVAN_COMPONENT(Q_SDK::TimeMgr, engine::Behaviour);
