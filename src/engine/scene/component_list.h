// The components of a scene object, in the order they were added. Most objects have one or two,
// which are held in the object itself; more move to a block of the pool. The object is never
// moved, so neither is the list.
#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "engine/scene/block_pool.h"

namespace engine {

class Component;

class ComponentList {
 public:
  using value_type = std::unique_ptr<Component>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  ComponentList() = default;
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;
  ~ComponentList() {
    clear();
    if (capacity_ != kInline) block_pool::Free(heap_, capacity_ * sizeof(value_type));
  }

  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  value_type& operator[](size_t i) { return data()[i]; }
  const value_type& operator[](size_t i) const { return data()[i]; }
  value_type& back() { return data()[size_ - 1]; }
  const value_type& back() const { return data()[size_ - 1]; }

  void push_back(value_type c) {
    if (size_ == capacity_) Grow();
    new (data() + size_) value_type(std::move(c));
    ++size_;
  }
  // Removes, keeping the order of the rest, the components `drop` says; each goes as it is taken out.
  template <class Pred>
  void erase_if(Pred drop) {
    value_type* d = data();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < size_; ++i) {
      if (drop(d[i])) {
        d[i].reset();
      } else {
        if (kept != i) d[kept] = std::move(d[i]);
        ++kept;
      }
    }
    for (uint32_t i = kept; i < size_; ++i) d[i].~value_type();
    size_ = kept;
  }
  // Frees the components first to last, as they were added.
  void clear() {
    value_type* d = data();
    for (uint32_t i = 0; i < size_; ++i) d[i].~value_type();
    size_ = 0;
  }

 private:
  static constexpr uint32_t kInline = 2;
  void Grow() {
    const uint32_t cap = capacity_ * 2;
    value_type* old = data();
    auto* bigger = static_cast<value_type*>(block_pool::Allocate(cap * sizeof(value_type)));
    for (uint32_t i = 0; i < size_; ++i) {
      new (bigger + i) value_type(std::move(old[i]));
      old[i].~value_type();
    }
    if (capacity_ != kInline) block_pool::Free(heap_, capacity_ * sizeof(value_type));
    heap_ = bigger;
    capacity_ = cap;
  }

  // The first kInline components lie in the object; past them the list moves to a block whose
  // address takes the place of the inline room.
  value_type* data() { return capacity_ == kInline ? reinterpret_cast<value_type*>(inline_) : heap_; }
  const value_type* data() const { return capacity_ == kInline ? reinterpret_cast<const value_type*>(inline_) : heap_; }

  union {
    alignas(value_type) unsigned char inline_[kInline * sizeof(value_type)];
    value_type* heap_;
  };
  uint32_t size_ = 0;
  uint32_t capacity_ = kInline;
};

}  // namespace engine
