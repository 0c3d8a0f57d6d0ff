// An object's children, in order: a small list of links whose room comes from the block pool.
// Two words in the object (a pointer and two counts) where a vector takes three.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/scene/block_pool.h"

namespace engine {

class SceneObject;

class ChildList {
 public:
  using value_type = SceneObject*;
  using iterator = SceneObject**;
  using const_iterator = SceneObject* const*;

  ChildList() = default;
  ChildList(const ChildList& other) { Assign(other.begin(), other.size()); }
  ChildList& operator=(const ChildList& other) {
    if (this != &other) {
      clear();
      Assign(other.begin(), other.size());
    }
    return *this;
  }
  ChildList(ChildList&& other) noexcept { swap(other); }
  ChildList& operator=(ChildList&& other) noexcept {
    ChildList(std::move(other)).swap(*this);
    return *this;
  }
  ~ChildList() { Release(); }

  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  SceneObject* operator[](size_t i) const { return data_[i]; }
  SceneObject*& operator[](size_t i) { return data_[i]; }
  SceneObject* front() const { return data_[0]; }
  SceneObject* back() const { return data_[size_ - 1]; }

  void push_back(SceneObject* o) {
    if (size_ == capacity_) Grow();
    data_[size_++] = o;
  }
  // Inserts before `at` (begin() to end()).
  void insert(const_iterator at, SceneObject* o) {
    const size_t i = static_cast<size_t>(at - data_);
    if (size_ == capacity_) Grow();
    std::memmove(data_ + i + 1, data_ + i, (size_ - i) * sizeof(SceneObject*));
    data_[i] = o;
    ++size_;
  }
  // Removes [first, last), keeping the order of the rest.
  void erase(const_iterator first, const_iterator last) {
    const size_t from = static_cast<size_t>(first - data_), to = static_cast<size_t>(last - data_);
    std::memmove(data_ + from, data_ + to, (size_ - to) * sizeof(SceneObject*));
    size_ -= static_cast<uint32_t>(to - from);
  }
  // Removes every link to `o`.
  void Remove(const SceneObject* o) { erase(std::remove(begin(), end(), o), end()); }
  // Empties the list; its room is given back too.
  void clear() {
    Release();
    data_ = nullptr;
    size_ = capacity_ = 0;
  }
  void swap(ChildList& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  static constexpr uint32_t kFirstRoom = 4;
  void Release() {
    if (data_) block_pool::Free(data_, capacity_ * sizeof(SceneObject*));
  }
  void Grow() {
    const uint32_t cap = capacity_ ? capacity_ * 2 : kFirstRoom;
    auto* bigger = static_cast<SceneObject**>(block_pool::Allocate(cap * sizeof(SceneObject*)));
    if (size_) std::memcpy(bigger, data_, size_ * sizeof(SceneObject*));
    Release();
    data_ = bigger;
    capacity_ = cap;
  }
  void Assign(const_iterator from, size_t n) {
    if (n == 0) return;
    data_ = static_cast<SceneObject**>(block_pool::Allocate(n * sizeof(SceneObject*)));
    capacity_ = static_cast<uint32_t>(n);
    size_ = static_cast<uint32_t>(n);
    std::memcpy(data_, from, n * sizeof(SceneObject*));
  }

  SceneObject** data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace engine
