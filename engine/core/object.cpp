/*
 * Gives each living object a numbered slot, so that a handle made of a slot and a generation can
 * tell whether its object still exists. The Object constructor takes a slot and the destructor
 * returns it to a free list for reuse. The table and the free list are shared statics without a
 * lock.
 */
#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace detail {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
};

std::vector<Slot>& Slots() {
  static std::vector<Slot> slots(1);  // slot 0 is never used: a zeroed handle is null
  return slots;
}

std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}

}  // namespace

uint32_t AcquireSlot(Object* object, uint32_t* generation) {
  auto& slots = Slots();
  auto& free = FreeSlots();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  Slot& s = slots[index];
  // Old handles stop matching on reuse: one holding slot 5, generation 1 reads null after slot 5
  // is taken again as generation 2.
  if (++s.generation == 0) s.generation = 1;  // 0 marks a null handle
  s.object = object;
  *generation = s.generation;
  return index;
}

void ReleaseSlot(uint32_t slot) {
  auto& s = Slots()[slot];
  // The generation stays as it is, so until reuse an old handle still matches and reads this null.
  s.object = nullptr;
  FreeSlots().push_back(slot);
}

Object* LookupSlot(uint32_t slot, uint32_t generation) {
  const auto& slots = Slots();
  if (slot >= slots.size()) return nullptr;
  const Slot& s = slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace detail

namespace {
uint64_t NextInstanceId() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

Object::Object() : instanceId_(NextInstanceId()) { slot_ = detail::AcquireSlot(this, &generation_); }

Object::~Object() { detail::ReleaseSlot(slot_); }

}  // namespace engine
