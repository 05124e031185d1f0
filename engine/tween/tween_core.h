#pragma once
// Inside of the tween engine (tween.cpp and the tweeners); not for game code.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/tween/tween.h"

namespace engine::detail {

struct TweenCallbacks {
  std::function<void()> onStart, onPlay, onPause, onUpdate, onStepComplete, onComplete, onKill, onRewind;
};

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // ---- options ----
  float duration = 0;
  float delay = 0;
  float timeScale = 1;
  Ease ease = Ease::OutQuad;
  float overshoot = -1;  // the ease's default
  float period = 0;
  std::unique_ptr<AnimationCurve> curveEase;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool isFrom = false;
  bool fromRelative = false;
  bool autoKill = true;
  bool unscaled = false;
  std::string id;
  TweenTarget target;
  TweenCallbacks cb;

  // ---- state ----
  bool killed = false;
  bool playing = true;
  bool started = false;
  bool complete = false;
  bool delayDone = false;
  double position = 0;  // seconds after the delay, loops included
  float delayElapsed = 0;
  int completedLoops = 0;
  int curLoop = 0;          // loop of the last position applied
  double curLoopStart = 0;  // where that loop starts
  SequenceCore* parent = nullptr;
  TweenManager* manager = nullptr;

  virtual bool IsSequence() const { return false; }
  // Captures the start values (first start only).
  virtual void Startup() {}
  // Applies the state at normalised time `t` (0..1, already mirrored for yoyo) of loop `loopIndex`.
  virtual void Apply(float t, int loopIndex, int previousLoop, bool forward, bool callbacks) = 0;
  // Drops getter, setter and callbacks (after a kill, outside any callback of this tween).
  virtual void Release();
  virtual bool TargetAlive() const { return target.alive(); }

  double FullDuration() const;
  float Eased(float t) const;

  // Frame step of a top-level tween.
  void Advance(float dt);
  // Moves to `to` (seconds after the delay), firing callbacks when asked.
  void Goto(double to, bool callbacks);
  void DoComplete(bool callbacks);
  void DoKill(bool fireCallbacks);
  void DoRewind(bool includeDelay, bool callbacks);
  void DoPlay();
  void DoPause();

  // Runs a callback slot, guarding against throws and against the slot being replaced while
  // it runs.
  void Fire(std::function<void()>& slot);

 protected:
  void DoStartup(bool callbacks);
  // Finds the loop and normalised time of `pos`, caching the loop.
  void Locate(double pos, int& loopIndex, float& t, bool forward);
};

class SequenceCore final : public TweenCore {
 public:
  struct Item {
    double start = 0;
    std::shared_ptr<TweenCore> tween;  // null for a callback or an interval
    std::function<void()> callback;
    bool isCallback = false;
  };
  std::vector<Item> items;
  std::vector<double> events;  // sorted times at which something starts, ends or is called
  double lastPos = -1;         // position of the last step inside the current loop; -1 before it
  double lastAppendStart = 0;
  bool eventsDirty = true;

  SequenceCore() { ease = Ease::Linear; }
  bool IsSequence() const override { return true; }
  void Startup() override;
  void Apply(float t, int loopIndex, int previousLoop, bool forward, bool callbacks) override;
  void Release() override;

  void Add(double at, std::shared_ptr<TweenCore> tween);
  void AddCallback(double at, std::function<void()> fn);
  void Shift(double by);
  void RecomputeDuration();

 private:
  void StepTo(double pos, bool callbacks);
  void Step(double pos, bool forward, bool callbacks);
  void BuildEvents();
};

// A child driven by a sequence: goes to its local position.
void GotoFromParent(TweenCore& child, double local, bool callbacks);

}  // namespace engine::detail
