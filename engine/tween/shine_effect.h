#pragma once
// The shine sweep of an image: a behaviour driven by a tween, so it sits with the tweens above
// the media it draws on.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/media/material.h"

namespace engine {

// A bright band that sweeps once across the image on its object. Play always calls back
// after the duration (unless the object is destroyed first); the sweep's progress is written
// to the image material's "_ShineLocation" when a material is given.
class ShineEffect : public Behaviour {
 public:
  float width = 0.25f;
  float rotation = 0;
  float softness = 1;
  float brightness = 1;
  float gloss = 1;
  float duration = 1;
  std::shared_ptr<Material> material;

  void Play(std::function<void()> onEnd = nullptr);
  void Play(float seconds, std::function<void()> onEnd);
  bool isPlaying() const { return playing_; }
  float progress() const { return progress_; }
  int playCount() const { return playCount_; }

 private:
  bool playing_ = false;
  float progress_ = 0;
  int playCount_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace engine
