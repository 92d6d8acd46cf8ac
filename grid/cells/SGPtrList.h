// A small indexed list of pointers with a parameter and 16 bytes of caller data per slot. The
// control keeps its registered fonts, bitmaps and cell types in such lists and hands out the
// slot indexes; a removed slot is reused by the next addition. The list never deletes the
// objects its pointers refer to.
#pragma once

#include <QtGlobal>
#include <array>
#include <vector>

class CSGPtrList {
 public:
  CSGPtrList() = default;
  CSGPtrList(const CSGPtrList&) = delete;
  CSGPtrList& operator=(const CSGPtrList&) = delete;
  virtual ~CSGPtrList() = default;

  // Takes the first free slot (growing by 10 slots when all are in use); the slot index.
  int AddPointer(void* pointer, qint32 param = 0, const void* data = nullptr);
  // 1 outside the capacity; otherwise frees the slot (its parameter and data stay) and answers 0.
  int RemovePointer(int index);
  void* GetPointer(int index) const;
  // The parameter of any slot inside the capacity, used or not; 0 outside.
  qint32 GetParam(int index) const;
  // 1 outside the capacity, 2 for a free slot, else 0.
  int UpdateParam(int index, qint32 param);
  int FindPointer(const void* pointer) const;
  int GetCount() const { return count_; }
  // The capacity: callers loop up to it and skip free slots.
  int GetMaxIndex() const { return int(slots_.size()); }
  void EmptyList();

 private:
  struct Slot {
    int used = 0;
    void* pointer = nullptr;
    qint32 param = 0;
    std::array<unsigned char, 16> data{};
  };
  std::vector<Slot> slots_;
  int count_ = 0;
};
