// Base of everything the scene owns, and Ref<T>: a weak handle that tests false once its target
// has been destroyed, so "a destroyed object counts as none" holds everywhere.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/scene/block_pool.h"

namespace engine {

// What a Ref holds of its target: whether the target still lives, and how many hold this.
struct LifeMark {
  std::atomic<uint32_t> holders{1};  // the object itself, then each Ref
  std::atomic<bool> alive{true};
  void Hold() { holders.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
};

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() {
    if (life_) {
      life_->alive.store(false, std::memory_order_release);
      life_->Release();
    }
  }

  // Scene objects and components come from the block pool: building and freeing a large scene
  // then costs the same per object at any size, and its objects lie together in memory. The
  // virtual destructor hands the deleting call the size of the object's own class.
  static void* operator new(std::size_t size) { return block_pool::Allocate(size); }
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t size) noexcept { block_pool::Free(p, size); }
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

  // Made when the first reference is taken: most scene objects never have one, and a large
  // scene is built and freed without an allocation each for them. (Scene objects live on the
  // main thread only.)
  LifeMark* Life() const {
    if (!life_) life_ = new LifeMark;
    return life_;
  }

 private:
  mutable LifeMark* life_ = nullptr;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) {
      life_ = p->Life();
      life_->Hold();
    }
  }
  Ref(const Ref& o) : life_(o.life_), ptr_(o.ptr_) {
    if (life_) life_->Hold();
  }
  Ref(Ref&& o) noexcept : life_(o.life_), ptr_(o.ptr_) {
    o.life_ = nullptr;
    o.ptr_ = nullptr;
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(life_, o.life_);
    std::swap(ptr_, o.ptr_);
    return *this;
  }
  ~Ref() {
    if (life_) life_->Release();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return life_ && life_->alive.load(std::memory_order_acquire) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  LifeMark* life_ = nullptr;
  T* ptr_ = nullptr;
};

}  // namespace engine
