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

}  // namespace engine::block_pool
