#pragma once
// A text-keyed map that enumerates in insertion order, as the stores written whole list their
// entries. Lookups are hashed, so a store of a hundred thousand keys stays cheap to read and
// update; removal is linear, which is fine for the rare deletes the game makes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Positions in a list of keys held elsewhere, found by the keys' hashes without copying them:
// `keyAt(i)` gives the key at position i. Open addressing over a table of positions.
class PositionIndex {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  template <class KeyAt>
  size_t Find(std::string_view key, const KeyAt& keyAt) const {
    if (slots_.empty()) return npos;
    const size_t hash = Hash(key);
    for (size_t s = hash & (slots_.size() - 1);; s = (s + 1) & (slots_.size() - 1)) {
      const uint32_t at = slots_[s];
      if (at == 0) return npos;
      if (hashes_[at - 1] == hash && keyAt(at - 1) == key) return at - 1;
    }
  }
  // Adds position `at` (the next one: positions are added in order) for the key `keyAt(at)`;
  // the position already holding that key when there is one (and nothing is added), else npos.
  template <class KeyAt>
  size_t Add(size_t at, const KeyAt& keyAt) {
    const std::string_view key = keyAt(at);
    const size_t hash = Hash(key);
    if ((hashes_.size() + 1) * 2 > slots_.size()) Grow();
    for (size_t s = hash & (slots_.size() - 1);; s = (s + 1) & (slots_.size() - 1)) {
      const uint32_t there = slots_[s];
      if (there == 0) {
        slots_[s] = static_cast<uint32_t>(at + 1);
        hashes_.resize(at + 1);
        hashes_[at] = hash;
        return npos;
      }
      if (hashes_[there - 1] == hash && keyAt(there - 1) == key) return there - 1;
    }
  }
  void Clear() {
    slots_.clear();
    hashes_.clear();
  }
  void Reserve(size_t n) {
    hashes_.reserve(n);
    size_t want = 16;
    while (want < n * 2) want *= 2;
    if (want > slots_.size()) Rehash(want);
  }

 private:
  static size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
  void Grow() { Rehash(slots_.empty() ? 16 : slots_.size() * 2); }
  void Rehash(size_t size) {
    slots_.assign(size, 0);
    for (size_t at = 0; at < hashes_.size(); ++at) {
      size_t s = hashes_[at] & (size - 1);
      while (slots_[s] != 0) s = (s + 1) & (size - 1);
      slots_[s] = static_cast<uint32_t>(at + 1);
    }
  }
  std::vector<uint32_t> slots_;  // position + 1, or 0 for a free slot
  std::vector<size_t> hashes_;   // by position
};

template <class V>
class OrderedDict {
 public:
  using Entry = std::pair<std::string, V>;
  using mapped_type = V;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const Entry& back() const { return entries_.back(); }

  bool contains(const std::string& key) const { return At(key) != PositionIndex::npos; }
  V* find(const std::string& key) {
    const size_t at = At(key);
    return at == PositionIndex::npos ? nullptr : &entries_[at].second;
  }
  const V* find(const std::string& key) const {
    const size_t at = At(key);
    return at == PositionIndex::npos ? nullptr : &entries_[at].second;
  }
  // Replaces the value of a known key in place; a new key goes to the end.
  V& set(const std::string& key, V value) {
    if (V* v = find(key)) return *v = std::move(value);
    entries_.emplace_back(key, std::move(value));
    index_.Add(entries_.size() - 1, KeyAt());
    return entries_.back().second;
  }
  // The same for a key that is most likely new (the keys of one document): one look-up.
  V& add(std::string key, V value) {
    entries_.emplace_back(std::move(key), std::move(value));
    const size_t there = index_.Add(entries_.size() - 1, KeyAt());
    if (there == PositionIndex::npos) return entries_.back().second;
    entries_[there].second = std::move(entries_.back().second);
    entries_.pop_back();
    return entries_[there].second;
  }
  // The value of the key, entered with `fallback` at the end when absent.
  V& get_or_add(const std::string& key, V fallback = V{}) {
    if (V* v = find(key)) return *v;
    return set(key, std::move(fallback));
  }
  bool erase(const std::string& key) {
    const size_t at = At(key);
    if (at == PositionIndex::npos) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    Reindex();
    return true;
  }
  void clear() {
    entries_.clear();
    index_.Clear();
  }
  void reserve(size_t n) {
    entries_.reserve(n);
    index_.Reserve(n);
  }

 private:
  auto KeyAt() const {
    return [this](size_t i) { return std::string_view(entries_[i].first); };
  }
  size_t At(std::string_view key) const { return index_.Find(key, KeyAt()); }
  void Reindex() {
    index_.Clear();
    index_.Reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) index_.Add(i, KeyAt());
  }
  std::vector<Entry> entries_;
  PositionIndex index_;
};

}  // namespace engine
