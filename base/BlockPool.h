// Blocks of a few fixed sizes, cut from large chunks of memory: many objects of one kind lie
// next to each other instead of among the other allocations of the heap.
//
// A plan keeps its works as separately allocated objects, each beside the many small objects
// made with it; a sweep over the works then meets a new memory page at nearly every work and
// waits for the page's translation as well as for its data. Taken from a pool, the works of a
// plan fill whole pages, and the pool asks the system for large pages where it offers them.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>

class BlockPool {
 public:
  static constexpr std::size_t kChunkSize = std::size_t{2} << 20;  // a large page
  static constexpr std::size_t kAlignment = 64;                    // every block starts a line
  static constexpr std::size_t kLargestBlock = 16384;

  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  // Returns every chunk to the system: no block may be in use any more.
  ~BlockPool();

  // A block of at least `size` bytes (1 to kLargestBlock), aligned to kAlignment; throws
  // std::bad_alloc when the system has no memory left.
  void* Allocate(std::size_t size);
  // Gives back a block Allocate answered (null does nothing); its chunk knows its size. A chunk
  // left without blocks in use goes back to the system, unless it is the last one of its size
  // with room.
  void Free(void* block) noexcept;

  // The chunks held from the system, for the tests.
  std::size_t ChunkCount() const;

 private:
  struct Chunk;
  struct SizeClass {
    Chunk* with_room = nullptr;  // chunks that can give a block, most recent first
  };
  static constexpr std::size_t kClasses = kLargestBlock / kAlignment;

  static std::size_t ClassOf(std::size_t size) { return (size + kAlignment - 1) / kAlignment - 1; }
  static Chunk* ChunkOf(void* block);
  Chunk* NewChunk(std::size_t blockSize);
  void Link(SizeClass& sizeClass, Chunk* chunk) noexcept;
  void Unlink(SizeClass& sizeClass, Chunk* chunk) noexcept;

  mutable std::mutex mutex_;
  SizeClass classes_[kClasses];
  Chunk* newest_ = nullptr;  // every chunk, newest first
  std::size_t chunks_ = 0;
};

// The allocation of the elements a plan keeps many of (works, nodes), for their class-level
// operator new and delete: from one pool that lives as long as the program, so that the
// elements of one kind lie together. Builds with the address sanitizer take them from the heap,
// where its checks apply; so do sizes and alignments the pool does not serve.
void* AllocateElement(std::size_t size, std::align_val_t alignment);
void FreeElement(void* element, std::size_t size, std::align_val_t alignment) noexcept;
