// Memory for scene objects, their components and their small lists: fixed-size blocks by size
// class, carved from 64 KiB slabs. A freed block goes back to its slab; a slab whose blocks are all
// free is emptied whole and may serve any size next, so a scene that goes leaves whole slabs behind
// and the next one is laid out afresh in address order. Objects kept across scene loads simply keep
// their blocks: the pool belongs to the process, not to a scene, and outlives every object.
//
// Main thread only, as scene objects are (checked in debug builds). Blocks above kMaxBlock bytes
// come from the global allocator.
#pragma once
#include <cstddef>
#include <new>

namespace engine::block_pool {

inline constexpr size_t kMaxBlock = 1024;

void* Allocate(size_t size);
void Free(void* p, size_t size) noexcept;

// What the pool holds, for tests and benchmarks.
struct Stats {
  size_t slabs = 0;       // slabs taken from the system so far
  size_t emptySlabs = 0;  // of which none of their blocks is in use
  size_t liveBlocks = 0;
};
Stats GetStats();

// A standard allocator over the pool, for the small lists a scene object holds.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (alignof(T) > alignof(std::max_align_t)) return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    return static_cast<T*>(Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept {
    if (alignof(T) > alignof(std::max_align_t)) return ::operator delete(p, std::align_val_t(alignof(T)));
    Free(p, n * sizeof(T));
  }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept { return true; }
};

}  // namespace engine::block_pool
