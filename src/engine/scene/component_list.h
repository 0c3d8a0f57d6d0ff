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
    if (data_ != Inline()) block_pool::Free(data_, capacity_ * sizeof(value_type));
  }

  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  value_type& operator[](size_t i) { return data_[i]; }
  const value_type& operator[](size_t i) const { return data_[i]; }
  value_type& back() { return data_[size_ - 1]; }
  const value_type& back() const { return data_[size_ - 1]; }

  void push_back(value_type c) {
    if (size_ == capacity_) Grow();
    new (data_ + size_) value_type(std::move(c));
    ++size_;
  }
  // Removes, keeping the order of the rest, the components `drop` says; each goes as it is taken out.
  template <class Pred>
  void erase_if(Pred drop) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < size_; ++i) {
      if (drop(data_[i])) {
        data_[i].reset();
      } else {
        if (kept != i) data_[kept] = std::move(data_[i]);
        ++kept;
      }
    }
    for (uint32_t i = kept; i < size_; ++i) data_[i].~value_type();
    size_ = kept;
  }
  // Frees the components first to last, as they were added.
  void clear() {
    for (uint32_t i = 0; i < size_; ++i) data_[i].~value_type();
    size_ = 0;
  }

 private:
  static constexpr uint32_t kInline = 2;
  void Grow() {
    const uint32_t cap = capacity_ * 2;
    auto* bigger = static_cast<value_type*>(block_pool::Allocate(cap * sizeof(value_type)));
    for (uint32_t i = 0; i < size_; ++i) {
      new (bigger + i) value_type(std::move(data_[i]));
      data_[i].~value_type();
    }
    if (data_ != Inline()) block_pool::Free(data_, capacity_ * sizeof(value_type));
    data_ = bigger;
    capacity_ = cap;
  }

  value_type* Inline() { return reinterpret_cast<value_type*>(inlineStorage_); }

  alignas(value_type) unsigned char inlineStorage_[kInline * sizeof(value_type)];
  value_type* data_ = Inline();
  uint32_t size_ = 0;
  uint32_t capacity_ = kInline;
};

}  // namespace engine
