/*
 * Runs tweens and sequences over time. TweenManager::Update advances the playing top-level cores;
 * Advance spends the delay and calls Goto, which turns a position into a loop and a fraction and
 * passes them to the virtual Apply. A sequence's Apply moves its own timeline and drives its
 * children through the same Goto. A callback may kill the tween, so Goto and the sequence steps
 * check killed again after firing one. Handles share the core, so a killed one stays in memory,
 * inactive, until the last handle lets go.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween_core.h"

namespace engine {

// ---- targets ------------------------------------------------------------------------------
TweenTarget::TweenTarget(const Object* o) : key(o), object(const_cast<Object*>(o)), watchesObject(o != nullptr) {}

// Only what is watched can die: a target that is a bare key, or none at all, counts as alive for
// good.
bool TweenTarget::alive() const {
  if (watchesObject && !object) return false;
  if (watchesAsset && asset.expired()) return false;
  return true;
}

namespace detail {

// ---- the core -----------------------------------------------------------------------------
void TweenCore::Release() {
  cb = TweenCallbacks{};
  curveEase.reset();
}

double TweenCore::FullDuration() const {
  // Infinity means Goto never clamps an endless tween. Otherwise loops counts whole passes, with 0
  // taken as 1: duration 2 and loops 3 give 6.
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(duration) * std::max(1, loops);
}

float TweenCore::Eased(float t) const {
  // A custom curve wins over the named ease and is asked even at 0 and 1. Named eases return
  // exactly 1 at the end, so the final value carries no rounding.
  if (curveEase) return curveEase->Evaluate(t);
  if (t <= 0) return ease == Ease::Unset ? 0 : EvaluateEase(ease, 0, overshoot, period);
  if (t >= 1) return 1;
  return EvaluateEase(ease, t, overshoot, period);
}

void TweenCore::Fire(std::function<void()>& slot) {
  if (!slot) return;
  // The function leaves its slot while it runs. It may then set a new callback in that slot
  // without destroying the closure being executed, and a nested Fire of the emptied slot does
  // nothing. It goes back only if the slot is still empty.
  std::function<void()> fn = std::move(slot);
  slot = nullptr;
  auto hook = [this] { return id.empty() ? std::string("a tween callback") : "a tween callback (id " + id + ")"; };
  if (const Object* o = target.object.Get()) GuardNamed(hook, o, {}, fn);
  else GuardNamed(hook, nullptr, "a tween without a target", fn);
  if (!slot) slot = std::move(fn);
}

void TweenCore::Locate(double pos, int& loopIndex, float& t, bool forward) {
  if (duration <= 0) {
    loopIndex = forward ? std::max(1, loops) - 1 : 0;
    t = forward ? 1.0f : 0.0f;
  } else if (loops >= 0 && pos >= FullDuration()) {
    loopIndex = std::max(1, loops) - 1;
    t = 1;
  } else {
    const double d = duration;
    double rel = pos - curLoopStart;
    // The loop is recomputed only when pos leaves the cached one; the lines below also correct
    // rounding in pos / d, so rel stays in [0, d). With d = 2 and pos = 5, curLoop is 2, rel is 1
    // and t is 0.5.
    if (rel < 0 || rel >= d) {
      curLoop = static_cast<int>(pos / d);  // pos >= 0
      curLoopStart = curLoop * d;
      rel = pos - curLoopStart;
      if (rel >= d) ++curLoop, curLoopStart += d, rel -= d;
      if (rel < 0) rel = 0;
    }
    loopIndex = curLoop;
    t = static_cast<float>(rel / d);
  }
  // Odd loops run backwards: with duration 2, position 3.5 is loop 1 at 0.75, which becomes 0.25.
  // Two yoyo loops therefore finish at t = 0.
  if (loopType == LoopType::Yoyo && (loopIndex & 1)) t = 1 - t;
}

void TweenCore::DoStartup(bool callbacks) {
  started = true;
  Startup();
  if (callbacks) Fire(cb.onStart);
}

void TweenCore::Goto(double to, bool callbacks) {
  if (killed) return;
  if (!TargetAlive()) {
    killed = true;  // dies with its target, whatever asked it to move
    return;
  }
  if (!started) {
    DoStartup(callbacks);
    if (killed) return;
  }
  const double full = FullDuration();
  if (to < 0) to = 0;
  if (to > full) to = full;
  const double from = position;
  const bool forward = to >= from;
  const int prevLoop = curLoop;
  position = to;
  int loop;
  float t;
  Locate(to, loop, t, forward);
  Apply(t, loop, prevLoop, forward, callbacks);
  if (killed) return;
  if (callbacks && cb.onUpdate) {
    Fire(cb.onUpdate);
    if (killed) return;
  }
  const bool atEnd = loops >= 0 && to >= full;
  // At the end Locate leaves curLoop alone, so the count is taken from loops. One jump may finish
  // several: with duration 1 and 5 loops, going from 0.5 to 2.5 raises completedLoops from 0 to 2
  // and fires onStepComplete twice.
  const int done = atEnd ? std::max(1, loops) : (duration > 0 ? curLoop : 0);
  if (done > completedLoops) {
    const int steps = done - completedLoops;
    completedLoops = done;
    if (callbacks)
      for (int i = 0; i < steps && cb.onStepComplete; ++i) {
        Fire(cb.onStepComplete);
        if (killed) return;
      }
  } else {
    completedLoops = done;
  }
  // complete makes onComplete fire once per arrival at the end. A child is neither killed nor
  // paused here, since its sequence may rewind it and play it again.
  if (atEnd && !complete) {
    complete = true;
    if (callbacks) {
      Fire(cb.onComplete);
      if (killed) return;
    }
    if (!parent) {
      if (autoKill) DoKill(callbacks);
      else playing = false;
    }
  } else if (!atEnd) {
    complete = false;
  }
}

void TweenCore::Advance(float dt) {
  if (killed || !playing) return;
  dt *= timeScale;
  if (!delayDone) {
    if (delay > 0) {
      // timeScale stretches the delay too. What is left over goes into the tween: with delay 0.5
      // and 0.4 elapsed, a dt of 0.2 starts it 0.1 in.
      delayElapsed += dt;
      if (delayElapsed < delay) return;
      dt = delayElapsed - delay;
      delayElapsed = delay;
    }
    delayDone = true;
  }
  Goto(position + dt, true);
}

void TweenCore::DoComplete(bool callbacks) {
  if (killed || parent) return;
  if (complete) return;
  delayDone = true;
  delayElapsed = delay;
  if (loops >= 0) {
    Goto(FullDuration(), callbacks);
    return;
  }
  // Endless: to the end of the loop it is in, then finished.
  const double end = duration > 0 ? (std::floor(position / duration) + 1) * duration : 0;
  Goto(end, callbacks);
  if (killed) return;
  // Set by hand, as Goto never counts an endless tween as being at its end.
  complete = true;
  if (callbacks) {
    Fire(cb.onComplete);
    if (killed) return;
  }
  if (autoKill) DoKill(callbacks);
  else playing = false;
}

void TweenCore::DoKill(bool fireCallbacks) {
  if (killed) return;
  killed = true;
  playing = false;
  // With the target gone onKill is dropped, as its closure may use that object.
  if (fireCallbacks && target.alive()) {
    killed = false;  // let the callback see the tween as it ends
    Fire(cb.onKill);
    killed = true;
  }
  if (auto* s = dynamic_cast<SequenceCore*>(this))
    for (auto& item : s->items)
      if (item.tween) item.tween->DoKill(false);
}

void TweenCore::DoRewind(bool includeDelay, bool callbacks) {
  if (killed) return;
  if (started) {
    const int prevLoop = curLoop;
    position = 0;
    curLoop = 0;
    curLoopStart = 0;
    Apply(0.0f, 0, prevLoop, false, false);
    if (killed) return;
    if (callbacks) Fire(cb.onRewind);
  }
  // Set again because onRewind may have moved the tween; this also covers a tween that has not
  // started.
  position = 0;
  curLoop = 0;
  curLoopStart = 0;
  completedLoops = 0;
  complete = false;
  if (includeDelay) {
    delayElapsed = 0;
    delayDone = delay <= 0;
  }
}

void TweenCore::DoPlay() {
  if (killed || parent) return;
  if (!playing) {
    playing = true;
    Fire(cb.onPlay);
  }
}

void TweenCore::DoPause() {
  if (killed || parent) return;
  if (playing) {
    playing = false;
    Fire(cb.onPause);
  }
}

// Going straight to Goto skips Advance, so the child's own timeScale and playing flag have no
// effect inside a sequence.
void GotoFromParent(TweenCore& child, double local, bool callbacks) { child.Goto(local, callbacks); }

// ---- sequences ----------------------------------------------------------------------------
void SequenceCore::Add(double at, std::shared_ptr<TweenCore> tween) {
  if (!tween || tween->killed) {
    LogWarning("Sequence: a killed or empty tween cannot be added");
    return;
  }
  if (tween.get() == this || tween->parent) {
    LogWarning("Sequence: a tween belongs to one sequence only");
    return;
  }
  if (tween->loops < 0) {
    LogWarning("Sequence: a tween with endless loops plays its loop once inside a sequence");
    tween->loops = 1;
  }
  if (at < 0) at = 0;
  tween->parent = this;
  // The child's delay becomes part of its place on the timeline: at = 1, delay 0.5 and duration 2
  // put it at 1.5 and stretch the sequence to at least 3.5.
  const double start = at + tween->delay;
  tween->delay = 0;
  tween->delayDone = true;
  tween->delayElapsed = 0;
  duration = static_cast<float>(std::max<double>(duration, start + tween->FullDuration()));
  items.push_back(Item{start, std::move(tween), nullptr, false});
  eventsDirty = true;
}

void SequenceCore::AddCallback(double at, std::function<void()> fn) {
  if (at < 0) at = 0;
  duration = static_cast<float>(std::max<double>(duration, at));
  items.push_back(Item{at, nullptr, std::move(fn), true});
  eventsDirty = true;
}

void SequenceCore::Shift(double by) {
  for (auto& item : items) item.start += by;
  duration = static_cast<float>(duration + by);
  lastAppendStart += by;
  eventsDirty = true;
}

void SequenceCore::RecomputeDuration() {
  // Starts from the present duration, so trailing intervals survive and the sequence can only
  // grow.
  double d = duration;
  for (const auto& item : items) d = std::max(d, item.start + (item.tween ? item.tween->FullDuration() : 0.0));
  duration = static_cast<float>(d);
}

void SequenceCore::BuildEvents() {
  events.clear();
  for (const auto& item : items) {
    // Start and end times are the points where StepTo must stop. Children at 0..1 and 1..3 give 0,
    // 1, 3, with the shared 1 kept once.
    events.push_back(item.start);
    if (item.tween) events.push_back(item.start + item.tween->FullDuration());
  }
  std::sort(events.begin(), events.end());
  events.erase(std::unique(events.begin(), events.end()), events.end());
  eventsDirty = false;
}

void SequenceCore::Startup() {
  BuildEvents();
  // Below zero, so that a callback at time 0 counts as passed by the first step.
  lastPos = -1;
}

void SequenceCore::Release() {
  TweenCore::Release();
  for (auto& item : items) {
    item.callback = nullptr;
    if (item.tween) {
      item.tween->killed = true;
      item.tween->Release();
    }
  }
}

void SequenceCore::Step(double pos, bool forward, bool callbacks) {
  const double prev = lastPos;
  lastPos = pos;
  if (forward) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].isCallback) {
        const double at = items[i].start;
        // The range is open at prev and closed at pos, so a callback on the border of two steps
        // fires in the first of them only.
        if (callbacks && at > prev && at <= pos && items[i].callback) {
          Fire(items[i].callback);
          if (killed) return;
        }
        continue;
      }
      TweenCore* c = items[i].tween.get();
      if (!c || c->killed) continue;
      if (!c->TargetAlive()) {
        c->killed = true;
        continue;
      }
      const double start = items[i].start;
      // A child starts only once the timeline reaches it, so its startup sees what earlier
      // children left behind.
      if (pos < start && !c->started) continue;
      const double local = std::clamp(pos - start, 0.0, c->FullDuration());
      // A child already in place is skipped, unless it stands at its end without being complete,
      // as one of zero duration does after a rewind.
      if (c->started && local == c->position && (c->complete || local < c->FullDuration())) continue;
      GotoFromParent(*c, local, callbacks);
      if (killed) return;
    }
  } else {
    // Reverse order, so that where two children drive the same property the earlier one writes
    // last and its value remains. Callback items hold no tween and are passed over.
    for (size_t i = items.size(); i-- > 0;) {
      TweenCore* c = items[i].tween.get();
      if (!c || c->killed || !c->started) continue;
      if (!c->TargetAlive()) {
        c->killed = true;
        continue;
      }
      const double local = std::clamp(pos - items[i].start, 0.0, c->FullDuration());
      if (local == c->position && local > 0) continue;
      if (local <= 0) c->DoRewind(false, false);
      else GotoFromParent(*c, local, callbacks);
      if (killed) return;
    }
    if (pos <= 0) lastPos = -1;
  }
}

void SequenceCore::StepTo(double pos, bool callbacks) {
  if (pos > lastPos) {
    // Stopping at each event keeps a long frame in order. Going from 0.5 to 2 with an event at 1
    // steps to 1 and then to 2, so a child ending at 1 reaches its end before the next one moves
    // on.
    for (size_t i = 0; i < events.size(); ++i) {
      const double e = events[i];
      if (e <= lastPos) continue;
      if (e >= pos) break;
      Step(e, true, callbacks);
      if (killed) return;
      if (eventsDirty) BuildEvents();  // a callback added items
    }
    Step(pos, true, callbacks);
  } else if (pos < lastPos) {
    Step(pos, false, callbacks);
  }
}

void SequenceCore::Apply(float t, int loop, int previousLoop, bool forward, bool callbacks) {
  if (eventsDirty) BuildEvents();
  const double pos = static_cast<double>(Eased(t)) * duration;
  if (forward && loop != previousLoop) {
    if (loopType == LoopType::Yoyo) {
      // The direction turns at the end (even loops) or at the start (odd loops).
      StepTo((previousLoop & 1) ? 0.0 : static_cast<double>(duration), callbacks);
    } else {
      // Finish this pass, then rewind the children silently and play into the new one: with
      // duration 2 and a linear ease, moving from 1.8 to 2.3 steps to 2, back to 0, then to 0.3.
      StepTo(duration, callbacks);
      if (killed) return;
      Step(0, false, false);
      lastPos = -1;
    }
    if (killed) return;
  }
  StepTo(pos, callbacks);
}

}  // namespace detail

// ---- handles ------------------------------------------------------------------------------
using detail::SequenceCore;
using detail::TweenCore;

bool TweenHandle::IsActive() const { return core_ && !core_->killed; }
bool TweenHandle::IsPlaying() const { return core_ && !core_->killed && core_->playing && !core_->complete; }
bool TweenHandle::IsComplete() const { return core_ && core_->complete; }
bool TweenHandle::IsInitialized() const { return core_ && core_->started; }
bool TweenHandle::IsSequence() const { return core_ && core_->IsSequence(); }
bool TweenHandle::IsInSequence() const { return core_ && core_->parent; }
float TweenHandle::Duration(bool includeLoops) const {
  if (!core_) return 0;
  return includeLoops ? static_cast<float>(core_->FullDuration()) : core_->duration;
}
float TweenHandle::Elapsed(bool includeLoops) const {
  if (!core_) return 0;
  if (includeLoops || core_->duration <= 0) return static_cast<float>(core_->position);
  // The remainder below would be 0 at the end of a loop: duration 2 at position 4 must report 2.
  if (core_->complete) return core_->duration;
  return static_cast<float>(core_->position - std::floor(core_->position / core_->duration) * core_->duration);
}
float TweenHandle::ElapsedPercentage(bool includeLoops) const {
  const float d = Duration(includeLoops);
  if (!core_) return 0;
  // An endless tween has no total, so until it is complete it reports the share of its current
  // loop; a zero duration gives 0 until complete and 1 after.
  if (d <= 0 || std::isinf(d)) return core_->complete ? 1.0f : (d <= 0 ? 0.0f : Elapsed(false) / core_->duration);
  return std::min(1.0f, Elapsed(includeLoops) / d);
}
float TweenHandle::ElapsedDelay() const { return core_ ? core_->delayElapsed : 0; }
int TweenHandle::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }
int TweenHandle::Loops() const { return core_ ? core_->loops : 0; }
float TweenHandle::Delay() const { return core_ ? core_->delay : 0; }
std::string_view TweenHandle::id() const { return core_ ? std::string_view(core_->id) : std::string_view(); }
const void* TweenHandle::targetKey() const { return core_ ? core_->target.key : nullptr; }

void TweenHandle::Play() {
  if (core_) core_->DoPlay();
}
void TweenHandle::Pause() {
  if (core_) core_->DoPause();
}
void TweenHandle::TogglePause() {
  if (!core_) return;
  if (core_->playing) core_->DoPause();
  else core_->DoPlay();
}
void TweenHandle::Restart(bool includeDelay) {
  if (!core_ || core_->killed || core_->parent) return;
  core_->DoRewind(includeDelay, true);
  core_->playing = true;
}
void TweenHandle::Rewind(bool includeDelay) {
  if (!core_ || core_->killed || core_->parent) return;
  core_->DoRewind(includeDelay, true);
  core_->playing = false;
}
void TweenHandle::Complete(bool withCallbacks) {
  if (core_) core_->DoComplete(withCallbacks);
}
void TweenHandle::Kill(bool complete) {
  if (!core_ || core_->killed) return;
  // With autoKill on, completing already kills the tween, and DoKill below then returns at once,
  // so onKill fires once.
  if (complete && !core_->parent) core_->DoComplete(true);
  core_->DoKill(true);
}
void TweenHandle::Goto(float position, bool andPlay) {
  if (!core_ || core_->killed || core_->parent) return;
  core_->delayDone = true;
  core_->delayElapsed = core_->delay;
  if (position < core_->position) {
    // Backwards: rewind, then forward without callbacks, so children take their values in order.
    core_->DoRewind(false, false);
  }
  core_->Goto(position, false);
  if (!core_->killed) core_->playing = andPlay && !core_->complete;
}

// Each option does nothing on an empty handle and returns the handle itself for chaining.
#define QUORVAN_TWEEN_OPTION(Sig, Body) \
  template <class Self>                 \
  Self& BasicTween<Self>::Sig {         \
    if (core_) {                        \
      Body;                             \
    }                                   \
    return self();                      \
  }

QUORVAN_TWEEN_OPTION(SetEase(Ease ease), core_->ease = ease; core_->curveEase.reset())
QUORVAN_TWEEN_OPTION(SetEase(Ease ease, float overshoot), core_->ease = ease; core_->overshoot = overshoot;
                     core_->curveEase.reset())
QUORVAN_TWEEN_OPTION(SetEase(Ease ease, float amplitude, float period), core_->ease = ease;
                     core_->overshoot = amplitude; core_->period = period; core_->curveEase.reset())
QUORVAN_TWEEN_OPTION(SetEase(AnimationCurve curve),
                     core_->curveEase = std::make_unique<AnimationCurve>(std::move(curve)))
QUORVAN_TWEEN_OPTION(
    SetDelay(float seconds), if (!core_->parent && !core_->started) {
      core_->delay = std::max(0.0f, seconds);
      core_->delayDone = core_->delay <= 0;
    })
QUORVAN_TWEEN_OPTION(
    SetLoops(int loops, LoopType type), if (!core_->parent || loops >= 0) {
      // Any negative count becomes -1, and 0 becomes 1. A child can't be made endless, and its new
      // length is passed up to the sequence.
      core_->loops = loops < 0 ? -1 : std::max(1, loops);
      core_->loopType = type;
      if (auto* s = core_->parent) s->RecomputeDuration();
    })
QUORVAN_TWEEN_OPTION(SetRelative(bool relative), core_->relative = relative)
QUORVAN_TWEEN_OPTION(
    From(bool relative), if (!core_->started) {
      core_->isFrom = true;
      core_->fromRelative = relative;
    })
QUORVAN_TWEEN_OPTION(SetAutoKill(bool autoKill), core_->autoKill = autoKill)
QUORVAN_TWEEN_OPTION(SetId(std::string id), core_->id = std::move(id))
QUORVAN_TWEEN_OPTION(SetTarget(TweenTarget target), core_->target = std::move(target))
QUORVAN_TWEEN_OPTION(SetUpdate(bool unscaled), core_->unscaled = unscaled)
QUORVAN_TWEEN_OPTION(SetTimeScale(float scale), core_->timeScale = std::max(0.0f, scale))
QUORVAN_TWEEN_OPTION(OnStart(std::function<void()> fn), core_->cb.onStart = std::move(fn))
QUORVAN_TWEEN_OPTION(OnPlay(std::function<void()> fn), core_->cb.onPlay = std::move(fn))
QUORVAN_TWEEN_OPTION(OnPause(std::function<void()> fn), core_->cb.onPause = std::move(fn))
QUORVAN_TWEEN_OPTION(OnUpdate(std::function<void()> fn), core_->cb.onUpdate = std::move(fn))
QUORVAN_TWEEN_OPTION(OnStepComplete(std::function<void()> fn), core_->cb.onStepComplete = std::move(fn))
QUORVAN_TWEEN_OPTION(OnComplete(std::function<void()> fn), core_->cb.onComplete = std::move(fn))
QUORVAN_TWEEN_OPTION(OnKill(std::function<void()> fn), core_->cb.onKill = std::move(fn))
QUORVAN_TWEEN_OPTION(OnRewind(std::function<void()> fn), core_->cb.onRewind = std::move(fn))
#undef QUORVAN_TWEEN_OPTION

template class BasicTween<Tween>;
template class BasicTween<Sequence>;

Tween::Tween(const Sequence& s) : BasicTween<Tween>(s.shared()) {}

SequenceCore* Sequence::seq() const {
  return core_ && !core_->killed ? static_cast<SequenceCore*>(core_.get()) : nullptr;
}

Sequence& Sequence::Append(const TweenHandle& t) {
  if (auto* s = seq()) {
    // Noted before Add lengthens the sequence. After appending to a sequence 2 long this is 2,
    // which is where Join then places its tween.
    s->lastAppendStart = s->duration;
    s->Add(s->duration, t.shared());
  }
  return *this;
}
Sequence& Sequence::Join(const TweenHandle& t) {
  if (auto* s = seq()) s->Add(s->lastAppendStart, t.shared());
  return *this;
}
Sequence& Sequence::Insert(float at, const TweenHandle& t) {
  if (auto* s = seq()) {
    s->lastAppendStart = std::max(0.0f, at);
    s->Add(at, t.shared());
  }
  return *this;
}
Sequence& Sequence::Prepend(const TweenHandle& t) {
  // Checked before Shift, because a tween refused by Add would leave an empty gap at the front. An
  // endless tween counts as one loop, as Add will make it.
  if (auto* s = seq(); s && t.core() && !t.core()->parent && !t.core()->killed) {
    TweenCore* c = t.core();
    const double d = c->delay + (c->loops < 0 ? c->duration : c->FullDuration());
    s->Shift(d);
    s->lastAppendStart = 0;
    s->Add(0, t.shared());
  }
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  // An interval is nothing but added length, so a Join after it still lines up with
  // lastAppendStart.
  if (auto* s = seq()) s->duration += std::max(0.0f, seconds);
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (auto* s = seq()) s->Shift(std::max(0.0f, seconds));
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* s = seq()) s->AddCallback(s->duration, std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  if (auto* s = seq()) s->AddCallback(at, std::move(fn));
  return *this;
}
Sequence& Sequence::JoinCallback(std::function<void()> fn) {
  if (auto* s = seq()) s->AddCallback(s->lastAppendStart, std::move(fn));
  return *this;
}

// ---- the manager --------------------------------------------------------------------------
TweenManager::TweenManager(World& world) : world_(world) {
  hook_ = world_.AddFrameHook(FramePhase::Tweens, [this] { Update(); });
  tweens_.reserve(256);
}

TweenManager::~TweenManager() {
  world_.RemoveFrameHook(hook_);
  for (auto& t : tweens_) {
    // Handles may outlive the manager; killed makes them inactive, and no callback fires.
    t->killed = true;
    t->Release();
  }
}

void TweenManager::Register(std::shared_ptr<detail::TweenCore> core) {
  core->manager = this;
  tweens_.push_back(std::move(core));
}

void TweenManager::Update() {
  const TimeState& t = world_.time();
  Update(static_cast<float>(t.deltaTime), static_cast<float>(t.unscaledDeltaTime));
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  if (updating_) return;
  updating_ = true;
  // Fixed up front, so a tween registered by a callback first moves in the next update. The loop
  // goes by index because such a registration may reallocate the vector.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenCore* t = tweens_[i].get();
    if (t->killed || t->parent || !t->playing) continue;
    if (!t->TargetAlive()) {
      t->killed = true;  // dies with its target; its callbacks are dropped
      continue;
    }
    t->Advance(t->unscaled ? unscaledDelta : scaledDelta);
  }
  // Compacts in place and keeps the order. It waits until all tweens have moved, since erasing
  // during the loop above would shift the indices. Paused tweens stay.
  size_t w = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    TweenCore* t = tweens_[i].get();
    if (t->parent) continue;  // driven (and released) by its sequence
    if (t->killed) {
      t->Release();
      continue;
    }
    if (w != i) tweens_[w] = std::move(tweens_[i]);
    ++w;
  }
  tweens_.resize(w);
  updating_ = false;
}

}  // namespace engine
