#pragma once
// A text-keyed map that enumerates in insertion order, as the save files list their
// entries. Lookups are hashed, so a chapter archive of thousands of keys stays cheap to
// update; removal is linear, which is fine for the rare deletes the game makes.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/json_util.h"

template <class V>
class OrderedDict {
 public:
  using Entry = std::pair<std::string, V>;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const Entry& back() const { return entries_.back(); }

  bool contains(const std::string& key) const { return index_.count(key) != 0; }
  V* find(const std::string& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  // Replaces the value of a known key in place; a new key goes to the end.
  V& set(const std::string& key, V value) {
    if (V* v = find(key)) return *v = std::move(value);
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
    return entries_.back().second;
  }
  // The value of the key, entered with `fallback` at the end when absent.
  V& get_or_add(const std::string& key, V fallback = V{}) {
    if (V* v = find(key)) return *v;
    return set(key, std::move(fallback));
  }
  bool erase(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
    return true;
  }
  void clear() {
    entries_.clear();
    index_.clear();
  }
  void reserve(size_t n) {
    entries_.reserve(n);
    index_.reserve(n);
  }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
};

template <class V>
struct Quorvan::Core::JsonCodec<OrderedDict<V>> {
  static Json Write(const OrderedDict<V>& m) {
    Json o = Json::object();
    auto& members = *o.get_ptr<Json::object_t*>();
    members.reserve(m.size());
    // Keys are already unique, so the members go straight to the end of the object's list
    // instead of through its linear duplicate search.
    for (const auto& [k, v] : m) members.emplace_back(k, JsonCodec<V>::Write(v));
    return o;
  }
  static void Read(const Json& v, OrderedDict<V>& out, JsonReadContext& ctx) {
    out.clear();
    if (v.is_null()) return;
    if (!v.is_object()) {
      ctx.Warn(std::string("expected an object, got ") + json_detail::KindName(v));
      return;
    }
    out.reserve(v.size());
    for (const auto& [k, item] : v.items()) {
      ctx.Push(k);
      V value{};
      JsonCodec<V>::Read(item, value, ctx);
      out.set(k, std::move(value));
      ctx.Pop();
    }
  }
};
