// A string-keyed table that enumerates its entries in the order they were added, which is the
// order a room creates its items in. Tables hold a few dozen entries, so lookup is a scan.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace game {

template <class Value>
class OrderedTable {
 public:
  struct Entry {
    std::string key;
    Value value;
  };
  using const_iterator = typename std::vector<Entry>::const_iterator;

  // Adds under a new key and returns true; a key already present is left as it was (false).
  bool Add(std::string key, Value value) {
    if (Contains(key)) return false;
    entries_.push_back(Entry{std::move(key), std::move(value)});
    return true;
  }

  const Value* Find(std::string_view key) const {
    for (const Entry& e : entries_) {
      if (e.key == key) return &e.value;
    }
    return nullptr;
  }
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const Entry& front() const { return entries_.front(); }
  const Entry& back() const { return entries_.back(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace game
