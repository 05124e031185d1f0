#pragma once
// The insertion-ordered map with hashed lookups (engine::OrderedDict) that the save archives
// keep their entries in, and its JSON form: an object, members in the map's order.
#include <string>
#include <utility>

#include "engine/core/ordered_dict.h"
#include "foundation/json_util.h"

template <class V>
using OrderedDict = engine::OrderedDict<V>;

template <class V>
struct Quorvan::Core::JsonCodec<engine::OrderedDict<V>> {
  static constexpr const char* kExpected = "an object";
  static bool Accepts(const Json& v) { return v.is_object() || v.is_null(); }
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
      ctx.Warn("expected an object", std::string("got ") + json_detail::KindName(v));
      return;
    }
    out.reserve(v.size());
    for (const auto& [k, item] : v.items()) {
      if (ctx.keeping() && !JsonCodec<V>::Accepts(item)) {
        ctx.KeepMember(k, item, JsonReadContext::KeptKind::Untaken,
                       ctx.WantsExample(JsonReadContext::KeptKind::Untaken) ? json_detail::Refusal<V>(item) : "");
        continue;
      }
      ctx.Push(k);
      V value{};
      JsonCodec<V>::Read(item, value, ctx);
      out.add(k, std::move(value));
      ctx.Pop();
    }
  }
};
