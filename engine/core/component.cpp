/*
 * Connects components to what surrounds them: names and tags are read from the game object, while
 * enabling, coroutines and delayed calls go through its world. With no game object, names and tags
 * are empty and the world is not called. The cast table's class numbers and entries are also made
 * here, without locks, so threads may learn at once.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

namespace detail {
uint32_t NextComponentClassId() {
  // Starts at 1 because 0 marks a component without a class number.
  static std::atomic<uint32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void ComponentCastTable::Learn(uint32_t id, int32_t entry) {
  // The caller keeps `id` below kChunk * kChunks. Id 300 goes to chunk 1, place 44.
  std::atomic<std::atomic<int32_t>*>& slot = chunks_[id / kChunk];
  std::atomic<int32_t>* chunk = slot.load(std::memory_order_acquire);
  if (!chunk) {
    // Zeroed, so classes not yet learned read as kUnknown.
    auto* made = new std::atomic<int32_t>[kChunk]();
    if (slot.compare_exchange_strong(chunk, made, std::memory_order_acq_rel)) chunk = made;
    else delete[] made;  // another thread made it first; `chunk` is theirs
  }
  // Relaxed is enough: threads racing on one class and target store the same entry.
  chunk[id % kChunk].store(entry, std::memory_order_relaxed);
}
}  // namespace detail

const std::string& Component::name() const {
  static const std::string none;
  return gameObject_ ? gameObject_->name() : none;
}

const std::string& Component::tag() const {
  static const std::string none;
  return gameObject_ ? gameObject_->tag() : none;
}

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

std::string Component::TypeName() const {
  if (const TypeInfo* t = GetTypeInfo()) return t->name();
  int status = 0;
  // The demangler's buffer comes from malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : typeid(*this).name();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake, on an inactive object or during destruction, only the flag changes and no hook
  // runs.
  if (!gameObject() || !gameObject()->activeInHierarchy() || !awoken_ || IsDestroying()) return;
  World& w = *gameObject()->world();
  // OnDisable is only asked for when the enable call was made, so the two stay paired.
  if (enabled) w.CallEnable(this);
  else if (enabledCalled_) w.CallDisable(this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) { return StartCoroutine(std::string(), std::move(routine)); }

RoutineHandle Behaviour::StartCoroutine(std::string name, Routine routine) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    LogFault(FaultKind::Program, "Coroutine",
             "Coroutine couldn't be started because the game object '" + this->name() + "' is inactive!");
    return {};
  }
  return gameObject()->world()->routines().Start(this, std::move(routine), std::move(name));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  if (gameObject()) gameObject()->world()->routines().Stop(handle.id());
}

void Behaviour::StopCoroutine(std::string_view name) {
  // A zero count skips the runner's search.
  if (gameObject() && routineCount_ > 0) gameObject()->world()->routines().StopNamed(this, name);
}

void Behaviour::StopAllCoroutines() {
  if (gameObject() && routineCount_ > 0) gameObject()->world()->routines().StopAll(this);
}

void Behaviour::Invoke(std::function<void()> fn, double seconds) {
  if (gameObject()) gameObject()->world()->Delay(Ref<Object>(this), seconds, std::move(fn));
}

}  // namespace engine

// The two roots of every registered component class.
QUORVAN_COMPONENT(engine::Component, void);
QUORVAN_COMPONENT(engine::Behaviour, engine::Component);
