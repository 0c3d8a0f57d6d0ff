// A least-recently-used cache with a cost bound, for the window's textures, fonts and text: what
// has not been drawn for longest goes first when the bound is passed; and the two helpers its users
// share (a key's hash from its fields, trimming what was not drawn for a while).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace engine {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  explicit LruCache(size_t maxCost) : maxCost_(maxCost) {}
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value, marked as used just now; nullptr when absent.
  Value* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->value;
  }

  // The value, leaving the order as it is; nullptr when absent.
  Value* Peek(const Key& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it->second->value;
  }

  // The key of the entry used least recently; nullptr when the cache is empty.
  const Key* OldestKey() const { return entries_.empty() ? nullptr : &entries_.back().key; }

  // Adds (or replaces) an entry and evicts the oldest ones beyond the bound. The newest entry stays
  // even when it alone costs more than the bound, so the caller always gets back what it added.
  Value& Insert(const Key& key, Value value, size_t cost) {
    Erase(key);
    entries_.push_front(Entry{key, std::move(value), cost});
    index_.emplace(key, entries_.begin());
    total_ += cost;
    while (total_ > maxCost_ && entries_.size() > 1) {
      auto last = std::prev(entries_.end());
      total_ -= last->cost;
      index_.erase(last->key);
      entries_.pop_back();
      ++evictions_;
    }
    return entries_.front().value;
  }

  void Erase(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    total_ -= it->second->cost;
    entries_.erase(it->second);
    index_.erase(it);
  }

  void Clear() {
    index_.clear();
    entries_.clear();
    total_ = 0;
  }

  size_t size() const { return entries_.size(); }
  size_t cost() const { return total_; }
  size_t evictions() const { return evictions_; }

 private:
  struct Entry {
    Key key;
    Value value;
    size_t cost;
  };
  size_t maxCost_;
  size_t total_ = 0;
  size_t evictions_ = 0;
  std::list<Entry> entries_;
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

// Mixes a field's hash into a key's.
inline size_t HashCombine(size_t seed, size_t v) { return seed ^ (v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

// Drops a cache's oldest entries while they have gone `passes` without being drawn, or while the
// cache is over `maxBytes` and they were not drawn in the last pass. Entries have `lastDrawn`.
template <class Cache>
void DropOldest(Cache& cache, uint64_t pass, uint64_t passes, size_t maxBytes) {
  while (const auto* oldest = cache.OldestKey()) {
    const auto* entry = cache.Peek(*oldest);
    bool old = entry->lastDrawn + passes < pass;
    bool over = cache.cost() > maxBytes && entry->lastDrawn + 1 < pass;
    if (!old && !over) break;
    cache.Erase(std::remove_cvref_t<decltype(*oldest)>(*oldest));  // a copy: erasing frees the key
  }
}

}  // namespace engine
