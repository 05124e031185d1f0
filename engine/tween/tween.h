#pragma once
// Tweens: values driven over time through a getter and a setter, sequences of them, and the
// controls the game uses. The world advances them in its Tweens phase (scaled time unless a
// tween asks for unscaled time). A tween whose target is gone is dropped with its callbacks.
//
//   engine::Tween t = engine::Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 0.5f)
//                         .SetEase(engine::Ease::OutBack).OnComplete([] { ... });
//   engine::Sequence s = engine::Tweens::NewSequence();
//   s.Append(a).Join(b).AppendInterval(0.25f).AppendCallback([] { ... });
//
// Handles are cheap to copy and stay safe after the tween is killed (every call is then a no-op).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/media/animation_curve.h"
#include "engine/tween/ease.h"

namespace engine {

class World;
class TweenManager;

enum class LoopType { Restart, Yoyo, Incremental };
// Fast: each Euler axis the shortest way; FastBeyond360: the Euler values exactly (a full turn
// when asked); LocalAxisAdd / WorldAxisAdd: the angles are added about the local / world axes.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };
enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals, Custom };

// What a tween belongs to: an object of the world (it dies with it), or any other key
// (materials and other assets, optionally watched through a weak pointer).
struct TweenTarget {
  const void* key = nullptr;
  Ref<Object> object;
  std::weak_ptr<const void> asset;
  bool watchesObject = false;
  bool watchesAsset = false;

  TweenTarget() = default;
  TweenTarget(const Object* o);
  static TweenTarget Of(const Object* o) { return TweenTarget(o); }
  template <class T>
  static TweenTarget Of(const std::shared_ptr<T>& a) {
    TweenTarget t;
    t.key = static_cast<const void*>(a.get());
    t.asset = std::static_pointer_cast<const void>(std::shared_ptr<const T>(a));
    t.watchesAsset = a != nullptr;
    return t;
  }
  static TweenTarget Key(const void* key) {
    TweenTarget t;
    t.key = key;
    return t;
  }
  bool alive() const;
};

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

class Sequence;

// What every tween handle offers.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  bool valid() const { return core_ != nullptr; }
  explicit operator bool() const { return IsActive(); }
  // Not killed (a completed tween that is not auto-killed stays active).
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  // Has started once, so its start values are captured.
  bool IsInitialized() const;
  bool IsSequence() const;
  bool IsInSequence() const;
  float Duration(bool includeLoops = true) const;
  float Elapsed(bool includeLoops = true) const;
  float ElapsedPercentage(bool includeLoops = true) const;
  float ElapsedDelay() const;
  int CompletedLoops() const;
  int Loops() const;
  float Delay() const;
  std::string_view id() const;
  const void* targetKey() const;

  // ---- control ----
  void Play();
  void Pause();
  void TogglePause();
  void PlayForward() { Play(); }
  // Back to the start values captured when the tween first started, then playing.
  void Restart(bool includeDelay = true);
  // Back to the start values, paused.
  void Rewind(bool includeDelay = true);
  // Jumps to the end; a tween never played captures its start values first.
  void Complete(bool withCallbacks = true);
  void Kill(bool complete = false);
  // To a position in seconds (loops included, delay excluded).
  void Goto(float position, bool andPlay = false);

  bool operator==(const TweenHandle& o) const { return core_ == o.core_; }
  detail::TweenCore* core() const { return core_.get(); }
  const std::shared_ptr<detail::TweenCore>& shared() const { return core_; }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

// Options, chainable, returning the handle's own type.
template <class Self>
class BasicTween : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;
  Self& SetEase(Ease ease);
  Self& SetEase(Ease ease, float overshoot);
  Self& SetEase(Ease ease, float amplitude, float period);
  Self& SetEase(AnimationCurve curve);
  Self& SetDelay(float seconds);
  // loops: -1 (any negative) is endless.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  Self& SetRelative(bool relative = true);
  // Tween from the given value to the current one.
  Self& From(bool relative = false);
  Self& SetAutoKill(bool autoKill = true);
  Self& SetId(std::string id);
  Self& SetTarget(TweenTarget target);
  // true: unscaled time (time scale 0 does not freeze it).
  Self& SetUpdate(bool unscaled);
  Self& SetTimeScale(float scale);
  Self& OnStart(std::function<void()> fn);
  Self& OnPlay(std::function<void()> fn);
  Self& OnPause(std::function<void()> fn);
  Self& OnUpdate(std::function<void()> fn);
  Self& OnStepComplete(std::function<void()> fn);
  Self& OnComplete(std::function<void()> fn);
  Self& OnKill(std::function<void()> fn);
  Self& OnRewind(std::function<void()> fn);
  Self& Paused() {
    Pause();
    return self();
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public BasicTween<Tween> {
 public:
  using BasicTween<Tween>::BasicTween;
  Tween() = default;
  Tween(const Sequence& s);
};

class Sequence : public BasicTween<Sequence> {
 public:
  using BasicTween<Sequence>::BasicTween;
  Sequence() = default;
  // Adds `t` after everything so far. A tween may belong to one sequence only; it leaves the
  // manager's own list and is driven by the sequence from then on.
  Sequence& Append(const TweenHandle& t);
  // Starts `t` with the last appended or joined item.
  Sequence& Join(const TweenHandle& t);
  Sequence& Insert(float atPosition, const TweenHandle& t);
  // Puts `t` at the start, moving everything else later by its duration.
  Sequence& Prepend(const TweenHandle& t);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atPosition, std::function<void()> fn);
  Sequence& JoinCallback(std::function<void()> fn);

 private:
  detail::SequenceCore* seq() const;
};

// Global controls, factories and defaults (per world).
class Tweens {
 public:
  // ---- generic tweeners ----
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
  static Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 end, float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  // Only the alpha; the other channels stay as they are each frame.
  static Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                       float duration);
  // Adds its own change to whatever the value is each frame, so several may run at once.
  static Tween BlendableBy(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 by,
                           float duration);
  static Tween Rotate(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Vector3 endEuler,
                      float duration, RotateMode mode = RotateMode::Fast);
  // A straight move with `numJumps` arcs of height `power` on y.
  static Tween Jump(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float power,
                    int numJumps, float duration);
  // A Catmull-Rom path from the current value through `waypoints`, at an even speed.
  static Tween Path(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                    std::vector<Vector3> waypoints, float duration);
  // Reveals `end` over the duration (written over the text it starts from). With `richText`,
  // tags count as no visible characters and appear whole.
  static Tween Text(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                    std::string end, float duration, bool richText = true, ScrambleMode scramble = ScrambleMode::None,
                    std::string scrambleChars = {});
  // A float from `from` to `to`, handed to `onUpdate` (no target).
  static Tween Virtual(float from, float to, float duration, std::function<void(float)> onUpdate);
  // Runs `fn` after `delay` seconds (unscaled unless asked).
  static Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = true);
  static Sequence NewSequence();

  // ---- controls by target or id (top-level tweens; returns how many were touched) ----
  static int Complete(TweenTarget target, bool withCallbacks = false);
  static int Kill(TweenTarget target, bool complete = false);
  static int Pause(TweenTarget target);
  static int Play(TweenTarget target);
  static int Restart(TweenTarget target);
  static int CompleteById(std::string_view id, bool withCallbacks = false);
  static int KillById(std::string_view id, bool complete = false);
  static int CompleteAll(bool withCallbacks = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(TweenTarget target, bool alsoPaused = false);
  static std::vector<Tween> TweensOf(TweenTarget target, bool playingOnly = false);
  static int TotalActive();
  static int TotalPlaying();
  // Whether a tween playing now will come to an end (an endless loop never does; a delay still
  // running counts) and `counts` takes it: motion under way, as a screen at rest has none.
  static bool AnyPlayingToAnEnd(const std::function<bool(const TweenHandle&)>& counts = {});

  // ---- defaults for tweens made from now on ----
  static void SetDefaultEase(Ease ease);
  static Ease defaultEase();
  static void SetDefaultAutoKill(bool autoKill);
  static void SetDefaultLoopType(LoopType type);

  static TweenManager& Manager();
};

// The per-world tween engine (World::Service<TweenManager>()).
class TweenManager {
 public:
  explicit TweenManager(World& world);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Register(std::shared_ptr<detail::TweenCore> core);
  // Advances every playing top-level tween by the frame's time.
  void Update();
  // Advances by explicit times (tests, benchmarks).
  void Update(float scaledDelta, float unscaledDelta);

  Ease defaultEase = Ease::OutQuad;
  bool defaultAutoKill = true;
  LoopType defaultLoopType = LoopType::Restart;

  const std::vector<std::shared_ptr<detail::TweenCore>>& all() const { return tweens_; }
  size_t capacity() const { return tweens_.capacity(); }
  void Reserve(size_t n) { tweens_.reserve(n); }

 private:
  World& world_;
  int hook_ = 0;
  bool updating_ = false;
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace engine
