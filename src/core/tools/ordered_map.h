#pragma once
#include <QString>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace lingfu {

// A small dictionary that keeps its keys in the order they were put in. The per-level and
// per-element stocks are reached both by key ("l3", "jin") and by position, so their order is
// part of the data and must not follow the order of a file.
template <typename V>
class OrderedMap {
 public:
  using Entry = std::pair<QString, V>;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> init) : entries_(init) {}

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool contains(const QString& key) const { return find(key) != nullptr; }

  V* find(const QString& key) {
    for (Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const V* find(const QString& key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  // The value under the key, or `fallback` when there is none.
  V value(const QString& key, V fallback = V{}) const {
    const V* v = find(key);
    return v ? *v : fallback;
  }
  // The value under the key; a missing key is appended at the end.
  V& operator[](const QString& key) {
    if (V* v = find(key)) return *v;
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }

  // By position, 0-based; the caller keeps the position in range.
  V& at(std::size_t pos) { return entries_.at(pos).second; }
  const V& at(std::size_t pos) const { return entries_.at(pos).second; }
  const QString& key_at(std::size_t pos) const { return entries_.at(pos).first; }

  bool remove(const QString& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == key) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  void clear() { entries_.clear(); }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  bool operator==(const OrderedMap&) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace lingfu
