// The block pool: slabs of one block size each, taken from the system in groups and kept.
#include "engine/scene/block_pool.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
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

namespace engine::block_pool {

namespace {

constexpr size_t kSlabBytes = 64 * 1024;
constexpr size_t kSlabsPerGroup = 32;  // 2 MiB asked of the system at a time; pages are touched as used
constexpr size_t kGranule = 16;
constexpr size_t kClasses = kMaxBlock / kGranule;  // class i holds blocks of (i + 1) * 16 bytes
constexpr size_t kHeaderBytes = 64;                // the slab's own record, first in the slab

struct FreeBlock {
  FreeBlock* next;
};

struct Slab {
  Slab* next;
  Slab* prev;
  FreeBlock* free;  // blocks given back, reused first
  char* bump;       // the first block never handed out
  char* end;        // past the last whole block
  uint32_t live;
  uint32_t blockSize;
  bool listed;  // in its size's list of slabs with room
};
static_assert(sizeof(Slab) <= kHeaderBytes);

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
    void* group = std::aligned_alloc(kSlabBytes, kSlabBytes * kSlabsPerGroup);
    if (!group) throw std::bad_alloc();
    // Highest first, so that the slabs are handed out in address order.
    for (size_t i = kSlabsPerGroup; i-- > 0;) PutEmpty(reinterpret_cast<Slab*>(static_cast<char*>(group) + i * kSlabBytes));
    pool.slabs += kSlabsPerGroup;
  }
  Slab* s = pool.empty;
  pool.empty = s->next;
  --pool.emptySlabs;
  const uint32_t size = static_cast<uint32_t>((cls + 1) * kGranule);
  char* first = reinterpret_cast<char*>(s) + kHeaderBytes;
  *s = Slab{nullptr, nullptr, nullptr, first, first + (kSlabBytes - kHeaderBytes) / size * size, 0, size, false};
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
  if (s->free) {
    Unpoison(s->free, sizeof(FreeBlock));
    p = s->free;
    s->free = s->free->next;
  } else {
    p = s->bump;
    s->bump += s->blockSize;
  }
  ++s->live;
  ++pool.liveBlocks;
  if (!s->free && s->bump == s->end) Unlink(head, s);  // full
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
  auto* b = static_cast<FreeBlock*>(p);
  b->next = s->free;
  s->free = b;
  if (!s->listed) Link(pool.withRoom[cls], s);
#endif
}

Stats GetStats() { return {pool.slabs, pool.emptySlabs, pool.liveBlocks}; }

}  // namespace engine::block_pool
