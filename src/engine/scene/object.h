// Base of everything the scene owns, and Ref<T>: a weak handle that tests false once its target
// has been destroyed, so "a destroyed object counts as none" holds everywhere.
#pragma once
#include <cstddef>
#include <memory>
#include <new>

#include "engine/scene/block_pool.h"

namespace engine {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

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
  const std::shared_ptr<char>& LifeToken() const {
    if (!token_) token_ = std::make_shared<char>(0);
    return token_;
  }

 private:
  mutable std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = p->LifeToken();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return token_.expired() ? nullptr : ptr_; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  std::weak_ptr<char> token_;
  T* ptr_ = nullptr;
};

}  // namespace engine
