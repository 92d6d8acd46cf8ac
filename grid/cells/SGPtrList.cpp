/*
 * Keeps its slots in a vector that only grows until EmptyList, so an index stays valid while its
 * slot is in use. Each addition reuses the lowest free slot.
 */
#include "grid/cells/SGPtrList.h"

#include <cstring>

int CSGPtrList::AddPointer(void* pointer, qint32 param, const void* data) {
  // count_ reaching the capacity means every slot is used, so 10 are appended and the scan below
  // lands on the first new one. For example, 10 used slots grow to 20, and the new index is 10.
  if (count_ >= int(slots_.size())) slots_.resize(slots_.size() + 10);
  for (int i = 0; i < int(slots_.size()); ++i) {
    Slot& slot = slots_[i];
    if (slot.used) continue;
    slot.used = 1;
    slot.pointer = pointer;
    slot.param = param;
    // Copies exactly 16 bytes. Without data, a reused slot keeps the bytes it held before.
    if (data) std::memcpy(slot.data.data(), data, slot.data.size());
    ++count_;
    return i;
  }
  return -1;
}

int CSGPtrList::RemovePointer(int index) {
  if (index < 0 || index >= int(slots_.size())) return 1;
  Slot& slot = slots_[index];
  if (slot.used) {
    slot.used = 0;
    slot.pointer = nullptr;
    --count_;
  }
  return 0;
}

void* CSGPtrList::GetPointer(int index) const {
  if (index < 0 || index >= int(slots_.size()) || !slots_[index].used) return nullptr;
  return slots_[index].pointer;
}

qint32 CSGPtrList::GetParam(int index) const {
  if (index < 0 || index >= int(slots_.size())) return 0;
  return slots_[index].param;
}

int CSGPtrList::UpdateParam(int index, qint32 param) {
  if (index < 0 || index >= int(slots_.size())) return 1;
  if (!slots_[index].used) return 2;
  slots_[index].param = param;
  return 0;
}

int CSGPtrList::FindPointer(const void* pointer) const {
  for (int i = 0; i < int(slots_.size()); ++i)
    if (slots_[i].used && slots_[i].pointer == pointer) return i;
  return -1;
}

void CSGPtrList::EmptyList() {
  slots_.clear();
  // After this the capacity is 0, so every index handed out earlier falls outside it.
  slots_.shrink_to_fit();
  count_ = 0;
}
