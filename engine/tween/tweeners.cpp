// The tweeners behind the factories of Tweens, and the controls by target and id.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/pool.h"
#include "engine/core/world.h"
#include "engine/tween/tween_core.h"
#include "engine/tween/text_units.h"

namespace engine {
namespace {

using detail::SequenceCore;
using detail::TweenCore;

// Drives any T that has addition, subtraction and scaling by a float. The getter is read once, in
// Startup; after that each step is computed from start and change, so outside writes to the value
// are overwritten by the next Apply.
template <class T>
class ValueCore final : public TweenCore {
 public:
  std::function<T()> getter;
  std::function<void(T)> setter;
  T start{}, end{}, change{};

  // Turns the options into start and change. With the value at 2 and end at 10: plain gives change
  // 8; relative gives change 10, finishing at 12; isFrom gives start 10 and change -8; isFrom with
  // fromRelative gives start 12 and change -10. The isFrom branch overwrites end with the captured
  // value, so a second run would compute from the wrong numbers.
  void Startup() override {
    start = getter ? getter() : T{};
    if (isFrom) {
      const T from = fromRelative ? start + end : end;
      end = start;
      start = from;
      change = end - start;
      // A from-tween shows its starting value at once, without waiting for the first Apply.
      if (setter) setter(start);
    } else {
      change = relative ? end : end - start;
    }
  }
  void Apply(float t, int loop, int, bool, bool) override {
    if (!setter) return;
    // An ease may leave 0..1, so v can pass end for a while; nothing clamps it here.
    T v = start + change * Eased(t);
    // Incremental loops carry on where the previous one stopped: with start 2 and change 8, loop 0
    // runs 2 to 10 and loop 1 runs 10 to 18.
    if (loopType == LoopType::Incremental && loop > 0) v = v + change * static_cast<float>(loop);
    setter(v);
  }
  // A handle may keep this core alive after a kill, so the functions are dropped here to free
  // whatever they captured. Apply tests for an empty setter, so a later call does nothing.
  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
  }
};

// The alpha of a colour, the rest of it kept as it is when each step is applied.
class AlphaCore final : public TweenCore {
 public:
  std::function<Color()> getter;
  std::function<void(Color)> setter;
  float start = 0, end = 0, change = 0;

  // Same cases as ValueCore, on a single channel. The from value goes through Set, so the other
  // channels are read fresh here too.
  void Startup() override {
    start = getter ? getter().a : 0.0f;
    if (isFrom) {
      const float from = fromRelative ? start + end : end;
      end = start;
      start = from;
      change = end - start;
      Set(start);
    } else {
      change = relative ? end : end - start;
    }
  }
  void Apply(float t, int loop, int, bool, bool) override {
    float a = start + change * Eased(t);
    if (loopType == LoopType::Incremental && loop > 0) a += change * static_cast<float>(loop);
    Set(a);
  }
  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
  }

 private:
  // Reads the whole colour again just before writing, so another tween can change r, g and b at
  // the same time. That makes the getter as necessary as the setter: without either, nothing is
  // written.
  void Set(float a) {
    if (!setter || !getter) return;
    Color c = getter();
    c.a = a;
    setter(c);
  }
};

// Keeps no start value. It remembers how much it has added so far and adds just the difference,
// which leaves changes made by others in place.
class BlendCore final : public TweenCore {
 public:
  std::function<Vector3()> getter;
  std::function<void(Vector3)> setter;
  // by is the full change over one loop; applied is the part of it already in the value.
  Vector3 by, applied;

  void Startup() override { applied = {}; }
  void Apply(float t, int loop, int, bool, bool) override {
    if (!setter || !getter) return;
    Vector3 v = by * Eased(t);
    if (loopType == LoopType::Incremental && loop > 0) v += by * static_cast<float>(loop);
    // With by.x at 10, eased steps of 0.3 and 0.5 add 3 and then 2. Going back to 0 adds -5, which
    // takes out this tween's own share and nothing else. The setter must store what it is given,
    // or applied and the real value drift apart.
    setter(getter() + (v - applied));
    applied = v;
  }
  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
  }
};

// Works in two ways. Additive modes multiply a small turn onto the current rotation at each step,
// like BlendCore; the others interpolate Euler angles from the captured start and overwrite the
// rotation.
class RotationCore final : public TweenCore {
 public:
  std::function<Quaternion()> getter;
  std::function<void(Quaternion)> setter;
  // All four are Euler angles. In the additive modes end is the angle to add, start is not used,
  // and applied holds the angles already turned.
  Vector3 end, start, change, applied;
  RotateMode mode = RotateMode::Fast;

  bool additive() const { return mode == RotateMode::LocalAxisAdd || mode == RotateMode::WorldAxisAdd; }
  void Startup() override {
    applied = {};
    if (additive()) {
      change = end;
      return;
    }
    start = getter ? getter().eulerAngles() : Vector3();
    // relative wins over the mode: the angles are then added as given. Otherwise, from 350 to 10
    // on one axis, FastBeyond360 turns by -340 while Fast turns by +20.
    if (relative) change = end;
    else if (mode == RotateMode::FastBeyond360) change = end - start;
    else
      change = {Mathf::DeltaAngle(start.x, end.x), Mathf::DeltaAngle(start.y, end.y),
                Mathf::DeltaAngle(start.z, end.z)};
  }
  void Apply(float t, int loop, int, bool, bool) override {
    if (!setter) return;
    Vector3 v = change * Eased(t);
    if (loopType == LoopType::Incremental && loop > 0) v += change * static_cast<float>(loop);
    if (additive()) {
      const Vector3 d = v - applied;
      applied = v;
      const Quaternion q = getter ? getter() : Quaternion::identity();
      // Quaternion products depend on order: the step on the right turns about the object's own
      // axes, on the left about the world's. Swapping the operands would swap the two modes.
      setter(mode == RotateMode::LocalAxisAdd ? q * Quaternion::Euler(d) : Quaternion::Euler(d) * q);
    } else {
      setter(Quaternion::Euler(start + v));
    }
  }
  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
  }
};

// Adds a parabola on y to a straight move, so the end point may lie at another height than the
// start.
class JumpCore final : public TweenCore {
 public:
  std::function<Vector3()> getter;
  std::function<void(Vector3)> setter;
  Vector3 end, start, change;
  float power = 0;
  int jumps = 1;

  void Startup() override {
    start = getter ? getter() : Vector3();
    change = relative ? end : end - start;
  }
  void Apply(float t, int loop, int, bool, bool) override {
    if (!setter) return;
    const float e = Eased(t);
    Vector3 p = start + change * e;
    if (loopType == LoopType::Incremental && loop > 0) p += change * static_cast<float>(loop);
    // The arcs follow the raw t and not the eased one, so all hops take equal time whatever the
    // ease does to the straight move.
    const float x = t * jumps;
    const float f = t >= 1 ? 0.0f : x - std::floor(x);
    // 4f(1-f) is 0 at both ends of a hop and 1 in its middle. With two jumps, t = 0.25 gives f =
    // 0.5 and the full power; t = 0.5 gives f = 0, a landing between the hops.
    p.y += power * 4 * f * (1 - f);
    setter(p);
  }
  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
  }
};

// Startup measures the curve into a table of lengths; Apply looks a distance up in that table to
// find the segment and the place in it. Stepping the curve parameter directly would speed up on
// long segments and slow down on short ones.
class PathCore final : public TweenCore {
 public:
  std::function<Vector3()> getter;
  std::function<void(Vector3)> setter;
  std::vector<Vector3> waypoints;
  std::vector<Vector3> points;
  std::vector<float> table;  // cumulative length at each sample
  // Samples per segment. Table entry i belongs to segment i / 24 at u = (i % 24) / 24, a layout
  // that Startup writes and Apply decodes, so both must use this constant.
  static constexpr int kSamples = 24;

  // Point on the segment between points[segment] and the next one, reached exactly at u = 0 and u
  // = 1. At the two ends of the path the missing outer neighbour is replaced by the nearest end
  // point, so no index leaves the array.
  Vector3 PointAt(size_t segment, float u) const {
    const size_t n = points.size();
    const Vector3& p1 = points[segment];
    const Vector3& p2 = points[std::min(segment + 1, n - 1)];
    const Vector3& p0 = segment > 0 ? points[segment - 1] : p1;
    const Vector3& p3 = segment + 2 < n ? points[segment + 2] : p2;
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
  }
  void Startup() override {
    const Vector3 s = getter ? getter() : Vector3();
    points.clear();
    points.push_back(s);
    // Relative waypoints are all offsets from the start value, not from the waypoint before.
    for (const Vector3& w : waypoints) points.push_back(relative ? s + w : w);
    // The leading 0 stands for the start point, so N segments give 24N + 1 entries.
    table.assign(1, 0.0f);
    if (points.size() < 2) return;
    Vector3 prev = points[0];
    float total = 0;
    for (size_t seg = 0; seg + 1 < points.size(); ++seg)
      for (int i = 1; i <= kSamples; ++i) {
        const Vector3 p = PointAt(seg, static_cast<float>(i) / kSamples);
        total += Vector3::Distance(prev, p);
        table.push_back(total);
        prev = p;
      }
  }
  void Apply(float t, int, int, bool, bool) override {
    if (!setter || points.empty()) return;
    // Without waypoints, or with all points in one place, there is no length to divide up; the
    // last point is the answer.
    if (points.size() < 2 || table.back() <= 0) return setter(points.back());
    const float e = Eased(t);
    // Eases that overshoot are held at the ends, since the table covers no distance outside the
    // path. Returning the stored points also avoids rounding at both ends.
    if (e >= 1) return setter(points.back());
    if (e <= 0) return setter(points.front());
    const float d = e * table.back();
    // Finds the first entry beyond d; the span holding d ends there. If k is 31, the span starts
    // at sample 30, which is segment 1 with remainder 6, and a frac of 0.5 gives u = 6.5 / 24,
    // about 0.27.
    const size_t k = static_cast<size_t>(std::upper_bound(table.begin(), table.end(), d) - table.begin());
    // Rounding can bring d up to the last entry, where k would equal the table size. The clamp
    // keeps both i - 1 and i inside, and so seg below the number of segments.
    const size_t i = std::clamp<size_t>(k, 1, table.size() - 1);
    const float a = table[i - 1], b = table[i];
    const float frac = b > a ? (d - a) / (b - a) : 0;
    const size_t sample = i - 1;  // sample index from 0
    const size_t seg = sample / kSamples;
    const float u = (static_cast<float>(sample % kSamples) + frac) / kSamples;
    setter(PointAt(seg, u));
  }
  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
  }
};

// Counts in visible units, not bytes: the first n units of end are shown, followed by filler for
// the rest, either random characters or what remains of the starting text.
class TextCore final : public TweenCore {
 public:
  std::function<std::string()> getter;
  std::function<void(const std::string&)> setter;
  // buffer is reused by each Apply, and the setter gets a reference to it, so a setter that wants
  // to keep the text must copy it.
  std::string start, end, buffer, scrambleChars;
  std::vector<TextUnit> endUnits, startUnits;
  int endVisible = 0;
  bool richText = true;
  ScrambleMode scramble = ScrambleMode::None;
  // A fixed seed: tweens with the same settings and the same sequence of steps show the same
  // scramble.
  uint32_t seed = 0x9e3779b9u;

  void Startup() override {
    start = getter ? getter() : std::string();
    endUnits = SplitTextUnits(end, richText);
    startUnits = SplitTextUnits(start, richText);
    endVisible = CountVisible(endUnits);
    // RandomChar takes a remainder by the size of the set, so an empty custom set would divide by
    // zero.
    if (scramble == ScrambleMode::Custom && scrambleChars.empty()) scramble = ScrambleMode::All;
    buffer.reserve(end.size() + start.size() + 8);
  }
  char RandomChar() {
    static constexpr std::string_view all = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view lower = "abcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view digits = "0123456789";
    std::string_view set = all;
    if (scramble == ScrambleMode::Uppercase) set = upper;
    else if (scramble == ScrambleMode::Lowercase) set = lower;
    else if (scramble == ScrambleMode::Numerals) set = digits;
    else if (scramble == ScrambleMode::Custom) set = scrambleChars;
    // Unsigned overflow wraps by definition, which this generator relies on. The shift drops the
    // low bits, which repeat with short periods in generators of this kind. The state carries over
    // between steps, so hidden characters keep changing.
    seed = seed * 1664525u + 1013904223u;
    return set[(seed >> 8) % set.size()];
  }
  void Apply(float t, int, int, bool, bool) override {
    if (!setter) return;
    // With 5 visible characters, an eased 0.5 gives floor(2.5) = 2. The small addition lets a
    // product such as 2.99999 count as 3, and the clamp covers eases that go below 0 or above 1.
    // At t >= 1 the whole text is due whatever the ease returns.
    const int n =
        t >= 1 ? endVisible : std::clamp(static_cast<int>(std::floor(Eased(t) * endVisible + 1e-4f)), 0, endVisible);
    buffer.clear();
    // Also taken when end has no visible characters: endVisible is then 0 and the text is set
    // whole at the first step.
    if (n >= endVisible) {
      buffer = end;
    } else {
      if (n > 0) AppendVisiblePrefix(end, endUnits, n, buffer);
      if (scramble != ScrambleMode::None) {
        for (int i = n; i < endVisible; ++i) buffer.push_back(RandomChar());
      } else {
        AppendFromVisible(start, startUnits, n, buffer);
      }
    }
    setter(buffer);
  }
  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
  }
};

// Has nothing to apply; it exists for the time it takes and the callbacks on it.
class IntervalCore final : public TweenCore {
 public:
  void Apply(float, int, int, bool, bool) override {}
};

// Builds a core with the manager's defaults but does not register it, so the caller can fill it in
// first. Negative, infinite and NaN durations become 0.
template <class C>
std::shared_ptr<C> Prepare(float duration) {
  TweenManager& m = Tweens::Manager();
  // Made and dropped by the hundred: from free lists rather than the heap each time.
  auto c = std::allocate_shared<C>(PoolAllocator<C>{});
  c->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  // A sequence keeps the linear ease from its constructor; a default curve here would bend the
  // time of all its children.
  if (!std::is_same_v<C, SequenceCore>) c->ease = m.defaultEase;
  c->autoKill = m.defaultAutoKill;
  c->loopType = m.defaultLoopType;
  return c;
}

// The manager and the returned handle share ownership of the core. Call it once the fields are
// set.
template <class C>
Tween Finish(std::shared_ptr<C> c) {
  Tweens::Manager().Register(c);
  return Tween(std::move(c));
}

// Stores end as given and does not call the getter. Startup reads relative and isFrom later, which
// is why options chained on the returned handle still count.
template <class T>
Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
  auto c = Prepare<ValueCore<T>>(duration);
  c->getter = std::move(getter);
  c->setter = std::move(setter);
  c->end = end;
  return Finish(std::move(c));
}

// Applies act to the live top-level tweens that match, and returns how many matched, even if act
// changed nothing on some. Children of a sequence are skipped because their parent drives them.
template <class F>
int ForEach(F&& match, const std::function<void(TweenCore&)>& act) {
  auto& all = Tweens::Manager().all();
  int count = 0;
  // Callbacks may add tweens; those made now are left alone.
  const size_t n = all.size();
  // Indexed on purpose: act can run callbacks that add tweens, and a growing vector would
  // invalidate iterators. The second test covers a list that got shorter meanwhile.
  for (size_t i = 0; i < n && i < all.size(); ++i) {
    TweenCore* t = all[i].get();
    if (t->killed || t->parent || !match(*t)) continue;
    ++count;
    act(*t);
  }
  return count;
}

// A null key matches nothing, so an empty target never reaches the tweens that have none.
auto ByTarget(const TweenTarget& target) {
  return [key = target.key](const TweenCore& t) { return key && t.target.key == key && t.target.alive(); };
}
// Owns a copy of the id, as the view may point into the id of a tween that act is about to change.
// An empty id matches nothing.
auto ById(std::string_view id) {
  return [id = std::string(id)](const TweenCore& t) { return !t.id.empty() && t.id == id; };
}
auto Any() {
  return [](const TweenCore&) { return true; };
}

}  // namespace

// Looked up at each call and not cached, so factories and controls follow the world that Require
// returns at that moment.
TweenManager& Tweens::Manager() { return World::Require().Service<TweenManager>(); }

Tween Tweens::To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
  return MakeValue<float>(std::move(g), std::move(s), end, d);
}
Tween Tweens::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 end, float d) {
  return MakeValue<Vector2>(std::move(g), std::move(s), end, d);
}
Tween Tweens::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float d) {
  return MakeValue<Vector3>(std::move(g), std::move(s), end, d);
}
Tween Tweens::To(std::function<Vector4()> g, std::function<void(Vector4)> s, Vector4 end, float d) {
  return MakeValue<Vector4>(std::move(g), std::move(s), end, d);
}
Tween Tweens::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
  return MakeValue<Color>(std::move(g), std::move(s), end, d);
}

Tween Tweens::ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float d) {
  auto c = Prepare<AlphaCore>(d);
  c->getter = std::move(getter);
  c->setter = std::move(setter);
  c->end = endAlpha;
  return Finish(std::move(c));
}

Tween Tweens::BlendableBy(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 by, float d) {
  auto c = Prepare<BlendCore>(d);
  c->getter = std::move(g);
  c->setter = std::move(s);
  c->by = by;
  return Finish(std::move(c));
}

Tween Tweens::Rotate(std::function<Quaternion()> g, std::function<void(Quaternion)> s, Vector3 endEuler, float d,
                     RotateMode mode) {
  auto c = Prepare<RotationCore>(d);
  c->getter = std::move(g);
  c->setter = std::move(s);
  c->end = endEuler;
  c->mode = mode;
  return Finish(std::move(c));
}

Tween Tweens::Jump(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float power, int numJumps,
                   float d) {
  auto c = Prepare<JumpCore>(d);
  c->getter = std::move(g);
  c->setter = std::move(s);
  c->end = end;
  c->power = power;
  // Zero or negative counts become one arc.
  c->jumps = std::max(1, numJumps);
  return Finish(std::move(c));
}

Tween Tweens::Path(std::function<Vector3()> g, std::function<void(Vector3)> s, std::vector<Vector3> waypoints,
                   float d) {
  auto c = Prepare<PathCore>(d);
  c->getter = std::move(g);
  c->setter = std::move(s);
  c->waypoints = std::move(waypoints);
  return Finish(std::move(c));
}

Tween Tweens::Text(std::function<std::string()> g, std::function<void(const std::string&)> s, std::string end, float d,
                   bool richText, ScrambleMode scramble, std::string scrambleChars) {
  auto c = Prepare<TextCore>(d);
  c->getter = std::move(g);
  c->setter = std::move(s);
  c->end = std::move(end);
  c->richText = richText;
  c->scramble = scramble;
  c->scrambleChars = std::move(scrambleChars);
  return Finish(std::move(c));
}

Tween Tweens::Virtual(float from, float to, float d, std::function<void(float)> onUpdate) {
  // The constant getter makes from the captured start, and onUpdate takes the setter's place,
  // receiving the eased value at each step.
  return MakeValue<float>([from] { return from; }, std::move(onUpdate), to, d);
}

// The wait is the core's duration, not its delay field, so fn runs as the completion callback.
// autoKill is set regardless of the default, since callers often keep no handle to kill it with.
Tween Tweens::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
  auto c = Prepare<IntervalCore>(delay);
  c->ease = Ease::Linear;
  c->autoKill = true;
  c->unscaled = ignoreTimeScale;
  c->cb.onComplete = std::move(fn);
  return Finish(std::move(c));
}

// Starts with duration 0. Finish is not used because it returns a Tween, which lacks the calls for
// adding items.
Sequence Tweens::NewSequence() {
  auto c = Prepare<SequenceCore>(0);
  Tweens::Manager().Register(c);
  return Sequence(std::move(c));
}

int Tweens::Complete(TweenTarget target, bool withCallbacks) {
  return ForEach(ByTarget(target), [withCallbacks](TweenCore& t) { t.DoComplete(withCallbacks); });
}
int Tweens::Kill(TweenTarget target, bool complete) {
  return ForEach(ByTarget(target), [complete](TweenCore& t) {
    // Completing comes first so that the end values are applied and the completion callbacks run
    // while the tween is still alive.
    if (complete) t.DoComplete(true);
    t.DoKill(true);
  });
}
int Tweens::Pause(TweenTarget target) {
  return ForEach(ByTarget(target), [](TweenCore& t) { t.DoPause(); });
}
int Tweens::Play(TweenTarget target) {
  return ForEach(ByTarget(target), [](TweenCore& t) { t.DoPlay(); });
}
int Tweens::Restart(TweenTarget target) {
  return ForEach(ByTarget(target), [](TweenCore& t) {
    t.DoRewind(true, true);
    // A callback fired by the rewind may kill the tween, and a killed one must not be marked as
    // playing again.
    t.playing = !t.killed;
  });
}
int Tweens::CompleteById(std::string_view id, bool withCallbacks) {
  return ForEach(ById(id), [withCallbacks](TweenCore& t) { t.DoComplete(withCallbacks); });
}
int Tweens::KillById(std::string_view id, bool complete) {
  return ForEach(ById(id), [complete](TweenCore& t) {
    if (complete) t.DoComplete(true);
    t.DoKill(true);
  });
}
int Tweens::CompleteAll(bool withCallbacks) {
  return ForEach(Any(), [withCallbacks](TweenCore& t) { t.DoComplete(withCallbacks); });
}
int Tweens::KillAll(bool complete) {
  return ForEach(Any(), [complete](TweenCore& t) {
    if (complete) t.DoComplete(true);
    t.DoKill(true);
  });
}
// The count from ForEach is not enough here, as it includes paused tweens and finished ones kept
// without auto-kill.
bool Tweens::IsTweening(TweenTarget target, bool alsoPaused) {
  bool found = false;
  ForEach(ByTarget(target), [&](TweenCore& t) {
    if (!t.complete && (alsoPaused || t.playing)) found = true;
  });
  return found;
}
std::vector<Tween> Tweens::TweensOf(TweenTarget target, bool playingOnly) {
  std::vector<Tween> out;
  auto& all = Manager().all();
  for (const auto& t : all)
    if (!t->killed && !t->parent && ByTarget(target)(*t) && (!playingOnly || (t->playing && !t->complete)))
      out.emplace_back(t);
  return out;
}
// Includes paused tweens and completed ones not yet killed; a sequence counts as one, whatever it
// holds.
int Tweens::TotalActive() {
  return ForEach([](const TweenCore& t) { return t.TargetAlive(); }, [](TweenCore&) {});
}
int Tweens::TotalPlaying() {
  return ForEach([](const TweenCore& t) { return t.playing && !t.complete && t.TargetAlive(); }, [](TweenCore&) {});
}
// Stops at the first tween accepted; an empty counts accepts any. counts runs inside a range loop
// over the manager's list, so it must not create tweens or otherwise alter that list.
bool Tweens::AnyPlayingToAnEnd(const std::function<bool(const TweenHandle&)>& counts) {
  for (const auto& t : Manager().all()) {
    if (t->killed || t->parent || !t->playing || t->complete || t->loops < 0 || !t->TargetAlive()) continue;
    if (!counts || counts(TweenHandle(t))) return true;
  }
  return false;
}

// Prepare copies the defaults into each new core, so existing tweens keep theirs. Unset is
// replaced because it names no curve to fall back on.
void Tweens::SetDefaultEase(Ease ease) { Manager().defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease; }
Ease Tweens::defaultEase() { return Manager().defaultEase; }
void Tweens::SetDefaultAutoKill(bool autoKill) { Manager().defaultAutoKill = autoKill; }
void Tweens::SetDefaultLoopType(LoopType type) { Manager().defaultLoopType = type; }

}  // namespace engine
