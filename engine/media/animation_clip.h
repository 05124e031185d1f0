#pragma once
// An animation clip as data: a length, events at times that call a registered method with
// one argument, and optional property curves.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/type_registry.h"
#include "engine/media/animation_curve.h"

namespace engine {

struct AnimationEvent {
  float time = 0;
  // A method registered (METHOD) on a component of the animated object.
  std::string functionName;
  // The one argument; converted to what the method takes (int, float, text, bool).
  MethodArg argument;
};

// A curve driving one property: `path` from the animated object ("" the object itself,
// "Bg/Logo" a descendant), the component type's registered name and the property's name.
struct AnimationCurveBinding {
  std::string path;
  std::string type;
  std::string property;
  AnimationCurve curve;
};

class AnimationClip : public Asset {
 public:
  AnimationClip() = default;
  AnimationClip(std::string name, float length, bool loop = false);
  static std::shared_ptr<AnimationClip> Create(std::string name, float length, bool loop = false);

  float length() const { return length_; }
  void SetLength(float length) { length_ = length < 0 ? 0 : length; }
  float frameRate() const { return frameRate_; }
  void SetFrameRate(float fps) { frameRate_ = fps; }
  // Whether a state playing this clip starts over at its end.
  bool isLooping() const { return loop_; }
  void SetLooping(bool loop) { loop_ = loop; }
  WrapMode wrapMode() const { return loop_ ? WrapMode::Loop : WrapMode::Once; }

  // Events stay sorted by time; ones at equal times keep the order they were added in.
  const std::vector<AnimationEvent>& events() const { return events_; }
  void AddEvent(AnimationEvent event);
  void AddEvent(float time, std::string functionName, MethodArg argument = {});
  void ClearEvents() { events_.clear(); }

  const std::vector<AnimationCurveBinding>& curves() const { return curves_; }
  void SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve);
  void ClearCurves() { curves_.clear(); }
  // The length when none was given: the last key or event.
  void EnsureLength();

 private:
  float length_ = 0;
  float frameRate_ = 60;
  bool loop_ = false;
  std::vector<AnimationEvent> events_;
  std::vector<AnimationCurveBinding> curves_;
};

}  // namespace engine
