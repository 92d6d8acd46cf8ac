#include "base/BlockPool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

// A chunk's bookkeeping stands in its first line; the blocks follow it.
struct BlockPool::Chunk {
  Chunk* prev = nullptr;  // in the size's list of chunks with room
  Chunk* next = nullptr;
  Chunk* older = nullptr;  // in the list of every chunk, for the destructor
  Chunk* newer = nullptr;
  void* free_list = nullptr;  // blocks given back, each holding the next one's address
  char* bump = nullptr;       // the first block never given out
  std::uint32_t live = 0;     // blocks in use
  std::uint32_t block = 0;    // block size

  char* End() { return reinterpret_cast<char*>(this) + kChunkSize; }
  bool HasRoom() { return free_list != nullptr || static_cast<std::size_t>(End() - bump) >= block; }
};

namespace {
constexpr std::size_t kHeader = BlockPool::kAlignment;
}  // namespace

BlockPool::Chunk* BlockPool::ChunkOf(void* block) {
  return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkSize - 1));
}

BlockPool::Chunk* BlockPool::NewChunk(std::size_t blockSize) {
  static_assert(sizeof(Chunk) <= kHeader);
  // Twice the size is mapped and the part outside one aligned chunk is handed back, so that the
  // chunk of a block follows from its address.
  void* mapped =
      mmap(nullptr, 2 * kChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  char* const first = static_cast<char*>(mapped);
  char* const aligned = reinterpret_cast<char*>(
      (reinterpret_cast<std::uintptr_t>(first) + kChunkSize - 1) & ~(kChunkSize - 1));
  if (aligned != first) munmap(first, static_cast<std::size_t>(aligned - first));
  char* const tail = aligned + kChunkSize;
  const std::size_t after = static_cast<std::size_t>(first + 2 * kChunkSize - tail);
  if (after > 0) munmap(tail, after);
#ifdef MADV_HUGEPAGE
  madvise(aligned, kChunkSize, MADV_HUGEPAGE);  // a hint; without large pages it still works
#endif
  Chunk* chunk = new (aligned) Chunk;
  chunk->bump = aligned + kHeader;
  chunk->block = static_cast<std::uint32_t>(blockSize);
  return chunk;
}

void BlockPool::Link(SizeClass& sizeClass, Chunk* chunk) noexcept {
  chunk->prev = nullptr;
  chunk->next = sizeClass.with_room;
  if (chunk->next) chunk->next->prev = chunk;
  sizeClass.with_room = chunk;
}

void BlockPool::Unlink(SizeClass& sizeClass, Chunk* chunk) noexcept {
  if (chunk->prev)
    chunk->prev->next = chunk->next;
  else
    sizeClass.with_room = chunk->next;
  if (chunk->next) chunk->next->prev = chunk->prev;
  chunk->prev = chunk->next = nullptr;
}

BlockPool::~BlockPool() {
  while (newest_) {
    Chunk* chunk = newest_;
    newest_ = chunk->older;
    munmap(chunk, kChunkSize);
  }
}

void* BlockPool::Allocate(std::size_t size) {
  if (size == 0) size = 1;
  if (size > kLargestBlock) throw std::bad_alloc();
  const std::size_t index = ClassOf(size);
  const std::lock_guard<std::mutex> lock(mutex_);
  SizeClass& sizeClass = classes_[index];
  Chunk* chunk = sizeClass.with_room;
  if (!chunk) {
    chunk = NewChunk((index + 1) * kAlignment);
    chunk->older = newest_;
    if (newest_) newest_->newer = chunk;
    newest_ = chunk;
    ++chunks_;
    Link(sizeClass, chunk);
  }
  void* block = nullptr;
  if (chunk->free_list) {
    block = chunk->free_list;
    chunk->free_list = *static_cast<void**>(block);
  } else {
    block = chunk->bump;
    chunk->bump += chunk->block;
  }
  ++chunk->live;
  if (!chunk->HasRoom()) Unlink(sizeClass, chunk);
  return block;
}

void BlockPool::Free(void* block) noexcept {
  if (!block) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  Chunk* chunk = ChunkOf(block);
  SizeClass& sizeClass = classes_[ClassOf(chunk->block)];
  const bool hadRoom = chunk->HasRoom();
  *static_cast<void**>(block) = chunk->free_list;
  chunk->free_list = block;
  --chunk->live;
  if (!hadRoom) Link(sizeClass, chunk);
  // An empty chunk stays only while it is the one chunk of its size with room: a plan that
  // makes and drops one work at a time does not map and unmap a chunk each time.
  if (chunk->live > 0 || (sizeClass.with_room == chunk && !chunk->next)) return;
  Unlink(sizeClass, chunk);
  if (chunk->older) chunk->older->newer = chunk->newer;
  if (chunk->newer)
    chunk->newer->older = chunk->older;
  else
    newest_ = chunk->older;
  --chunks_;
  munmap(chunk, kChunkSize);
}

std::size_t BlockPool::ChunkCount() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return chunks_;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kElementsFromPool = false;
#else
constexpr bool kElementsFromPool = true;
#endif

// Made once and never destroyed: elements may outlive every other static object.
BlockPool& ElementPool() {
  static BlockPool* const pool = new BlockPool;
  return *pool;
}

bool FromPool(std::size_t size, std::align_val_t alignment) {
  return kElementsFromPool && size <= BlockPool::kLargestBlock &&
         static_cast<std::size_t>(alignment) <= BlockPool::kAlignment;
}

}  // namespace

void* AllocateElement(std::size_t size, std::align_val_t alignment) {
  return FromPool(size, alignment) ? ElementPool().Allocate(size) : ::operator new(size, alignment);
}

void FreeElement(void* element, std::size_t size, std::align_val_t alignment) noexcept {
  if (FromPool(size, alignment))
    ElementPool().Free(element);
  else
    ::operator delete(element, size, alignment);
}
