#pragma once
// Easing functions: the usual family with their standard formulas.
#include <string_view>

namespace engine {

enum class Ease {
  Unset,  // takes the default ease when the tween is made
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Back's default overshoot and Elastic's default amplitude and period.
inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kElasticAmplitude = 1.0f;
inline constexpr float kElasticPeriod = 0.3f;

// t in 0..1 gives the eased fraction (0 at 0, 1 at 1; Back and Elastic leave 0..1 between).
// `overshoot` is Back's overshoot or Elastic's amplitude; a negative one and a `period` of 0
// take the defaults.
float EvaluateEase(Ease ease, float t, float overshoot = -1.0f, float period = 0.0f);

std::string_view EaseName(Ease ease);

}  // namespace engine
