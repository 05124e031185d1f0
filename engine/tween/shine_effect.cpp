/*
 * Runs a linear 0 to 1 tween that records the sweep's progress and passes it to the material.
 * Starting a sweep first completes the one before, so its callback comes before the new start.
 */
#include "engine/tween/shine_effect.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tween.h"

namespace engine {

QUORVAN_COMPONENT(ShineEffect, Behaviour, FIELD(width), FIELD(rotation), FIELD(softness), FIELD(brightness),
                  FIELD(gloss), FIELD(duration), FIELD(material));

void ShineEffect::Play(std::function<void()> onEnd) { Play(duration, std::move(onEnd)); }

void ShineEffect::Play(float seconds, std::function<void()> onEnd) {
  // A sweep still running ends now, with its callback, before the new one starts.
  Tweens::Complete(TweenTarget(this), true);
  playing_ = true;
  progress_ = 0;
  ++playCount_;
  // Ties the completion to this sweep. If the old sweep's callback itself called Play, that inner
  // sweep's number is outdated here and its end leaves playing_ alone.
  const uint64_t gen = ++generation_;
  Tweens::Virtual(0, 1, std::max(0.0f, seconds),
                  [this](float v) {
                    progress_ = v;
                    if (material) material->SetFloat("_ShineLocation", v);
                  })
      .SetEase(Ease::Linear)
      .SetTarget(TweenTarget(this))
      .OnComplete([this, gen, onEnd = std::move(onEnd)] {
        if (gen == generation_) playing_ = false;
        if (onEnd) onEnd();
      });
}

}  // namespace engine
