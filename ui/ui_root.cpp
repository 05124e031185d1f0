#include "ui/ui_root.h"

#include <algorithm>

#include "engine/core/store_faults.h"
#include "engine/tween/shortcuts.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "gamedata/language_manager.h"
#include "platform/analytics/game_analysis.h"
#include "ui/panel_base.h"
#include "ui/pop_base.h"
#include "ui/pop_mgr.h"
#include "ui/screen_ready.h"
#include "ui/sound_manager.h"
#include "ui/window_base.h"
#include "ui/ui_links.h"

namespace {

const engine::Color kOpaqueBlack{0, 0, 0, 1};
const engine::Color kClearBlack{0, 0, 0, 0};
const engine::Color kClearWhite{1, 1, 1, 0};

// How long a touch blocker may take to go after a tap for the tap still to count: about the
// time a player takes to tap what has just come up. A fade clearing hands a tap on however
// long it takes (the chapter card's is 3 s).
constexpr double kBlockerPatience = 0.5;
constexpr double kFadePatience = 3.5;
// A fade this clear shows the screen beneath: a tap on it is meant for that screen.
constexpr float kSeenThrough = 0.6f;

double Now() {
  engine::World* world = engine::World::Current();
  return world ? world->time().unscaledTime : 0;
}

int64_t Frame() {
  engine::World* world = engine::World::Current();
  return world ? world->time().frameCount : -1;
}

// Where a finger at `point` lands: the front hit, past masks that hand the tap on there.
template <class Skip>
engine::GameObject* FrontHit(engine::Vector2 point, Skip skip) {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return nullptr;
  for (const engine::RaycastResult& hit : events->RaycastAll(point)) {
    engine::GameObject* go = hit.gameObject.Get();
    if (!go) continue;
    bool passes = false;
    for (engine::Component* c : go->components())
      if (auto* through = dynamic_cast<const engine::ITapPassThrough*>(c);
          through && engine::ExecuteEvents::ShouldSend(c) && through->PassesTapAt(point))
        passes = true;
    if (!passes && !skip(go)) return go;
  }
  return nullptr;
}

// The centre of `go`'s rectangle in screen pixels, through its canvas's camera.
bool CentreOnScreen(const engine::GameObject* go, engine::Vector2& out) {
  auto* rect = engine::RectTransform::Cast(const_cast<engine::GameObject*>(go)->transform());
  auto* canvas = go->GetComponentInParent<engine::Canvas>(false);
  if (!rect || !canvas) return false;
  const engine::Rect r = rect->rect();
  const engine::Vector3 world = rect->TransformPoint({r.center().x, r.center().y, 0});
  out = engine::RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(), world);
  return true;
}

// Whether `a` and `b` lie on one screen: the same panel, pop-up or window, or under none.
bool SameScreen(const engine::GameObject* a, const engine::GameObject* b) {
  auto screen = [](const engine::GameObject* go) -> const engine::GameObject* {
    for (const engine::GameObject* g = go; g; g = g->parent())
      for (engine::Component* c : g->components())
        if (dynamic_cast<PanelBase*>(c) || dynamic_cast<PopBase*>(c) || dynamic_cast<WindowBase*>(c)) return g;
    return nullptr;
  };
  return screen(a) == screen(b);
}

// The object a tap on `hit` goes to, as the event system chooses it.
engine::GameObject* TapTarget(engine::GameObject* hit) {
  if (engine::GameObject* down = engine::ExecuteEvents::GetEventHandler<engine::IPointerDownHandler>(hit)) return down;
  return engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(hit);
}

std::string Lang(const std::string& id) {
  LanguageManager* lang = LanguageManager::Instance();
  return lang ? lang->GetText(id) : id;
}

void Enable(engine::Behaviour* b, bool on) {
  if (b) b->SetEnabled(on);
}

// Later than the tween's own frame, as a delayed call of the shared runner.
void After(float seconds, std::function<void()> fn) {
  if (auto* runner = Q_SDK::DelayCallAction::Instance()) runner->DelayAction(seconds, std::move(fn));
}

engine::Routine HideTopAfter(engine::Ref<UIRoot> root, float seconds) {
  co_await engine::WaitSeconds(seconds);
  if (!root) co_return;
  Enable(root->m_TopMaskBg.Get(), false);
  Enable(root->m_TopText.Get(), false);
}

// The framework parts below this root, and the analytics below the interface, reach it
// through links; each asks for the live root when it runs.
void InstallLinks() {
  auto root = [] { return UIRoot::Instance(); };
  UiLinks::SetCanTouch = [](bool v) { UIRoot::SetTouch(UIRoot::TouchLayer::Scene, v); };
  UiLinks::SetCanUITouch = [](bool v) { UIRoot::SetTouch(UIRoot::TouchLayer::UI, v); };
  UiLinks::ShowTop = [root](const std::string& id) {
    if (UIRoot* r = root()) r->ShowTop(id);
  };
  UiLinks::ShowTopID = [root](const std::string& id, bool restart) {
    if (UIRoot* r = root()) r->ShowTopID(id, restart);
  };
  UiLinks::ShowFloatingText = [root](const std::string& text, bool restart) {
    if (UIRoot* r = root()) r->ShowFloatingText(text, restart);
  };
  UiLinks::ShowMidText = [root](const std::string& id) {
    if (UIRoot* r = root()) r->ShowMidText(id);
  };
  GameAnalysis::ShowFloatingText = [root](const std::string& text) {
    if (UIRoot* r = root()) r->ShowFloatingText(text, true);
  };
  // The dialogue, the common dialog, the scene operations and the locks set their own.
  UiLinks::Install();
}

}  // namespace

void UIRoot::Init() {
  s_instance = this;
  InstallLinks();
  m_Canvas = GetComponent<engine::Canvas>();
  if (m_FloatingBg) m_FloatingTrans = m_FloatingBg->rectTransform();
  if (m_MapNameAnimator) m_MapNameAnimator->SetSpeed(0);

  // Screens narrower than the design pull both cameras back by the same factor.
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  const float aspect = height > 0 ? width / height : kDesignAspect;
  const float factor = aspect > 0 ? kDesignAspect / aspect : 1.0f;
  if (aspect < kDesignAspect) {
    for (engine::Transform* cam : {Camera1.Get(), Camera2.Get()}) {
      if (!cam) continue;
      engine::Vector3 p = cam->position();
      p.z *= factor;
      cam->SetPosition(p);
    }
  }
  if (auto* scaler = GetComponent<engine::CanvasScaler>()) {
    scaler->matchWidthOrHeight = 0;
    m_FullScreenSize = scaler->referenceResolution;
  }
  m_ScreenAspect = factor;

  if (engine::RectTransform* box = m_FloatingTrans.Get()) {
    m_FloatingTweener = engine::Tweens::NewSequence();
    m_FloatingTweener.Append(engine::DOLocalMoveY(box, 200, 3));
    // The notice fades late in its 3 s, so it is read on its solid plate first: at the default
    // ease it would be half gone after its first second.
    if (m_FloatingBg) m_FloatingTweener.Join(engine::DOFade(m_FloatingBg.Get(), 0, 3).SetEase(engine::Ease::InCubic));
    if (m_FloatingText)
      m_FloatingTweener.Join(engine::DOFade(m_FloatingText.Get(), 0, 3).SetEase(engine::Ease::InCubic));
    m_FloatingTweener.SetAutoKill(false).SetTarget(engine::TweenTarget(this));
    m_FloatingTweener.Pause();
    // Start values captured now, resting at the end: hidden until the first notice replays it.
    m_FloatingTweener.Goto(m_FloatingTweener.Duration(), false);
  }

  for (engine::GameObject* layer :
       {m_Transition ? m_Transition->gameObject() : nullptr,
        _MissionTransion ? _MissionTransion->gameObject() : nullptr, m_UITouchGo.Get(), m_GameTouchGo.Get()})
    if (layer && !layer->GetComponent<TapHold>()) layer->AddComponent<TapHold>();

  if (m_Guide) m_Guide->Init();
  if (m_Limit) m_Limit->Init();
  if (m_SkipAnimMgr) SkipAnimMgr::m_Instance = m_SkipAnimMgr;

  // A disk that refuses the player's progress is told once per cause; the log names the file.
  if (engine::World* world = engine::World::Current())
    engine::StoreFaults::Of(*world).SetNotice([](engine::StoreFault cause) {
      if (UIRoot* r = UIRoot::Instance()) {
        r->ShowTop(std::string("SaveFault") + engine::StoreFaults::Name(cause));
        r->topOfGame_ = true;
      }
    });
}

// ---- texts ----

void UIRoot::SetFloatingText(const std::string& text, bool restart) {
  if (engine::Text* t = m_FloatingText.Get()) {
    t->SetText(text);
    if (engine::RectTransform* box = m_FloatingTrans.Get()) {
      // The width first: the text wraps at the box's width, so its height is measured at the
      // width the box is given now, not at the last notice's (a tall empty plate).
      box->SetSizeDelta({t->preferredWidth() + 50, box->sizeDelta().y});
      box->SetSizeDelta({box->sizeDelta().x, t->preferredHeight() + 50});
    }
  }
  if (restart && m_FloatingTweener.valid()) m_FloatingTweener.Restart();
}

void UIRoot::ShowFloatingText(const std::string& text, bool restart) { SetFloatingText(text, restart); }

void UIRoot::ShowFloatingText(TextID textId, bool restart) {
  SetFloatingText(Lang(std::to_string(static_cast<int>(textId))), restart);
}

void UIRoot::ShowTop(const std::string& ID) {
  topOfGame_ = false;
  ++topShown_;
  topShownFrame_ = Frame();
  // The new notice replaces a floating line still rising from an earlier step, which would
  // otherwise hang on over whatever this one's moment opens.
  if (m_FloatingTweener.valid() && m_FloatingTweener.IsPlaying())
    m_FloatingTweener.Goto(m_FloatingTweener.Duration(), false);
  if (engine::Text* t = m_TopText.Get()) t->SetText(Lang(ID));
  Enable(m_TopText.Get(), true);
  Enable(m_TopMaskBg.Get(), true);
  // The same name stops the previous hide, so each notice stays its full 3 s.
  if (CoroutineManager* runner = CoroutineManager::Instance())
    runner->AddCoroutine("FloatingText", HideTopAfter(engine::Ref<UIRoot>(this), 3.0f));
}

void UIRoot::ShowTopID(const std::string& ID, bool /*restart*/) { ShowTop(ID); }

void UIRoot::HideRoomTop() {
  if (!topOfGame_) HideTop();
}

void UIRoot::HideRoomTopShownSince(unsigned shown) {
  // A line said in this very frame is what closes it says (an operation that closes it).
  if (topShown_ != shown && topShownFrame_ != Frame()) HideRoomTop();
}

void UIRoot::HideTop() {
  if (CoroutineManager* runner = CoroutineManager::Instance()) runner->RemoveCoroutine("FloatingText");
  Enable(m_TopMaskBg.Get(), false);
  Enable(m_TopText.Get(), false);
}

void UIRoot::ShowMidText(const std::string& textId) {
  if (engine::Text* t = m_MidText.Get()) t->SetText(Lang(textId));
  Enable(m_MidText.Get(), true);
  Enable(m_MidTextBg.Get(), true);
  Enable(m_MidTextClose.Get(), true);
}

void UIRoot::CloseMidText() {
  Enable(m_MidText.Get(), false);
  Enable(m_MidTextBg.Get(), false);
  Enable(m_MidTextClose.Get(), false);
}

void UIRoot::InterstitialAdCloseCall() {
  engine::Ref<UIRoot> self(this);
  After(0.5f, [self] {
    if (self) self->SetFloatingText(Lang("128"), true);
  });
}

// ---- touch blockers ----

void UIRoot::SetTouch(TouchLayer layer, bool canTouch, engine::Object* owner) {
  UIRoot* root = Instance();
  if (!root) return;
  std::vector<TouchHold>& holds = root->Holds(layer);
  std::erase_if(holds, [owner](const TouchHold& h) { return h.owner == owner; });
  if (!canTouch) holds.push_back({owner, engine::Ref<engine::Object>(owner)});
  root->RefreshTouch(layer);
}

bool UIRoot::TouchHeld(TouchLayer layer, const engine::Object* owner) const {
  const std::vector<TouchHold>& holds = layer == TouchLayer::Scene ? sceneHolds_ : uiHolds_;
  return std::any_of(holds.begin(), holds.end(),
                     [owner](const TouchHold& h) { return h.owner == owner && (!h.owner || h.life); });
}

void UIRoot::RefreshTouch(TouchLayer layer) {
  std::vector<TouchHold>& holds = Holds(layer);
  std::erase_if(holds, [](const TouchHold& h) { return h.owner && !h.life; });
  engine::GameObject* blocker = layer == TouchLayer::Scene ? m_GameTouchGo.Get() : m_UITouchGo.Get();
  if (blocker) blocker->SetActive(!holds.empty());
}

void UIRoot::LateUpdate() {
  // What the screen shown now can open is decoded ahead of the tap.
  ScreenReady::Update();
  // Only an owner that went away without giving its hold back changes anything here.
  for (TouchLayer layer : {TouchLayer::Scene, TouchLayer::UI}) {
    const auto& holds = Holds(layer);
    if (std::any_of(holds.begin(), holds.end(), [](const TouchHold& h) { return h.owner && !h.life; }))
      RefreshTouch(layer);
  }
  if (heldTap_) HandOnHeldTap();
}

// ---- taps a layer swallowed ----

void TapHold::OnPointerDown(engine::PointerEventData& e) {
  if (UIRoot* root = UIRoot::Instance()) root->HoldTap(gameObject(), e.position);
}

// The press is held already; a click on a layer still up holds the same tap again.
void TapHold::OnPointerClick(engine::PointerEventData& e) {
  if (UIRoot* root = UIRoot::Instance()) root->HoldTap(gameObject(), e.position);
}

bool UIRoot::SwallowsTaps(const engine::GameObject* go) const { return go && go->GetComponent<TapHold>() != nullptr; }

engine::GameObject* UIRoot::ReachedAt(engine::Vector2 point, bool pastLayers) const {
  return FrontHit(point, [&](const engine::GameObject* go) { return pastLayers && SwallowsTaps(go); });
}

void UIRoot::HoldTap(engine::GameObject* layer, engine::Vector2 point) {
  double patience = kBlockerPatience;
  bool aimLater = false;
  // A fade holds a tap only once what lies beneath shows through it.
  auto seenThrough = [](const engine::Image* fade) { return fade->drawnColor().a <= kSeenThrough; };
  if (m_Transition && layer == m_Transition->gameObject()) {
    if (!blackClearing_ || !seenThrough(m_Transition.Get())) return;
    patience = kFadePatience;
  } else if (_MissionTransion && layer == _MissionTransion->gameObject()) {
    const bool closing = missionFadeClosing_ && !missionFadeClearing_;
    if (!closing && (!missionFadeClearing_ || !seenThrough(_MissionTransion.Get()))) return;
    patience = kFadePatience;
    if (closing) aimLater = true;
  }
  engine::GameObject* beneath = aimLater ? nullptr : ReachedAt(point, true);
  engine::GameObject* aimed = beneath ? TapTarget(beneath) : nullptr;
  // Nothing beneath takes taps: there is nothing to hand it on to.
  if (!aimed && !aimLater) return;
  engine::EventSystem* events = engine::EventSystem::current();
  // Held from the press, or from its release on a layer still up: the press's own time.
  const double pressTime = events && !events->pressedThisFrame() ? events->pointer().clickTime : Now();
  heldTap_ = HeldTap{point,
                     Now(),
                     patience,
                     pressTime,
                     aimLater,
                     engine::Ref<engine::GameObject>(layer),
                     engine::Ref<engine::GameObject>(aimed)};
}

void UIRoot::DropHeldTapOf(const engine::Object* layer) {
  if (heldTap_ && heldTap_->layer.Get() == layer) heldTap_.reset();
}

void UIRoot::HandOnHeldTap() {
  const HeldTap held = *heldTap_;
  const bool late = Now() - held.time > held.patience;
  engine::GameObject* front = ReachedAt(held.point, false);
  if (front && SwallowsTaps(front) && !late) return;  // still covered: wait for it to go
  // Held for what the view comes back to: aimed once the view has come to rest.
  if (held.aimLater && !late && !ScreenReady::TransitionsAtRest()) return;
  engine::EventSystem* events = engine::EventSystem::current();
  // The finger that pressed the layer is still down (a tap takes a tenth of a second, and the
  // layer went meanwhile): its release, which reaches no button, hands the tap on. A finger
  // pressed again since makes its own tap.
  const bool samePress = events && events->pointer().clickTime == held.pressTime;
  if (events && events->pointerHeld() && samePress && !late) return;
  heldTap_.reset();
  engine::GameObject* aimed = held.aimLater && front ? TapTarget(front) : held.aimed.Get();
  if (late || !aimed || !events || events->pointerHeld() || !samePress) return;
  // Lifted away from where it went down: a drag, not a tap.
  const float reach = static_cast<float>(events->pixelDragThreshold);
  if ((events->pointerPosition() - held.point).sqrMagnitude() >= reach * reach) return;
  engine::Vector2 point = held.point;
  if (!front || TapTarget(front) != aimed) {
    // The view may still be moving back from a close-up's zoom: what the finger was on is
    // taken where it is now, unless something else has come in front of it.
    if (front && !SameScreen(front, aimed)) return;
    if (!CentreOnScreen(aimed, point)) return;
    engine::GameObject* there = ReachedAt(point, false);
    if (!there || TapTarget(there) != aimed) return;
  }
  events->QueuePointer(engine::PointerAction::Down, point);
  events->QueuePointer(engine::PointerAction::Up, point);
}

// ---- fades ----

void UIRoot::ShowBlack(float t, std::function<void()> FinishCallBack) {
  SetTouch(TouchLayer::UI, false);
  blackClearing_ = false;
  if (m_Transition) DropHeldTapOf(m_Transition->gameObject());
  engine::Image* black = m_Transition.Get();
  if (black) {
    // An interrupted HideBlack ends here, and its end lets interface taps through; this fade
    // blocks them until a HideBlack of its own has ended.
    engine::Tweens::Complete(engine::TweenTarget(black), true);
    SetTouch(TouchLayer::UI, false);
    black->raycastTarget = true;
  }
  if (engine::Text* caption = m_TransitionText.Get()) {
    caption->gameObject()->SetActive(true);
    caption->color = kClearWhite;
    engine::DOFade(caption, 1, t);
  }
  if (!black) {
    if (FinishCallBack) FinishCallBack();
    return;
  }
  black->gameObject()->SetActive(true);
  if (t > 0) {
    black->color = kClearBlack;
    engine::Ref<engine::Image> ref(black);
    engine::DOFade(black, 1, t).SetEase(engine::Ease::Linear).OnComplete([ref, FinishCallBack] {
      if (ref) ref->color = kOpaqueBlack;
      if (FinishCallBack) After(0.01f, FinishCallBack);
    });
  } else {
    black->color = kOpaqueBlack;
    if (FinishCallBack) FinishCallBack();
  }
}

void UIRoot::HideBlack(float t, std::function<void()> FinishCallBack) {
  if (engine::Text* caption = m_TransitionText.Get()) {
    engine::Ref<engine::Text> ref(caption);
    engine::DOFade(caption, 0, t).OnComplete([ref] {
      if (!ref) return;
      ref->SetText("");
      ref->gameObject()->SetActive(false);
      ref->color = kClearWhite;
    });
  }
  engine::Image* black = m_Transition.Get();
  engine::Ref<UIRoot> self(this);
  blackClearing_ = true;
  auto end = [self, FinishCallBack] {
    if (self) {
      self->blackClearing_ = false;
      if (engine::Image* b = self->m_Transition.Get()) {
        b->raycastTarget = false;
        b->gameObject()->SetActive(false);
      }
    }
    if (FinishCallBack) FinishCallBack();
    SetTouch(TouchLayer::UI, true);
  };
  if (!black) {
    end();
    return;
  }
  engine::DOFade(black, 0, t).OnComplete(end);
}

void UIRoot::ShowBlackText(const std::string& txt, std::function<void()> FinishCallBack) {
  if (engine::Text* caption = m_TransitionText.Get()) caption->SetText(txt);
  ShowBlack(1.0f, std::move(FinishCallBack));
}

void UIRoot::ShowMissionTransion(float t, std::function<void()> FinishCallBack) {
  engine::Image* fade = _MissionTransion.Get();
  if (!fade) {
    if (FinishCallBack) FinishCallBack();
    return;
  }
  engine::Tweens::Complete(engine::TweenTarget(fade), true);
  missionFadeClearing_ = false;
  missionFadeClosing_ = false;
  DropHeldTapOf(fade->gameObject());
  fade->raycastTarget = true;
  fade->gameObject()->SetActive(true);
  if (t > 0) {
    fade->color = kClearBlack;
    engine::Ref<engine::Image> ref(fade);
    engine::DOFade(fade, 1, t).SetEase(engine::Ease::Linear).OnComplete([ref, FinishCallBack] {
      if (ref) ref->color = kOpaqueBlack;
      if (FinishCallBack) After(0.01f, FinishCallBack);
    });
  } else {
    fade->color = kOpaqueBlack;
    if (FinishCallBack) FinishCallBack();
  }
}

void UIRoot::HideMissionTransion(float t, std::function<void()> FinishCallBack) {
  engine::Image* fade = _MissionTransion.Get();
  if (!fade) {
    if (FinishCallBack) FinishCallBack();
    return;
  }
  engine::Tweens::Complete(engine::TweenTarget(fade), true);
  fade->color = kOpaqueBlack;
  missionFadeClearing_ = true;
  engine::Ref<engine::Image> ref(fade);
  engine::Ref<UIRoot> self(this);
  engine::DOFade(fade, 0, t).OnComplete([self, ref, FinishCallBack] {
    if (self) self->missionFadeClearing_ = self->missionFadeClosing_ = false;
    if (ref) {
      ref->raycastTarget = false;
      ref->gameObject()->SetActive(false);
    }
    if (FinishCallBack) FinishCallBack();
  });
}

// ---- pop-up close controls ----

void UIRoot::Btn_ClosePop() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(SoundName::button);
  PopMgr::Instance()->PutAwayNoticeOf(PopMgr::Instance()->FrontPop());
  PopMgr::Instance()->ClosePop(false);
}

void UIRoot::Btn_CloseBagPop() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(SoundName::button);
  PopMgr::Instance()->PutAwayNoticeOf(PopMgr::Instance()->OpenedBagPop.Get());
  PopMgr::Instance()->CloseBagPop();
}

void UIRoot::ShowCloseMarks(bool shown) {
  auto set = [shown](engine::GameObject* mark) {
    if (!mark) return;
    for (engine::Graphic* g : mark->GetComponentsInChildren<engine::Graphic>(true))
      if (g->enabled() != shown) g->SetEnabled(shown);
  };
  // The backdrop's own picture is the close-up's dimming, kept; only the mark on it goes.
  if (engine::GameObject* back = m_Back.Get())
    for (engine::GameObject* mark : back->children()) set(mark);
  set(m_BagPopClose.Get());
}

// ---- map name and map image ----

void UIRoot::ShowMapName(const std::string& name) {
  if (engine::Text* t = m_MapNameText.Get()) t->SetText(name);
  if (engine::Animator* a = m_MapNameAnimator.Get()) {
    a->Play("地图名字动画", 0, 0);
    a->SetSpeed(1);
  }
}

void UIRoot::StopMapName() {
  if (engine::Animator* a = m_MapNameAnimator.Get()) {
    a->Play("地图名字动画", 0, 0);
    a->SetSpeed(0);
  }
}

float UIRoot::GetMapAnimTime() const {
  engine::Animator* a = m_MapNameAnimator.Get();
  if (!a || a->speed() == 0) return 0;
  return a->GetCurrentClipLength(0);
}

void UIRoot::InitMapImgAnimator(const std::string& Name) {
  const std::string bundle = UiLinks::Game::ChapterBundle("prefabs");
  std::shared_ptr<engine::Template> tmpl;
  if (AssetBundleManager* assets = AssetBundleManager::Instance())
    tmpl = assets->LoadAsset<engine::Template>(bundle, Name);
  if (!tmpl) {
    Log::Fault(FaultKind::Content, "UIRoot", "no map image " + Name + " in " + bundle);
    return;
  }
  engine::Transform* layer = m_WindowPanels.size() > 2 ? m_WindowPanels[2].Get() : nullptr;
  engine::GameObject* go = tmpl->Instantiate(layer);
  if (!go) return;
  // One map image per chapter: the one of the chapter opened before goes.
  if (engine::Animator* previous = m_MapImgAnimator.Get()) engine::Destroy(previous->gameObject());
  m_MapImgAnimator = go->GetComponent<engine::Animator>();
  if (engine::Animator* a = m_MapImgAnimator.Get()) a->SetSpeed(0);
  go->SetActive(false);
  m_MapImgHiding = false;
  Log::i("动画初始化完成");
}

void UIRoot::ShowMapImg(const std::string& AnimName, std::function<void()> act) {
  engine::Animator* a = m_MapImgAnimator.Get();
  if (!a) {
    Log::Fault(FaultKind::Content, "UIRoot", "no map image to show");
    if (act) act();
    return;
  }
  engine::GameObject* go = a->gameObject();
  go->SetActive(true);
  m_MapImgHiding = false;
  engine::DORotate(go->transform(), {0, 0, 0}, 0.5f).SetEase(engine::Ease::OutBack);
  if (auto* button = go->GetComponentInChildren<engine::Button>(true)) {
    button->onClick.RemoveAllListeners();
    engine::Ref<UIRoot> self(this);
    button->onClick.AddListener(engine::Ref<engine::Object>(this), [self, act] {
      if (self) self->HiddenMapImg(act);
    });
  }
  a->SetSpeed(1);
  a->Play(AnimName, 0, 0);
}

void UIRoot::HiddenMapImg(std::function<void()> act) {
  engine::Animator* a = m_MapImgAnimator.Get();
  if (!a) return;
  // A tap while the image turns away would run the action twice.
  if (m_MapImgHiding) return;
  m_MapImgHiding = true;
  engine::GameObject* go = a->gameObject();
  engine::DORotate(go->transform(), {0, 0, -90}, 0.33f);
  engine::Ref<engine::GameObject> image(go);
  After(0.33f, [image] {
    if (image) image->SetActive(false);
  });
  After(0.34f, [act] {
    if (act) act();
  });
}

// ---- click limiter ----

void UIRoot::StartLimit(engine::Vector2 _target, float _width, float _height, const std::string& _tipchat,
                        std::function<void()> act) {
  if (Limit* limit = m_Limit.Get()) limit->InitClick(_target, _width, _height, _tipchat, std::move(act));
  else Log::Fault(FaultKind::Template, "UIRoot", "no click limiter");
}

void UIRoot::CloseLimit() {
  if (m_Limit) m_Limit->gameObject()->SetActive(false);
}

QUORVAN_COMPONENT(UIRoot, engine::Behaviour, FIELD(m_FloatingBg), FIELD(m_TopMaskBg), FIELD(m_FloatingText),
                  FIELD(m_TopText), FIELD(m_MidTextClose), FIELD(m_MidTextBg), FIELD(m_MidText), FIELD(m_MapNameText),
                  FIELD(m_MapNameAnimator), FIELD(m_MapImgAnimator), FIELD(m_MissionPanel), FIELD(m_WindowPanels),
                  FIELD(m_GraphicRaycast), FIELD(m_Guide), FIELD(m_Limit), FIELD(Camera1), FIELD(Camera2),
                  FIELD(m_SkipAnimMgr), FIELD(m_PopMask), FIELD(m_PopParent), FIELD(m_PopScaleTrans), FIELD(m_Back),
                  FIELD(m_BagPopMask), FIELD(m_BagPopParent), FIELD(m_BagPopScaleTrans), FIELD(m_BagPopClose),
                  FIELD(m_Transition), FIELD(m_TransitionText), FIELD(_MissionTransion), FIELD(m_GameTouchGo),
                  FIELD(m_UITouchGo), METHOD(CloseMidText), METHOD(Btn_ClosePop), METHOD(Btn_CloseBagPop),
                  METHOD(InterstitialAdCloseCall));
QUORVAN_COMPONENT(TapHold, engine::Behaviour);
