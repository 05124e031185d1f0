/*
 * Plays animation clips on game objects. Once a frame the AnimationSystem's hook ticks the enabled
 * Animators and Animations, which enter its list in OnEnable and leave it in OnDisable. A tick
 * advances a ClipPlayback, which fires the clip events it passes, and then writes the clip's
 * curves through the setters registered by RegisterAnimatedProperty. An Animator has a playback
 * for each controller layer, an Animation a single one. Event handlers run in the middle of a step
 * and may play another state, disable the component or destroy the object, which explains the
 * order of many steps here.
 */
#include "engine/media/animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

QUORVAN_ENUM_NAMES(engine::AnimatorUpdateMode, {engine::AnimatorUpdateMode::Normal, "Normal"},
                   {engine::AnimatorUpdateMode::UnscaledTime, "UnscaledTime"});

namespace engine {

QUORVAN_COMPONENT(Animator, Behaviour, FIELD(controller), FIELD(updateMode));
QUORVAN_COMPONENT(Animation, Behaviour, FIELD(clip), FIELD(clips), FIELD(playAutomatically), FIELD(speed));

namespace {
// Built on the first call, so a registration made while another file's statics are being
// initialised finds the map ready.
std::map<std::pair<std::string, std::string>, AnimatedPropertySetter>& PropertySetters() {
  static std::map<std::pair<std::string, std::string>, AnimatedPropertySetter> setters;
  return setters;
}

void FireEvent(GameObject* go, const AnimationEvent& e, const AnimationClip& clip) {
  if (!go) return;
  if (!go->SendMessage(e.functionName, e.argument))
    LogFault(FaultKind::Content, "AnimationEvent",
             "AnimationEvent '" + e.functionName + "' on clip '" + clip.name() + "' of object '" + go->name() +
                 "' has no receiver");
}

// Fires the events with times in (from, to], and those at `from` itself when `inclusive`.
void FireRange(GameObject* go, const AnimationClip& clip, double from, double to, bool inclusive) {
  for (const AnimationEvent& e : clip.events()) {
    // Relies on the clip keeping its events sorted by time.
    if (e.time > to) break;
    // The start is open so that neighbouring steps share no event: with steps 0.4 to 0.5 and 0.5
    // to 0.6, an event at 0.5 fires in the first alone.
    if (e.time > from || (inclusive && e.time >= from)) {
      Ref<GameObject> alive(go);
      FireEvent(go, e, clip);
      if (!alive) return;  // a handler destroyed the object
    }
  }
}
}  // namespace

// `type` and `property` must match the names in a clip's curve bindings. Registering the same pair
// again replaces the setter.
void RegisterAnimatedProperty(std::string type, std::string property, AnimatedPropertySetter setter) {
  PropertySetters()[{std::move(type), std::move(property)}] = std::move(setter);
}

// ---- controller ---------------------------------------------------------------------------
std::shared_ptr<AnimatorController> AnimatorController::Create(std::string name) {
  auto c = std::make_shared<AnimatorController>();
  c->SetName(std::move(name));
  return c;
}

// A negative layer counts as 0. Adding to a layer beyond the last creates the ones between without
// states, and EnsureLayers passes over those.
AnimatorController& AnimatorController::AddState(std::string state, std::shared_ptr<AnimationClip> clip, int layer,
                                                 float speed) {
  if (layer < 0) layer = 0;
  if (static_cast<int>(layers.size()) <= layer) layers.resize(layer + 1);
  layers[layer].states.push_back({std::move(state), std::move(clip), speed});
  return *this;
}

// Where a name was added twice, the first one wins. The result points into the layer's list, so
// use it before more states are added.
const AnimatorStateData* AnimatorController::FindState(int layer, std::string_view state) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return nullptr;
  for (const auto& s : layers[layer].states)
    if (s.name == state) return &s;
  return nullptr;
}

// ---- playback -----------------------------------------------------------------------------
float ClipPlayback::normalizedTime() const {
  const float len = length();
  return len > 0 ? static_cast<float>(time / len) : (playing ? 1.0f : 0.0f);
}

// Moves time on by `dt` (already scaled by the speeds) and fires the events passed on the way.
// `fresh` marks a playback just started, whose events exactly at its starting time are still due.
// A clip that does not loop calls `onEnd` once and then stands still until `ended` is cleared.
void ClipPlayback::Advance(double dt, GameObject* go, const std::function<void()>& onEnd) {
  if (!playing || !clip || ended) return;
  const double len = clip->length();
  const bool loop = clip->isLooping();
  const double from = time;
  const bool inclusive = fresh;
  fresh = false;
  time += dt;
  Ref<GameObject> alive(go);
  // Handled apart because the pass arithmetic below divides by the length. A looping clip of no
  // length fires its events at 0 on each step, any other once.
  if (len <= 0) {
    FireRange(go, *clip, 0, 0, true);
    if (!loop) {
      ended = true;
      if (onEnd && alive) onEnd();
    }
    return;
  }
  if (!loop) {
    FireRange(go, *clip, from, std::min(time, len), inclusive);
    // A handler that played another state from its start has put time back to 0, so no end is
    // reported for the state it left.
    if (time >= len && alive && !ended) {
      // Set before the callback: if the callback plays another state, Play clears the flag, and
      // setting it afterwards would freeze that new state.
      ended = true;
      if (onEnd) onEnd();
    }
    return;
  }
  // Looping: each pass fires its events once, however many passes one frame covers.
  double passStart = std::floor(from / len) * len;
  // With length 1, from 0.9 and time 2.1, the loop fires (0.9, 1], then 0 to 1, then 0 to 0.1.
  double local = from - passStart;
  bool incl = inclusive;
  while (alive && clip) {
    const double passEnd = passStart + len;
    const double to = std::min(time, passEnd) - passStart;
    FireRange(go, *clip, local, to, incl);
    if (time < passEnd) break;
    passStart = passEnd;
    local = 0;
    // A new pass must include its events at 0, which the open start would drop. When time lands
    // exactly on a pass end they fire here, and the next step begins at that point without them,
    // so they are not fired twice.
    incl = true;
  }
  if (time >= len * 1e6) time = std::fmod(time, len);  // keep precision over very long runs
}

// Writes the curve values for the current time into the object's components. A binding whose
// setter, target object or component is not found is skipped without a log.
void ClipPlayback::ApplyCurves(GameObject* go) const {
  if (!clip || !go || clip->curves().empty()) return;
  const double len = clip->length();
  double t = time;
  // At time 2.5 a 2 second clip is sampled at 0.5 when it loops and held at 2 when it does not.
  if (len > 0) t = clip->isLooping() ? std::fmod(time, len) : std::min(time, len);
  auto& setters = PropertySetters();
  for (const auto& b : clip->curves()) {
    auto it = setters.find({b.type, b.property});
    if (it == setters.end()) continue;
    GameObject* target = b.path.empty() ? go : go->FindPath(b.path);
    if (!target) continue;
    const TypeInfo* type = TypeRegistry::Instance().Find(b.type);
    Component* c = type ? target->GetComponent(*type) : nullptr;
    if (c) it->second(*c, b.curve.Evaluate(static_cast<float>(t)));
  }
}

// ---- animator -----------------------------------------------------------------------------
void Animator::EnsureLayers() {
  const size_t n = controller ? std::max<size_t>(1, controller->layers.size()) : 1;
  if (layers_.size() < n) layers_.resize(n);
  if (initialised_ || !controller) return;
  initialised_ = true;
  for (size_t i = 0; i < controller->layers.size(); ++i) {
    const auto& layer = controller->layers[i];
    if (layer.states.empty()) continue;
    const AnimatorStateData* s = layer.defaultState.empty()
                                     ? &layer.states.front()
                                     : controller->FindState(static_cast<int>(i), layer.defaultState);
    // An unknown default name falls back to the layer's first state.
    if (!s) s = &layer.states.front();
    ClipPlayback& p = layers_[i];
    p.clip = s->clip;
    p.name = s->name;
    p.speed = s->speed;
    p.time = 0;
    p.playing = true;
    p.fresh = true;
  }
}

// A negative `normalizedTime` lets a state that is already playing run on and starts any other
// from 0. A finished state still counts as playing, so it takes 0 or more to replay it. A value of
// 0.5 on a 2 second clip starts at 1.0 and skips the earlier events.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  EnsureLayers();
  const AnimatorStateData* s = controller ? controller->FindState(layer, state) : nullptr;
  if (!s) {
    LogFault(FaultKind::Content, "Animator",
             "Animator.Play: state '" + std::string(state) + "' not found on layer " + std::to_string(layer) + " of '" +
                 name() + "'");
    return;
  }
  // In range: FindState accepted the layer, and EnsureLayers made at least as many playbacks as
  // the controller has layers.
  ClipPlayback& p = layers_[layer];
  const bool same = p.playing && p.name == state;
  p.clip = s->clip;
  p.name = s->name;
  p.speed = s->speed;
  p.playing = true;
  if (normalizedTime >= 0 || !same) {
    const float nt = normalizedTime < 0 ? 0 : normalizedTime;
    p.time = static_cast<double>(nt) * p.length();
    p.ended = false;
    p.fresh = true;
  }
  // Shows the new state's values at once; its events wait for the next Tick.
  p.ApplyCurves(gameObject());
}

bool Animator::HasState(int layer, std::string_view state) const {
  return controller && controller->FindState(layer, state) != nullptr;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
  const ClipPlayback& p = layers_[layer];
  info.name = p.name;
  info.normalizedTime = p.normalizedTime();
  info.length = p.length();
  info.speed = p.speed;
  info.loop = p.clip && p.clip->isLooping();
  return info;
}

std::shared_ptr<AnimationClip> Animator::GetCurrentClip(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return nullptr;
  return layers_[layer].clip;
}

float Animator::GetCurrentClipLength(int layer) const {
  auto c = GetCurrentClip(layer);
  return c ? c->length() : 0.0f;
}

void Animator::Tick(double dt) {
  EnsureLayers();
  if (speed_ == 0 || dt <= 0) return;
  Ref<Animator> self(this);
  for (size_t i = 0; i < layers_.size(); ++i) {
    ClipPlayback& p = layers_[i];
    if (!p.playing || p.speed * speed_ <= 0) continue;
    // The name the end callback reports is the one before the step (events may play another
    // state). It is copied only when this step can reach a clip's end, and the callback holds
    // one pointer, so a steady frame allocates nothing.
    const double step = dt * p.speed * speed_;
    // With length 1 and a step of 0.016, time 0.95 needs no copy and time 0.99 does.
    const bool mayEnd = p.clip && !p.ended && (!p.clip->isLooping() || p.clip->length() <= 0) &&
                        (p.clip->length() <= 0 || p.time + step >= p.clip->length());
    std::string state = mayEnd ? p.name : std::string();
    struct End {
      Animator* self;
      ClipPlayback* layer;
      std::string* state;
      bool known;
      int index;
    } end{this, &p, &state, mayEnd, static_cast<int>(i)};
    p.Advance(step, gameObject(), [e = &end] {
      if (!e->self->onStateEnd) return;
      // Reached when an event handler moved the playback during the step, so that an end came
      // which was not foreseen.
      if (!e->known) *e->state = e->layer->name;
      e->self->onStateEnd(*e->state, e->index);
    });
    // `self` is tested first, as a destroyed animator must not be asked anything. The remaining
    // layers are not stepped this frame.
    if (!self || !isActiveAndEnabled()) return;
    p.ApplyCurves(gameObject());
  }
}

void Animator::Awake() { EnsureLayers(); }
void Animator::OnEnable() { World::Require().Service<AnimationSystem>().Add(this); }
void Animator::OnDisable() {
  // The world or the system may already be gone when a component is disabled; then there is no
  // list to leave.
  if (auto* w = World::Current())
    if (auto* s = w->FindService<AnimationSystem>()) s->Remove(this);
}

// ---- legacy animation ---------------------------------------------------------------------
void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string n) {
  if (!c) return;
  if (!n.empty() && n != c->name()) {
    // Clips are shared, so the new name goes on a copy; renaming the original would rename it for
    // its other holders. Events added to the original later do not reach the copy.
    auto copy = std::make_shared<AnimationClip>(*c);
    copy->SetName(std::move(n));
    c = std::move(copy);
  }
  clips.push_back(std::move(c));
}

// The default clip comes before a listed one of the same name.
std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view n) const {
  if (clip && clip->name() == n) return clip;
  for (const auto& c : clips)
    if (c && c->name() == n) return c;
  return nullptr;
}

bool Animation::Play() {
  if (!clip) {
    LogFault(FaultKind::Content, "Animation", "Animation.Play: '" + name() + "' has no default clip");
    return false;
  }
  return Play(clip->name());
}

// Starts over from 0 even when the clip is already playing, unlike Animator::Play with a negative
// time.
bool Animation::Play(std::string_view n) {
  auto c = GetClip(n);
  if (!c) {
    LogFault(FaultKind::Content, "Animation",
             "Animation.Play: clip '" + std::string(n) + "' not found on '" + name() + "'");
    return false;
  }
  current_.clip = c;
  current_.name = c->name();
  current_.time = 0;
  current_.speed = 1;
  current_.playing = true;
  current_.ended = false;
  current_.fresh = true;
  current_.ApplyCurves(gameObject());
  return true;
}

// The curves are not applied again, so the object keeps the values last written.
void Animation::Stop() {
  current_.playing = false;
  current_.time = 0;
}

AnimationState Animation::state() const {
  AnimationState s;
  const ClipPlayback& p = current_;
  // Before anything has played, the default clip is described.
  auto c = p.clip ? p.clip : clip;
  s.name = c ? c->name() : std::string();
  s.time = static_cast<float>(p.time);
  s.length = c ? c->length() : 0.0f;
  s.normalizedTime = s.length > 0 ? s.time / s.length : 0.0f;
  s.speed = p.speed;
  s.enabled = IsPlaying();
  return s;
}

// Jumps without firing the events skipped over. Clearing `ended` lets a finished clip reach its
// end again.
void Animation::SetStateTime(float seconds) {
  current_.time = std::max(0.0f, seconds);
  current_.ended = false;
  current_.ApplyCurves(gameObject());
}

void Animation::Tick(double dt) {
  if (!IsPlaying() || dt <= 0 || current_.speed * speed <= 0) return;
  // As for the animator: the name copied only when the step can reach the clip's end.
  const double step = dt * current_.speed * speed;
  const bool mayEnd = current_.clip && (!current_.clip->isLooping() || current_.clip->length() <= 0) &&
                      (current_.clip->length() <= 0 || current_.time + step >= current_.clip->length());
  std::string n = mayEnd ? current_.name : std::string();
  struct End {
    Animation* self;
    std::string* name;
    bool known;
  } end{this, &n, mayEnd};
  current_.Advance(step, gameObject(), [e = &end] {
    if (!e->self->onClipEnd) return;
    if (!e->known) *e->name = e->self->current_.name;
    e->self->onClipEnd(*e->name);
  });
  current_.ApplyCurves(gameObject());
  // Comes after ApplyCurves so that the final values are written. If the end callback started
  // another clip, `ended` is false again and that clip plays on.
  if (current_.ended) current_.playing = false;
}

void Animation::Start() {
  // A clip that something played before Start is not started over.
  if (playAutomatically && clip && !current_.playing) Play();
}
// Looping clips, clips of no length and clips with events but no curves do not count.
bool Animator::PlayingToAnEnd() const {
  if (speed_ == 0) return false;
  for (const ClipPlayback& p : layers_)
    if (p.playing && !p.ended && p.speed != 0 && p.clip && !p.clip->isLooping() && p.clip->length() > 0 &&
        !p.clip->curves().empty())
      return true;
  return false;
}

void Animation::OnEnable() { World::Require().Service<AnimationSystem>().Add(this); }
void Animation::OnDisable() {
  if (auto* w = World::Current())
    if (auto* s = w->FindService<AnimationSystem>()) s->Remove(this);
}

// ---- system -------------------------------------------------------------------------------
AnimationSystem::AnimationSystem(World& world) : world_(world) {
  hook_ = world_.AddFrameHook(FramePhase::Animation, [this] { Update(); });
  items_.reserve(64);
}

// The hook's function holds `this`, so it must not outlive the system.
AnimationSystem::~AnimationSystem() { world_.RemoveFrameHook(hook_); }

void AnimationSystem::Add(Behaviour* b) {
  // A second entry would tick the component twice a frame.
  for (const auto& r : items_)
    if (r == b) return;
  items_.emplace_back(b);
}

void AnimationSystem::Remove(Behaviour* b) {
  for (auto& r : items_)
    if (r == b) {
      // Emptied, not erased: an event handler can disable a component while Update walks the list
      // by index, and erasing would shift the entries still to come. Update drops the empty ones
      // after its loop.
      r.Reset();
      dirty_ = true;
    }
}

// Without `counts`, every enabled component playing to an end counts.
bool AnimationSystem::AnyPlayingToAnEnd(const std::function<bool(const Behaviour&)>& counts) const {
  for (const Ref<Behaviour>& r : items_) {
    const Behaviour* b = r.Get();
    if (!b || !b->isActiveAndEnabled()) continue;
    const auto* a = ComponentAs<Animator>(b);
    const auto* l = a ? nullptr : ComponentAs<Animation>(b);
    if (!(a ? a->PlayingToAnEnd() : l && l->PlayingToAnEnd())) continue;
    if (!counts || counts(*b)) return true;
  }
  return false;
}

void AnimationSystem::Update() {
  const double dt = world_.time().deltaTime;
  const double udt = world_.time().unscaledDeltaTime;
  // Components added by handlers during the loop lie beyond `n` and get their first tick next
  // frame. The index stays good even if adding them moves the list.
  const size_t n = items_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = items_[i].Get();
    if (!b) {
      dirty_ = true;
      continue;
    }
    if (!b->isActiveAndEnabled()) continue;
    Guard("an animation event", b, [&] {
      // While deltaTime is 0, an animator on unscaled time still steps; the others return from
      // Tick at once.
      if (auto* a = ComponentAs<Animator>(b)) a->Tick(a->updateMode == AnimatorUpdateMode::UnscaledTime ? udt : dt);
      else if (auto* l = ComponentAs<Animation>(b)) l->Tick(dt);
    });
  }
  if (dirty_) {
    std::erase_if(items_, [](const Ref<Behaviour>& r) { return !r; });
    dirty_ = false;
  }
}

}  // namespace engine
