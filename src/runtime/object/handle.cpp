/*
 * Hands out and takes back the slots behind handles; Add and Remove both advance the generation,
 * so a ref matches only between the two.
 */
#include "runtime/object/handle.h"

namespace rt {

SlotRef SlotTable::Add(void* target) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[index];
  slot.target = target;
  if (++slot.generation == 0) slot.generation = 1;
  return {index, slot.generation};
}

void SlotTable::Remove(SlotRef ref) {
  // A stale or repeated ref stops here, so no index enters the free list twice.
  if (ref.index >= slots_.size() || slots_[ref.index].generation != ref.generation) return;
  Slot& slot = slots_[ref.index];
  slot.target = nullptr;
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(ref.index);
}

}  // namespace rt
