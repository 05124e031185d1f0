#pragma once
// A curve of Hermite keys: value and in/out slopes per key. Outside its keys the curve is
// clamped, looped or ping-ponged as its wrap modes say.
#include <vector>

namespace engine {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v) : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time; two keys at one time keep the later one.
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // A straight line (slopes set to it).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat slopes at both ends: a smooth S.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // 0 for a curve without keys. An infinite slope makes a step (the segment holds its start value).
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  // Returns the index of the new key, or -1 when a key already sits at that time.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  void RemoveKey(int index);
  void SetKeys(std::vector<Keyframe> keys);
  // Sets the slopes of key `index` to Catmull-Rom style averages of its neighbours'.
  void SmoothTangents(int index, float weight = 0);

  WrapMode preWrapMode() const { return pre_; }
  WrapMode postWrapMode() const { return post_; }
  void SetPreWrapMode(WrapMode m) { pre_ = m; }
  void SetPostWrapMode(WrapMode m) { post_ = m; }

  float firstTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float lastTime() const { return keys_.empty() ? 0 : keys_.back().time; }

 private:
  float EvaluateInside(float time) const;
  std::vector<Keyframe> keys_;
  WrapMode pre_ = WrapMode::ClampForever;
  WrapMode post_ = WrapMode::ClampForever;
};

}  // namespace engine
