// The block pool: slabs of one block size each, taken from the system in groups and kept.
#include "engine/scene/block_pool.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TR_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TR_POOL_ASAN)
#define TR_POOL_ASAN 1
#endif
#ifdef TR_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(TR_POOL_ASAN)
#define TR_POOL_MMAP 1
#include <sys/mman.h>
#else
#define TR_POOL_MMAP 0
#endif

namespace engine::block_pool {

namespace {

constexpr size_t kSlabBytes = 64 * 1024;
constexpr size_t kSlabsPerGroup = 32;  // 2 MiB asked of the system at a time
constexpr size_t kGranule = 16;
constexpr size_t kClasses = kMaxBlock / kGranule;  // class i holds blocks of (i + 1) * 16 bytes
constexpr size_t kMaxBlocks = kSlabBytes / kGranule;

// The slab's own record, first in the slab. Blocks given back are marked in its bit map rather
// than linked through the blocks themselves: freeing a whole scene then writes to the few lines of
// each slab's record, not to a line of every object, which a large scene would have to fetch again.
struct Slab {
  Slab* next;
  Slab* prev;
  char* first;      // the first block
  char* bump;       // the first block never handed out
  char* end;        // past the last whole block
  uint32_t live;
  uint32_t blockSize;
  uint32_t reciprocal;  // 2^32 / blockSize, rounded up: a block's number without a division
  uint32_t freeCount;   // blocks given back and not yet reused
  uint32_t scan;        // no word of the map before this one has a block given back
  bool listed;          // in its size's list of slabs with room
  uint64_t freeMap[kMaxBlocks / 64];
};
constexpr size_t kHeaderBytes = (sizeof(Slab) + 63) / 64 * 64;

struct Pool {
  Slab* withRoom[kClasses];
  Slab* empty;  // slabs with no block in use, any size; linked by next
  size_t slabs;
  size_t emptySlabs;
  size_t liveBlocks;
#ifndef NDEBUG
  const void* owner;  // a mark of the thread that uses the pool
#endif
};
// Constant-initialised and never destroyed: objects freed during static destruction still find it.
constinit Pool pool{};

void Poison([[maybe_unused]] const void* p, [[maybe_unused]] size_t n) {
#ifdef TR_POOL_ASAN
  ASAN_POISON_MEMORY_REGION(p, n);
#endif
}
void Unpoison([[maybe_unused]] const void* p, [[maybe_unused]] size_t n) {
#ifdef TR_POOL_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

#ifndef NDEBUG
thread_local const char threadMark = 0;
#endif

void CheckThread() {
#ifndef NDEBUG
  if (!pool.owner) pool.owner = &threadMark;
  assert(pool.owner == &threadMark && "scene objects are made and freed on the main thread only");
#endif
}

void Link(Slab*& head, Slab* s) {
  s->prev = nullptr;
  s->next = head;
  if (head) head->prev = s;
  head = s;
  s->listed = true;
}

void Unlink(Slab*& head, Slab* s) {
  if (s->prev) s->prev->next = s->next;
  else head = s->next;
  if (s->next) s->next->prev = s->prev;
  s->next = s->prev = nullptr;
  s->listed = false;
}

// A group of slabs, aligned to its own size. On Linux the pool asks the system directly; once it
// has grown past kSmallGroups groups (a scene of tens of thousands of objects), the kernel is
// asked to back further groups with large pages: a walk over such a scene then misses the address
// cache once per 2 MiB instead of once per 4 KiB. The first groups, all a room's scene needs, stay
// in small pages, touched only as used, so a small scene costs no more memory than it fills.
// Checked builds take their groups from the allocator as before, whose leak check reads them.
void* TakeGroup() {
  constexpr size_t kGroupBytes = kSlabBytes * kSlabsPerGroup;
#if TR_POOL_MMAP
  constexpr size_t kSmallGroups = 2;
  void* raw = mmap(nullptr, 2 * kGroupBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw), stop = start + 2 * kGroupBytes;
  const uintptr_t group = (start + kGroupBytes - 1) & ~(kGroupBytes - 1);
  if (group > start) munmap(raw, group - start);
  if (group + kGroupBytes < stop) munmap(reinterpret_cast<void*>(group + kGroupBytes), stop - group - kGroupBytes);
  // Only advice: where large pages are off or none is free, the group is in small pages.
  if (pool.slabs / kSlabsPerGroup >= kSmallGroups) madvise(reinterpret_cast<void*>(group), kGroupBytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(group);
#else
  void* group = std::aligned_alloc(kSlabBytes, kGroupBytes);
  if (!group) throw std::bad_alloc();
  return group;
#endif
}

void PutEmpty(Slab* s) {
  s->next = pool.empty;
  s->prev = nullptr;
  s->listed = false;
  pool.empty = s;
  ++pool.emptySlabs;
  Poison(reinterpret_cast<char*>(s) + kHeaderBytes, kSlabBytes - kHeaderBytes);
}

Slab* TakeEmpty(size_t cls) {
  if (!pool.empty) {
    void* group = TakeGroup();
    // Highest first, so that the slabs are handed out in address order.
    for (size_t i = kSlabsPerGroup; i-- > 0;) PutEmpty(reinterpret_cast<Slab*>(static_cast<char*>(group) + i * kSlabBytes));
    pool.slabs += kSlabsPerGroup;
  }
  Slab* s = pool.empty;
  pool.empty = s->next;
  --pool.emptySlabs;
  const uint32_t size = static_cast<uint32_t>((cls + 1) * kGranule);
  char* first = reinterpret_cast<char*>(s) + kHeaderBytes;
  s->next = s->prev = nullptr;
  s->first = s->bump = first;
  s->end = first + (kSlabBytes - kHeaderBytes) / size * size;
  s->live = 0;
  s->blockSize = size;
  s->reciprocal = static_cast<uint32_t>((uint64_t{1} << 32) / size + 1);
  s->freeCount = 0;
  s->scan = 0;
  s->listed = false;
  std::memset(s->freeMap, 0, ((kSlabBytes - kHeaderBytes) / size + 63) / 64 * sizeof(uint64_t));
  return s;
}

Slab* SlabOf(const void* p) {
  return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~static_cast<uintptr_t>(kSlabBytes - 1));
}

}  // namespace

void* Allocate(size_t size) {
  if (size > kMaxBlock) return ::operator new(size);
  CheckThread();
  const size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
  Slab*& head = pool.withRoom[cls];
  Slab* s = head;
  if (!s) {
    s = TakeEmpty(cls);
    Link(head, s);
  }
  void* p;
  if (s->freeCount) {
    // The lowest block given back: reuse goes in address order too.
    uint32_t w = s->scan;
    while (!s->freeMap[w]) ++w;
    const uint32_t bit = static_cast<uint32_t>(__builtin_ctzll(s->freeMap[w]));
    s->freeMap[w] &= s->freeMap[w] - 1;
    s->scan = w;
    --s->freeCount;
    p = s->first + (size_t{w} * 64 + bit) * s->blockSize;
  } else {
    p = s->bump;
    s->bump += s->blockSize;
  }
  ++s->live;
  ++pool.liveBlocks;
  if (!s->freeCount && s->bump == s->end) Unlink(head, s);  // full
  Unpoison(p, size == 0 ? 1 : size);
  return p;
}

void Free(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > kMaxBlock) return ::operator delete(p);
  CheckThread();
  const size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
  Slab* s = SlabOf(p);
  assert(s->blockSize == (cls + 1) * kGranule && s->live > 0 && "a block freed with another size than it was made with");
  --pool.liveBlocks;
  if (--s->live == 0) {
    if (s->listed) Unlink(pool.withRoom[cls], s);
    PutEmpty(s);
    return;
  }
#ifdef TR_POOL_ASAN
  // Checked builds reuse no block until its whole slab is free, so that a use after free meets
  // poisoned memory for as long as possible instead of another object.
  Poison(p, s->blockSize);
#else
  const uint32_t offset = static_cast<uint32_t>(static_cast<char*>(p) - s->first);
  const uint32_t index = static_cast<uint32_t>((uint64_t{offset} * s->reciprocal) >> 32);
  assert(index * s->blockSize == offset && "not the start of a block");
  const uint64_t bit = uint64_t{1} << (index % 64);
  assert(!(s->freeMap[index / 64] & bit) && "a block freed twice");
  s->freeMap[index / 64] |= bit;
  ++s->freeCount;
  if (index / 64 < s->scan) s->scan = index / 64;
  if (!s->listed) Link(pool.withRoom[cls], s);
#endif
}

Stats GetStats() { return {pool.slabs, pool.emptySlabs, pool.liveBlocks}; }

}  // namespace engine::block_pool
