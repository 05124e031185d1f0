#pragma once
// The insertion-ordered map with hashed lookups (engine::OrderedDict) that the save archives
// keep their entries in, and its JSON form: an object, members in the map's order.
#include <string>
#include <utility>

#include "engine/core/ordered_dict.h"
#include "foundation/json_util.h"

template <class V>
using OrderedDict = engine::OrderedDict<V>;

namespace ordered_dict_json {
// A member read goes to the end of the map's order.
struct AddAtEnd {
  template <class V>
  void operator()(engine::OrderedDict<V>& m, const std::string& k, V&& v) const {
    m.add(k, std::move(v));
  }
};
}  // namespace ordered_dict_json

// Read as every map with text keys is; written in the map's order.
template <class V>
struct Quorvan::Core::JsonCodec<engine::OrderedDict<V>>
    : Quorvan::Core::JsonMapCodec<engine::OrderedDict<V>, ordered_dict_json::AddAtEnd> {
  static Json Write(const OrderedDict<V>& m) {
    Json o = Json::object();
    auto& members = *o.get_ptr<Json::object_t*>();
    members.reserve(m.size());
    // Keys are already unique, so the members go straight to the end of the object's list
    // instead of through its linear duplicate search.
    for (const auto& [k, v] : m) members.emplace_back(k, JsonCodec<V>::Write(v));
    return o;
  }
};
