#include "foundation/static_state.h"

#include <mutex>
#include <utility>

#include "engine/core/memory_short.h"
#include "engine/core/random.h"
#include "engine/media/picture_cache.h"

namespace quorvan {

namespace {

struct Entry {
  std::string owner;
  std::function<void()> reset;
  uint64_t id = 0;  // a Registration's, 0 for the registrations that last the process
};

// Built on first use: registrations run during static initialisation, in any order.
struct Registry {
  std::mutex mutex;
  std::vector<Entry> entries;
  uint64_t lastId = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

namespace {
// The engine's one generator: a new process starts its own sequence from the beginning.
[[maybe_unused]] const bool kRandomRegistered =
    StaticState::Register("engine::Random", [] { engine::Random::Reset(); });
// A run that ran short of memory: its stop, and the pictures' budget it lowered.
[[maybe_unused]] const bool kMemoryRegistered = StaticState::Register("engine::memory", [] {
  engine::memory::Reset();
  engine::PictureCache::Instance().SetBudget(-1);
});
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

StaticState::Registration::Registration(std::string_view owner, std::function<void()> reset) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  id_ = ++r.lastId;
  r.entries.push_back({std::string(owner), std::move(reset), id_});
}

StaticState::Registration::~Registration() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.entries, [this](const Entry& e) { return e.id == id_; });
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
