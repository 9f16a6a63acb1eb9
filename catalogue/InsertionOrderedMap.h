#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gb {

// A map that walks its entries in the order their keys were first added. Replacing the value
// of an existing key keeps the key's place.
template <class K, class V>
class InsertionOrderedMap {
 public:
  using Entry = std::pair<K, V>;

  // Adds the entry; false (and nothing changes) when the key is present.
  bool TryAdd(const K& key, V value) {
    if (_index.count(key)) return false;
    _index.emplace(key, _entries.size());
    _entries.emplace_back(key, std::move(value));
    return true;
  }
  // Adds the entry, or replaces the value of a present key in place.
  void Set(const K& key, V value) {
    auto it = _index.find(key);
    if (it == _index.end()) {
      TryAdd(key, std::move(value));
    } else {
      _entries[it->second].second = std::move(value);
    }
  }
  void Clear() {
    _entries.clear();
    _index.clear();
  }

  // The value under the key, or null.
  const V* Find(const K& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
  }
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(_entries.size());
    for (const auto& e : _entries) out.push_back(e.first);
    return out;
  }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

  bool operator==(const InsertionOrderedMap& other) const { return _entries == other._entries; }

 private:
  std::vector<Entry> _entries;
  std::unordered_map<K, std::size_t> _index;
};

}  // namespace gb
