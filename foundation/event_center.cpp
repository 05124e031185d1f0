/*
 * Keeps the listeners of the whole process in one map from event name to list and calls them on
 * the main thread. Adding a listener stamps it with a fresh id, and sending uses that id to drop
 * entries found dead. The overloads taking an enum turn it into its name first, so both forms
 * reach the same list.
 */
#include "foundation/event_center.h"

#include <algorithm>

namespace Q_SDK {
namespace {
uint64_t NextId() {
  // The first id is 1, so the default 0 of EventStruct is not handed out.
  static uint64_t next = 0;
  return ++next;
}

// Dead: no owner, no callback, or an owner that has been destroyed.
bool Live(const EventStruct& e) { return e.ownerIdentity && e.regTaget && e.action; }
}  // namespace

std::map<std::string, std::vector<EventStruct>>& EventCenter::notifyDic() {
  static std::map<std::string, std::vector<EventStruct>> dic;
  return dic;
}

void EventCenter::AddEvent(engine::Object* owner, const std::string& name, EventAction action) {
  notifyDic()[name].push_back({engine::Ref<engine::Object>(owner), owner, std::move(action), NextId()});
}

void EventCenter::AddEvent(engine::Object* owner, EventCenterName name, EventAction action) {
  AddEvent(owner, engine::EnumToString(name), std::move(action));
}

void EventCenter::SetEvent(engine::Object* owner, const std::string& name, EventAction action) {
  auto& list = notifyDic()[name];
  list.clear();
  list.push_back({engine::Ref<engine::Object>(owner), owner, std::move(action), NextId()});
}

void EventCenter::SetEvent(engine::Object* owner, EventCenterName name, EventAction action) {
  SetEvent(owner, engine::EnumToString(name), std::move(action));
}

// Matches the stored address, not the Ref, and walks backwards so that erasing does not shift
// entries still to be checked.
void EventCenter::RemoveEvent(const engine::Object* owner) {
  for (auto& [name, list] : notifyDic())
    for (size_t i = list.size(); i-- > 0;)
      if (list[i].ownerIdentity == owner) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

void EventCenter::SendEvent(const std::string& name, const std::any& argument) {
  if (!engine::MainThread::IsMainThread()) {
    // The lambda copies both values, since the caller's references may be gone when it runs.
    engine::MainThread::Post([name, argument] { SendEvent(name, argument); });
    return;
  }
  auto& dic = notifyDic();
  auto found = dic.find(name);
  if (found == dic.end()) return;
  std::vector<uint64_t> dead;
  // The length is read again at each step: listeners may change this very list.
  for (size_t i = 0; i < found->second.size(); ++i) {
    // A copy, because a listener that adds another may reallocate the list while its own callback
    // is running.
    EventStruct entry = found->second[i];
    if (Live(entry)) entry.action(argument);  // a failure ends the send and reaches the sender
    else dead.push_back(entry.id);
  }
  auto& list = dic[name];
  // Looked up by id, since listeners may have moved the positions.
  for (uint64_t id : dead) {
    auto it = std::find_if(list.begin(), list.end(), [id](const EventStruct& e) { return e.id == id; });
    if (it != list.end()) list.erase(it);
  }
}

void EventCenter::SendEvent(EventCenterName name, const std::any& argument) {
  SendEvent(engine::EnumToString(name), argument);
}

size_t EventCenter::ListenerCount(const std::string& name) {
  auto it = notifyDic().find(name);
  return it == notifyDic().end() ? 0 : it->second.size();
}

void EventCenter::ResetStatics() { notifyDic().clear(); }

}  // namespace Q_SDK
