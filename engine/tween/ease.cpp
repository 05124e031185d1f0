/*
 * Maps a progress value t to an eased one through a single switch over the curve kinds. Bounce and
 * elastic curves have helpers, which the in-out forms call once per half, squeezed into half the
 * range. t is not clamped in general, and many cases reuse it as a scratch variable.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;

// Four arcs of one parabola, shifted so that they meet at 1. Since n is d squared, the first
// reaches 1 at t = 1/d, about 0.364. The second is centred on 1.5/d with its low point at 0.75; at
// its edges, 0.5/d away, it adds 0.25 and is back at 1.
float BounceOut(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
  if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float ElasticIn(float t, float a, float p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  float s;
  // asin(1 / a) has no value for a below 1, so the amplitude is raised to 1, where the shift is a
  // quarter period. The shift s makes the sine equal -1/a at the end, so the curve arrives at
  // exactly 1.
  if (a < 1) a = 1, s = p / 4;
  else s = p / (2 * kPi) * std::asin(1 / a);
  t -= 1;
  return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}

float ElasticOut(float t, float a, float p) {
  if (t <= 0) return 0;
  // Without this the fading wave would still be up to 2^-10 of the amplitude away from 1 at the
  // end.
  if (t >= 1) return 1;
  float s;
  if (a < 1) a = 1, s = p / 4;
  else s = p / (2 * kPi) * std::asin(1 / a);
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}
}  // namespace

float EvaluateEase(Ease ease, float t, float overshoot, float period) {
  const bool elastic = ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
  // Zero counts as a given value, and turns InBack into plain t cubed.
  const float o = overshoot >= 0 ? overshoot : (elastic ? kElasticAmplitude : kBackOvershoot);
  switch (ease) {
    case Ease::Unset:
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    // Shifts t to -1..0 first: 0.5 becomes -0.5, and -0.125 + 1 gives 0.875.
    case Ease::OutCubic: return t -= 1, t * t * t + 1;
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t -= 1, 4 * t * t * t + 1);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return t -= 1, 1 - t * t * t * t;
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : (t -= 1, 1 - 8 * t * t * t * t);
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return t -= 1, t * t * t * t * t + 1;
    case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : (t -= 1, 16 * t * t * t * t * t + 1);
    // The power is 2^-10 at t = 0, not 0, so the start is set by hand.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
    // fmax keeps the root defined when t goes past 1: at 1.1 the 1 - t * t is negative and the
    // result stays 1.
    case Ease::InCirc: return 1 - std::sqrt(std::fmax(0.0f, 1 - t * t));
    case Ease::OutCirc: return t -= 1, std::sqrt(std::fmax(0.0f, 1 - t * t));
    case Ease::InOutCirc:
      return t < 0.5f ? 0.5f * (1 - std::sqrt(std::fmax(0.0f, 1 - 4 * t * t)))
                      : (t = 2 * t - 2, 0.5f * (std::sqrt(std::fmax(0.0f, 1 - t * t)) + 1));
    case Ease::InElastic: return ElasticIn(t, o, period > 0 ? period : kElasticPeriod);
    case Ease::OutElastic: return ElasticOut(t, o, period > 0 ? period : kElasticPeriod);
    case Ease::InOutElastic: {
      const float p = period > 0 ? period : kElasticPeriod * 1.5f;
      return t < 0.5f ? 0.5f * ElasticIn(2 * t, o, p) : 0.5f * ElasticOut(2 * t - 1, o, p) + 0.5f;
    }
    case Ease::InBack: return t * t * ((o + 1) * t - o);
    case Ease::OutBack: return t -= 1, t * t * ((o + 1) * t + o) + 1;
    case Ease::InOutBack: {
      // Widens the overshoot for the halved curve: the default 1.70158 becomes about 2.595.
      const float s = o * 1.525f;
      if (t < 0.5f) return t *= 2, 0.5f * (t * t * ((s + 1) * t - s));
      t = 2 * t - 2;
      return 0.5f * (t * t * ((s + 1) * t + s) + 2);
    }
    // The out curve turned around: at 0.5 BounceOut gives 0.765625, so this gives 0.234375.
    case Ease::InBounce: return 1 - BounceOut(1 - t);
    case Ease::OutBounce: return BounceOut(t);
    case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1 - BounceOut(1 - 2 * t)) : 0.5f * BounceOut(2 * t - 1) + 0.5f;
  }
  // Reached by values outside the enumerators, which act as linear.
  return t;
}

std::string_view EaseName(Ease ease) {
  // The order must match the Ease enumerators, as the value is the index.
  static constexpr std::string_view names[] = {
      "Unset",      "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",
      "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",
      "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",
      "OutElastic", "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce"};
  const auto i = static_cast<size_t>(ease);
  return i < std::size(names) ? names[i] : "Unknown";
}

}  // namespace engine
