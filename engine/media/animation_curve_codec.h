/*
 * Reads an AnimationCurve field from template JSON in two steps: the keys first, then the wrap
 * modes when the value is an object. The result is gathered in locals and moved into `out` at the
 * end, so a failed read reports why, returns false and leaves `out` as it was.
 */
#pragma once
// Animation curves as template field values:
//   "m_Curve": {"keys": [[0, 0], [1, 1, 0, 0]], "preWrap": "ClampForever", "postWrap": "Loop"}
// or the bare list of keys; a key is [time, value] or [time, value, inTangent, outTangent].
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/media/animation_curve.h"

namespace engine {

namespace detail {
inline std::optional<WrapMode> CurveWrapFromName(const std::string& n) {
  if (n == "Default") return WrapMode::Default;
  if (n == "Once") return WrapMode::Once;
  if (n == "Loop") return WrapMode::Loop;
  if (n == "PingPong") return WrapMode::PingPong;
  if (n == "ClampForever") return WrapMode::ClampForever;
  return std::nullopt;
}
}  // namespace detail

template <>
struct FieldCodec<AnimationCurve> : PlainCopy<AnimationCurve> {
  static bool Read(AnimationCurve& out, const Json& v, ReadContext& ctx) {
    const Json* keys = v.is_array() ? &v : (v.is_object() && v.contains("keys") ? &v["keys"] : nullptr);
    if (!keys || !keys->is_array()) {
      ctx.Report("expected a curve: a list of keys or {\"keys\": [...]}");
      return false;
    }
    std::vector<Keyframe> frames;
    for (const auto& k : *keys) {
      const bool numbers = k.is_array() && (k.size() == 2 || k.size() == 4) &&
                           std::all_of(k.begin(), k.end(), [](const Json& x) { return x.is_number(); });
      if (!numbers) {
        ctx.Report("a curve key is [time, value] or [time, value, in, out]");
        return false;
      }
      // A two-number key gets slopes of 0, not slopes towards its neighbours: [[0, 0], [1, 1]] is
      // a smooth S, about 0.16 at time 0.25. A straight line needs its slopes written out: [[0, 0,
      // 1, 1], [1, 1, 1, 1]].
      frames.emplace_back(k[0].get<float>(), k[1].get<float>(), k.size() == 4 ? k[2].get<float>() : 0.0f,
                          k.size() == 4 ? k[3].get<float>() : 0.0f);
    }
    AnimationCurve curve(std::move(frames));
    if (v.is_object()) {
      for (const char* member : {"preWrap", "postWrap"}) {
        // A member left out keeps the curve's own mode, ClampForever, as both do for a bare list.
        if (!v.contains(member)) continue;
        const Json& w = v[member];
        auto mode = w.is_string() ? detail::CurveWrapFromName(w.get<std::string>()) : std::nullopt;
        if (!mode) {
          ctx.Report(std::string("unknown curve wrap mode in \"") + member + "\"");
          return false;
        }
        // The second letter tells the two apart: 'r' in preWrap, 'o' in postWrap.
        if (member[1] == 'r') curve.SetPreWrapMode(*mode);
        else curve.SetPostWrapMode(*mode);
      }
    }
    out = std::move(curve);
    return true;
  }
};

}  // namespace engine
