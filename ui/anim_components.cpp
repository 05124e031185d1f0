/*
 * Plays animations and runs handlers when they end. AnimationComponent turns its list of steps
 * into one paused sequence in InitSequence; PlayTweener blocks touch and runs it, and the
 * sequence's end leads to CompleteTween, which frees touch and calls the handlers. AnimBase plays
 * a clip and learns of its end only through AnimEnd, while EngineAnimComponent wraps that in a
 * touch block. Callbacks given to the tweens hold a Ref to the component and check it, since they
 * may run after the component is gone.
 */
#include "ui/anim_components.h"

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "ui/ui_links.h"

namespace {
// Counts persistent and runtime listeners alike, so a step with either kind gets its callback.
bool HasCalls(const EventTrigger& t) {
  return t.m_CallBackEvent.GetPersistentEventCount() > 0 || t.m_CallBackEvent.listenerCount() > 0;
}

// The log line for a finished step. FadeCanvasGroup and Scale share Fade's line; a type without
// one gives null, and the caller logs nothing.
const char* CompleteLine(AnimType type) {
  switch (type) {
    case AnimType::Move: return "Tweener Move OnComplete";
    case AnimType::Rotate:
    case AnimType::RotateFast: return "Tweener Rotate OnComplete";
    case AnimType::Jump: return "Tweener Jump OnComplete";
    case AnimType::Fade:
    case AnimType::FadeCanvasGroup:
    case AnimType::Scale: return "Tweener Fade OnComplete";
    default: return nullptr;
  }
}
}  // namespace

// Each type reads its own target: m_Image or m_CanvasGroup for the fades, m_Trans for the rest. A
// fade takes its end alpha from z, so a value of (0, 0, 0.5) fades to 0.5. An empty target or a
// type without a case, such as PunchRotate, gives an invalid tween, which both builders skip.
engine::Tween AnimationComponent::StepTween(const AnimComInfo& info) const {
  const engine::Vector3 v = info.m_Value;
  const float time = info.m_Time;
  switch (info.m_AnimType) {
    case AnimType::Move:
      if (auto* t = info.m_Trans.Get()) return engine::DOAnchorPos(t, {v.x, v.y}, time);
      break;
    case AnimType::Rotate:
      if (auto* t = info.m_Trans.Get()) return engine::DORotate(t, v, time, engine::RotateMode::LocalAxisAdd);
      break;
    case AnimType::Jump:
      if (auto* t = info.m_Trans.Get()) return engine::DOLocalJump(t, v, 50, 1, time);
      break;
    case AnimType::Fade:
      if (auto* i = info.m_Image.Get()) return engine::DOFade(i, v.z, time);
      break;
    case AnimType::FadeCanvasGroup:
      if (auto* g = info.m_CanvasGroup.Get()) return engine::DOFade(g, v.z, time);
      break;
    case AnimType::Scale:
      if (auto* t = info.m_Trans.Get()) return engine::DOScale(t, v, time);
      break;
    case AnimType::RotateFast:
      if (auto* t = info.m_Trans.Get()) return engine::DORotate(t, v, time, engine::RotateMode::Fast);
      break;
    default: break;
  }
  return {};
}

AnimationComponent* AnimationComponent::InitSequence() {
  // A rebuild drops the earlier sequence first, so the two never drive the same targets together.
  // Later edits to m_AnimInfos reach the tweens only through another call.
  if (m_Tweener.valid()) m_Tweener.Kill();
  m_Tweener = engine::Tweens::NewSequence();
  m_Tweener.SetAutoKill(false).SetTarget(engine::TweenTarget(this)).Pause();
  if (m_SequenceType == 0) CreateAppend();
  else CreateInsert();
  engine::Ref<AnimationComponent> self(this);
  m_Tweener.OnComplete([self] {
    if (AnimationComponent* c = self.Get()) c->CompleteTween();
  });
  return this;
}

// Runs the steps one after another: with times 1 and 2, the second starts at 1 and ends at 3.
// m_Delay is not used in this mode. A skipped step's event does not run either.
void AnimationComponent::CreateAppend() {
  engine::Ref<AnimationComponent> self(this);
  for (size_t i = 0; i < m_AnimInfos.size(); ++i) {
    engine::Tween t = StepTween(m_AnimInfos[i]);
    if (!t.valid()) continue;
    m_Tweener.Append(t);
    if (HasCalls(m_AnimInfos[i].m_CallBack))
      m_Tweener.AppendCallback([self, i] {
        // The step is found again by index, because m_AnimInfos may have changed since the
        // sequence was built.
        if (AnimationComponent* c = self.Get(); c && i < c->m_AnimInfos.size()) c->m_AnimInfos[i].m_CallBack.Invoke();
      });
  }
}

// Places each step at its own m_Delay, so steps may overlap. With index at 0, a first step of
// delay 0 and time 2 and a second of delay 0.5 and time 1 end at 2 and 1.5: the second ends first
// and runs entry 0's event.
void AnimationComponent::CreateInsert() {
  engine::Ref<AnimationComponent> self(this);
  for (const AnimComInfo& info : m_AnimInfos) {
    engine::Tween t = StepTween(info);
    if (!t.valid()) continue;
    const AnimType type = info.m_AnimType;
    t.OnComplete([self, type] {
      AnimationComponent* c = self.Get();
      if (!c) return;
      // The k-th step to finish runs the k-th entry's event, whichever step it was.
      const int k = c->index++;
      if (k >= 0 && k < static_cast<int>(c->m_AnimInfos.size())) c->m_AnimInfos[k].m_CallBack.Invoke();
      if (const char* line = CompleteLine(type)) engine::LogInfo(line);
    });
    m_Tweener.Insert(info.m_Delay, t);
  }
}

void AnimationComponent::PlayTweener() {
  // With nothing left to play, the end handlers still run, so a caller waiting for them is not
  // stuck.
  if (m_AnimInfos.empty() || !m_Tweener.IsActive() || m_Tweener.IsComplete()) {
    CompleteTween();
    return;
  }
  SetCanTouch(false);
  m_Tweener.PlayForward();
}

// CompleteTween is called directly only without an active sequence; otherwise it is left to the
// sequence's own OnComplete.
void AnimationComponent::SetComplete() {
  if (m_Tweener.IsActive()) m_Tweener.Complete(true);
  else CompleteTween();
}

void AnimationComponent::CompleteTween() {
  SetCanTouch(true);
  m_CompleteCall.Invoke();
  if (OnEndCall) {
    // Calls a copy, so the handler may replace or clear OnEndCall without destroying the function
    // that is running.
    auto call = OnEndCall;
    call();
  }
  // Whatever the handlers did to touch, it is on again when this returns.
  SetCanTouch(true);
}

void AnimationComponent::OnDestroy() {
  if (m_Tweener.valid()) m_Tweener.Kill();
}

// ---- AnimBase -------------------------------------------------------------------------------

void AnimBase::Awake() {
  if (!m_anim) m_anim = GetComponent<engine::Animation>();
}

void AnimBase::Start() {
  // Covers a PlayAnim that came before Start: isPlaying is already set, and the clip is played
  // here.
  if (isPlaying)
    if (auto* anim = m_anim.Get()) anim->Play();
}

void AnimBase::PlayAnim() {
  isPlaying = true;
  gameObject()->SetActive(true);
  if (!m_anim) m_anim = GetComponent<engine::Animation>();
  if (auto* anim = m_anim.Get()) anim->Play();
}

void AnimBase::PlayAnim(std::function<void()> callback) {
  // The callback stays set after the clip ends, so a later PlayAnim() without one calls it again
  // at its end.
  m_callback = std::move(callback);
  PlayAnim();
}

void AnimBase::AnimEnd() {
  // Cleared before the callback, so a callback that starts the clip again leaves isPlaying true.
  // The copy below keeps the running function alive if that restart sets a new one.
  isPlaying = false;
  if (m_callback) {
    auto callback = m_callback;
    callback();
  }
}

// Blocks touch until the clip's end calls `done`; an empty callback is allowed.
void EngineAnimComponent::PlayAnim(std::function<void()> callback) {
  SetCanUITouch(false);
  engine::Ref<EngineAnimComponent> self(this);
  auto done = [self, callback = std::move(callback)] {
    // Unblocked even when this component went first, so touch never stays off.
    if (EngineAnimComponent* c = self.Get()) c->SetCanUITouch(true);
    else UiLinks::CanUITouch(true);
    if (callback) callback();
  };
  AnimBase* anim = m_Anim.Get();
  if (!anim) {
    // Nothing to play: do not leave the interface blocked.
    Log::Fault(FaultKind::Template, *this, "EngineAnimComponent", "", "no AnimBase");
    done();
    return;
  }
  anim->PlayAnim(std::move(done));
}

// The order decides overlaps: an object in both lists ends up active, and this component's own
// object ends up inactive even when m_SetObjOn holds it.
void AnimCtr::animEnd() {
  for (auto& r : m_SetObjOff)
    if (auto* go = r.Get()) go->SetActive(false);
  for (auto& r : m_SetObjOn)
    if (auto* go = r.Get()) go->SetActive(true);
  gameObject()->SetActive(false);
}

QUORVAN_COMPONENT(AnimationComponent, GameBase, FIELD(m_SequenceType), FIELD(m_AnimInfos), FIELD(m_CompleteCall),
                  METHOD(PlayTweener), METHOD(SetComplete), METHOD(CompleteTween));
QUORVAN_COMPONENT(AnimBase, engine::Behaviour, FIELD(m_anim), METHOD(AnimEnd));
QUORVAN_COMPONENT(EngineAnimComponent, GameBase, FIELD(m_Anim));
QUORVAN_COMPONENT(AnimCtr, engine::Behaviour, FIELD(m_SetObjOff), FIELD(m_SetObjOn), METHOD(animEnd));
QUORVAN_COMPONENT(AnimOldMovieFade, engine::Behaviour);
