#include "foundation/static_state.h"

#include <mutex>
#include <utility>

namespace quorvan {

namespace {

struct Entry {
  std::string owner;
  std::function<void()> reset;
};

// Built on first use: registrations run during static initialisation, in any order.
struct Registry {
  std::mutex mutex;
  std::vector<Entry> entries;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

bool StaticState::Register(std::string_view owner, std::function<void()> reset) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.entries.push_back({std::string(owner), std::move(reset)});
  return true;
}

void StaticState::ResetAll() {
  std::vector<std::function<void()>> resets;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (const Entry& e : r.entries) resets.push_back(e.reset);
  }
  // Outside the lock: a reset may reach a singleton that registers itself on first use.
  for (const auto& reset : resets)
    if (reset) reset();
}

int StaticState::Reset(std::string_view owner) {
  std::vector<std::function<void()>> resets;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (const Entry& e : r.entries)
      if (e.owner == owner) resets.push_back(e.reset);
  }
  for (const auto& reset : resets)
    if (reset) reset();
  return static_cast<int>(resets.size());
}

std::vector<std::string> StaticState::Owners() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> owners;
  for (const Entry& e : r.entries) owners.push_back(e.owner);
  return owners;
}

bool StaticState::IsRegistered(std::string_view owner) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  for (const Entry& e : r.entries)
    if (e.owner == owner) return true;
  return false;
}

}  // namespace quorvan
