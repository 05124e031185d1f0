#include "ui/guide.h"

#include <cmath>

#include "engine/tween/shortcuts.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

using engine::Vector2;

bool PassTapBeneath(engine::PointerEventData& e, const engine::GameObject* self) {
  auto* events = engine::EventSystem::current();
  if (!events) return false;
  const auto hits = events->RaycastAll(e.position);
  // The hit right beneath the mask that passes the tap on: with the tutorial mask over the
  // click limiter, each passes to the one below itself, never back to itself.
  size_t at = 0;
  while (at < hits.size() && hits[at].gameObject.Get() != self) ++at;
  if (at == hits.size()) at = 0;  // the mask was hit through a part of its own
  if (at + 1 >= hits.size()) return false;
  engine::GameObject* beneath = hits[at + 1].gameObject.Get();
  if (!beneath || beneath == self) return false;
  engine::ExecuteEvents::Execute(beneath, e, engine::ExecuteEvents::pointerClickHandler);
  return true;
}

namespace {
// A screen point in the local space of `rect`, through the main camera; false when it cannot be placed.
bool LocalPoint(const engine::RectTransform* rect, Vector2 screen, Vector2& out) {
  if (!rect) return false;
  return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, engine::Camera::main(), out);
}

// The tutorial's holes and the phone's limiter are placed by points of the reference screen
// (the interface's 640 by 1136 units). On a screen of another shape the bag column and the
// buttons keep their places against its edges and the room keeps its own shape, so a point is
// carried by what lies under it on the reference screen: the frontmost object taking touch
// there, laid out for the reference size, gives the point's place on it, and the point goes
// to that place on the object as it lies now. A point over nothing (what it shows has not come
// in yet) moves as the screen's reference box does: scaled down from the centre on a screen
// wider than the reference, where the rooms and windows fit its height.
Vector2 CarriedFromReference(engine::RectTransform* mask, Vector2 point) {
  engine::Canvas* canvas = mask ? mask->gameObject()->GetComponentInParent<engine::Canvas>(true) : nullptr;
  if (canvas) canvas = canvas->rootCanvas();
  auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
  if (!scaler) return point;
  engine::RectTransform* root = engine::RectTransform::Of(canvas->gameObject());
  const Vector2 reference = scaler->referenceResolution;
  const Vector2 here = root->rect().size();
  if (reference.x <= 0 || reference.y <= 0 || (reference - here).magnitude() < 0.5f) return point;
  // The mask's local space is the root's, its origin at its pivot.
  auto origin = [&](Vector2 rootSize) {
    const engine::Rect box = engine::RectTransformUtility::RectOnRootOfSize(mask, rootSize);
    return Vector2{box.x + box.width * mask->pivot().x, box.y + box.height * mask->pivot().y};
  };
  const Vector2 at = origin(reference) + point;
  const float screenArea = reference.x * reference.y;
  engine::RectTransform* found = nullptr;
  engine::Rect foundBox;
  auto visit = [&](auto&& self, engine::GameObject* go) -> void {
    if (!go->activeInHierarchy() || go == mask->gameObject()) return;
    if (engine::TakesTouch(go)) {
      engine::RectTransform* rt = engine::RectTransform::Of(go);
      const engine::Rect box = engine::RectTransformUtility::RectOnRootOfSize(rt, reference);
      // A blocker or backdrop over the whole screen is nobody's place.
      if (box.Contains(at) && box.width * box.height < screenArea / 3) found = rt, foundBox = box;
    }
    for (engine::GameObject* c : go->children()) self(self, c);
  };
  visit(visit, canvas->gameObject());
  if (!found || foundBox.width <= 0 || foundBox.height <= 0) {
    const float k = std::min(1.0f, std::min(here.x / reference.x, here.y / reference.y));
    return origin(here) + (at - origin(reference)) * k - origin(here);
  }
  const engine::Rect now = engine::RectTransformUtility::RectOnRootOfSize(found, here);
  const Vector2 on{(at.x - foundBox.x) / foundBox.width, (at.y - foundBox.y) / foundBox.height};
  return Vector2{now.x + on.x * now.width, now.y + on.y * now.height} - origin(here);
}

engine::Camera* RootCanvasCamera(const engine::GameObject* go) {
  auto* canvas = go ? go->GetComponentInParent<engine::Canvas>(true) : nullptr;
  if (canvas) canvas = canvas->rootCanvas();
  return canvas ? canvas->worldCamera.Get() : nullptr;
}
}  // namespace

// ---- Guide ----------------------------------------------------------------------------------

namespace {
// Language ids of the step's words.
const std::string kTapWords = "GuideTap";
const std::string kDragWords = "GuideDrag";
const std::string kOutsideWords = "GuideOutside";
// How far the finger of a scroll step slides.
constexpr float kDragShown = 160;
}  // namespace

void Guide::Init() {
  if (auto* image = GetComponent<engine::Image>()) m_Material = image->material;
  m_Trans = engine::RectTransform::Of(gameObject());
  if (auto* finger = m_FingerTrans.Get()) m_FingerImage = finger->GetComponent<engine::Image>();
}

void Guide::InitClick(Vector2 Pos, float Radius, std::string OperationName, std::function<void()> FinishCallBack,
                      int GuideType) {
  RefreLanguage();
  gameObject()->SetAsLastSibling();
  referencePos_ = Pos;
  m_OperationName = std::move(OperationName);
  m_TargetRadius = Radius;
  m_TargetPos = CarriedFromReference(engine::RectTransform::Of(gameObject()), Pos);
  if (m_Material) {
    engine::Tweens::Kill(engine::TweenTarget::Of(m_Material));
    m_Material->SetVector("_Center", engine::Vector4(m_TargetPos.x, m_TargetPos.y, 0, 0));
    m_Material->SetFloat("_Silder", 1136);
    engine::DOFloat(m_Material, Radius, "_Silder", 0.5f);
  }
  m_GuideType = GuideType;
  m_FinishCallBack = std::move(FinishCallBack);
  gameObject()->SetActive(true);
  if (auto* image = m_FingerImage.Get()) image->color = engine::Color(1, 1, 1, 1);
  PointAt(m_TargetPos);
}

void Guide::LateUpdate() {
  if (!m_Trans) return;
  // What the hole shows may still be coming in (a window sliding up): it follows its object.
  const Vector2 now = CarriedFromReference(m_Trans.Get(), referencePos_);
  if (Vector2::Distance(now, m_TargetPos) < 0.5f) return;
  m_TargetPos = now;
  if (m_Material) m_Material->SetVector("_Center", engine::Vector4(now.x, now.y, 0, 0));
  PointAt(now);
}

void Guide::PointAt(Vector2 Pos) {
  StopFinger();
  ShowWords(StepWords(), false);
  const int GuideType = m_GuideType;
  if (auto* finger = m_FingerTrans.Get(); finger && GuideType == 1) {
    // A scroll step shows the drag itself: the finger slides upward from the hole, over again.
    finger->SetAnchoredPosition(Pos);
    engine::DOAnchorPos(finger, Pos + Vector2(0, kDragShown), 0.9f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Restart);
  } else if (finger) {
    const Vector2 near = Pos + Vector2(10, 10);
    engine::Ref<engine::RectTransform> ref(finger);
    engine::DOAnchorPos(finger, near, 0.5f).OnComplete([ref, Pos] {
      if (auto* f = ref.Get())
        engine::DOAnchorPos(f, Pos, 0.5f).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
    });
  }
}

bool Guide::ChargeEventIn(Vector2 Pos) const {
  Vector2 local;
  if (!LocalPoint(m_Trans.Get(), Pos, local)) return false;
  return Vector2::Distance(local, m_TargetPos) <= m_TargetRadius;
}

bool Guide::PassesTapAt(Vector2 screen) const { return m_GuideType == 0 && ChargeEventIn(screen); }

void Guide::StopFinger() {
  if (auto* finger = m_FingerTrans.Get()) engine::Tweens::Kill(engine::TweenTarget(finger));
}

void Guide::Complete() {
  StopFinger();
  gameObject()->SetActive(false);
  if (m_FinishCallBack) {
    auto callback = m_FinishCallBack;  // the callback may start the next step
    callback();
  }
}

void Guide::End() {
  StopFinger();
  gameObject()->SetActive(false);
}

void Guide::RefreLanguage() {
  if (auto* text = m_GuideBtnText.Get()) text->SetText(UiLinks::Text("120"));
}

std::string Guide::StepWords() const {
  // A missing text comes back as its id.
  if (!m_StepTextID.empty() && UiLinks::Text(m_StepTextID) != m_StepTextID) return m_StepTextID;
  return m_GuideType == 1 ? kDragWords : kTapWords;
}

void Guide::ShowWords(const std::string& textId, bool remind) {
  engine::Text* text = m_StepText.Get();
  if (!text) return;
  text->SetText(UiLinks::Text(textId));
  text->gameObject()->SetActive(true);
  engine::RectTransform* rt = text->rectTransform();
  if (engine::RectTransform* plate = m_StepPlate.Get()) {
    plate->gameObject()->SetActive(true);
    plate->SetSizeDelta({plate->sizeDelta().x, text->preferredHeight() + 36});
    rt = plate;
  }
  // Below the hole where the screen leaves room, else above it.
  const float half = m_Trans ? m_Trans->rect().height * 0.5f : 568.0f;
  const float gap = m_TargetRadius + rt->rect().height * 0.5f + 24;
  const float below = m_TargetPos.y - gap, above = m_TargetPos.y + gap + (m_GuideType == 1 ? kDragShown : 0);
  rt->SetAnchoredPosition({0, below - rt->rect().height * 0.5f > -half ? below : above});
  engine::Tweens::Kill(engine::TweenTarget(rt));
  rt->SetLocalScale({1, 1, 1});
  if (remind) engine::DOScale(rt, 1.15f, 0.15f).SetLoops(2, engine::LoopType::Yoyo);
}

void Guide::OnPointerClick(engine::PointerEventData& e) {
  if (m_GuideType != 0 || !ChargeEventIn(e.position)) {
    // The tap is swallowed; the words say what the step wants instead.
    ShowWords(m_GuideType == 1 ? StepWords() : kOutsideWords, true);
    return;
  }
  if (!PassTapBeneath(e, gameObject())) return;
  Complete();
}

void Guide::OnBeginDrag(engine::PointerEventData& e) {
  if (m_GuideType != 1) return;
  // Judged where the finger went down: a quick drag's first move may already lie outside the
  // hole it started in.
  if (!ChargeEventIn(e.pressPosition)) {
    ShowWords(StepWords(), true);
    return;
  }
  auto* events = engine::EventSystem::current();
  if (!events) return;
  const auto hits = events->RaycastAll(e.pressPosition);
  if (hits.size() < 2 || !hits[1].gameObject) return;
  auto* scroll = hits[1].gameObject->GetComponent<engine::ScrollRect>();
  if (!scroll) return;
  m_Scroll = scroll;
  engine::ExecuteEvents::Execute(scroll->gameObject(), e, engine::ExecuteEvents::initializePotentialDrag);
  engine::ExecuteEvents::Execute(scroll->gameObject(), e, engine::ExecuteEvents::beginDragHandler);
}

void Guide::OnDrag(engine::PointerEventData& e) {
  if (m_GuideType != 1) return;
  if (auto* scroll = m_Scroll.Get())
    engine::ExecuteEvents::Execute(scroll->gameObject(), e, engine::ExecuteEvents::dragHandler);
}

void Guide::OnEndDrag(engine::PointerEventData& e) {
  if (m_GuideType != 1 || !m_Scroll) return;
  engine::ScrollRect* scroll = m_Scroll.Get();
  engine::ExecuteEvents::Execute(scroll->gameObject(), e, engine::ExecuteEvents::endDragHandler);
  m_Scroll = nullptr;
  Complete();
}

// ---- Limit ----------------------------------------------------------------------------------

void Limit::Init() { m_Trans = engine::RectTransform::Of(gameObject()); }

void Limit::InitClick(Vector2 _target, float _width, float _height, std::string _tipchat, std::function<void()> act) {
  referenceTarget_ = _target;
  m_TargetPos = CarriedFromReference(engine::RectTransform::Of(gameObject()), _target);
  m_width = _width;
  m_height = _height;
  m_TipChatID = std::move(_tipchat);
  m_FinishAct = std::move(act);
  gameObject()->SetActive(true);
}

bool Limit::ChargeEventIn(Vector2 Pos) const {
  Vector2 local;
  if (!LocalPoint(m_Trans.Get(), Pos, local)) return false;
  return std::fabs(local.x - m_TargetPos.x) <= m_width && std::fabs(local.y - m_TargetPos.y) <= m_height;
}

engine::GameObject* Limit::CloseControlAt(Vector2 screen) const {
  UIRoot* root = UIRoot::Instance();
  auto* events = engine::EventSystem::current();
  if (!root || !events) return nullptr;
  const auto hits = events->RaycastAll(screen);
  size_t at = 0;
  while (at < hits.size() && hits[at].gameObject.Get() != gameObject()) ++at;
  if (at + 1 >= hits.size()) return nullptr;
  engine::GameObject* beneath = hits[at + 1].gameObject.Get();
  const engine::GameObject* bagClose = root->m_BagPopClose.Get();
  const engine::GameObject* backdrop = root->m_Back.Get();
  for (engine::GameObject* g = beneath; g; g = g->parent()) {
    // The backdrop itself is no close control here: only its close mark is.
    if (g == bagClose || (backdrop && g != backdrop && g->parent() == backdrop))
      return engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(beneath);
  }
  return nullptr;
}

bool Limit::PassesTapAt(Vector2 screen) const { return ChargeEventIn(screen) || CloseControlAt(screen); }

void Limit::Complete() {
  gameObject()->SetActive(false);
  if (m_FinishAct) {
    auto act = m_FinishAct;
    act();
  }
}

void Limit::Hide() { gameObject()->SetActive(false); }

void Limit::OnPointerClick(engine::PointerEventData& e) {
  if (!ChargeEventIn(e.position)) {
    // A lock or close-up can always be closed, solved or not; the limiter stays for the phone.
    if (engine::GameObject* close = CloseControlAt(e.position)) {
      engine::ExecuteEvents::Execute(close, e, engine::ExecuteEvents::pointerClickHandler);
      return;
    }
    gameObject()->SetActive(false);
    engine::Ref<Limit> self(this);
    auto again = [self, target = referenceTarget_, w = m_width, h = m_height, chat = m_TipChatID, act = m_FinishAct] {
      if (Limit* limit = self.Get()) limit->InitClick(target, w, h, chat, act);
    };
    if (UiLinks::StartChat) UiLinks::StartChat(m_TipChatID, again, true);
    else again();
    return;
  }
  if (!PassTapBeneath(e, gameObject())) return;
  const bool restarted = UiLinks::Linked(UiLinks::CheckChatEnd, "CheckChatEnd") && UiLinks::CheckChatEnd();
  if (!restarted) Complete();
}

// ---- VX::LightMask --------------------------------------------------------------------------

namespace VX {

void LightMask::Awake() {
  if (!m_Init) Init();
}

void LightMask::Init() {
  trans_ = engine::RectTransform::Of(gameObject());
  if (auto* parent = gameObject()->parent()) parent_ = engine::RectTransform::Of(parent);
  m_camera = RootCanvasCamera(gameObject());
  m_Init = true;
}

void LightMask::OnPointerClick(engine::PointerEventData& e) {
  Vector2 local;
  if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(m_parent(), e.position, m_camera.Get(), local))
    m_NowPos = local;
  auto* finger = m_FingerTrans.Get();
  if (finger && Vector2::Distance(m_NowPos, finger->anchoredPosition()) <= m_ClickScope) {
    auto* events = engine::EventSystem::current();
    if (!events) return;
    for (const auto& hit : events->RaycastAll(e.position)) {
      engine::GameObject* go = hit.gameObject.Get();
      if (!go) continue;
      auto* button = go->GetComponent<engine::Button>();
      if (button && button->isActiveAndEnabled()) {
        isOperation = true;
        button->onClick.Invoke();
        return;
      }
      if (UiLinks::Linked(UiLinks::TapOperationItem, "TapOperationItem") && UiLinks::TapOperationItem(go, e)) {
        isOperation = true;
        return;
      }
    }
    return;
  }
  if (UiLinks::ShowTop) UiLinks::ShowTop("TopTips_6131");
}

// ---- VX::MoveLight --------------------------------------------------------------------------

void MoveLight::OnEnable() {
  if (auto* mask = m_Mask.Get()) m_Material = mask->material;
  m_Trans = engine::RectTransform::Of(gameObject());
  if (auto* finger = m_FingerTrans.Get()) {
    m_FingerImage = finger->GetComponent<engine::Image>();
    finger->SetAnchoredPosition(m_InitPos);
  }
  InitClick(m_InitPos, m_TargetRadius, nullptr);
  if (!isInit) {
    isInit = true;
    m_LightRotate = engine::Tweens::NewSequence();
    if (auto* light = m_Light.Get())
      m_LightRotate.Append(engine::DOLocalRotate(light, engine::Vector3(0, 0, 3), 2).SetEase(engine::Ease::Linear));
    m_LightRotate.SetLoops(-1, engine::LoopType::Yoyo).SetAutoKill(false).SetTarget(engine::TweenTarget(this)).Pause();
    m_BlackFade = engine::Tweens::NewSequence();
    if (auto* black = m_BlackEffect.Get())
      m_BlackFade.Append(engine::DOFade(black, 0.2f, 1.5f).SetEase(engine::Ease::Linear));
    m_BlackFade.SetLoops(-1, engine::LoopType::Yoyo).SetAutoKill(false).SetTarget(engine::TweenTarget(this)).Pause();
  }
  m_LightRotate.Restart();
  m_BlackFade.Restart();
}

void MoveLight::InitClick(Vector2 Pos, float Radius, std::function<void()> FinishCallBack) {
  if (auto* finger = m_FingerTrans.Get()) finger->SetAnchoredPosition(Pos);
  if (m_Material) {
    m_Material->SetVector("_Center", engine::Vector4(Pos.x, Pos.y, 0, 0));
    engine::DOFloat(m_Material, Radius, "_Silder", 0);
  }
  m_FinishCallBack = std::move(FinishCallBack);
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void MoveLight::OnBeginDrag(engine::PointerEventData& e) { DragBase::OnBeginDrag(e); }

void MoveLight::OnDrag(engine::PointerEventData& e) {
  if (!m_parent()) return;
  Vector2 p = LocalPointer(e);
  p.x = engine::Mathf::Clamp(p.x, m_Min.x, m_Max.x);
  p.y = engine::Mathf::Clamp(p.y, m_Min.y, m_Max.y);
  InitClick(p, m_TargetRadius, nullptr);
}

void MoveLight::OnEndDrag(engine::PointerEventData&) {}

}  // namespace VX

// ---- ParticleMask ---------------------------------------------------------------------------

void ParticleMask::Init() {
  if (!m_Material) return;
  engine::Vector3 corners[4];
  engine::RectTransform::Of(gameObject())->GetWorldCorners(corners);
  m_Material->SetFloat("_MinX", corners[0].x);
  m_Material->SetFloat("_MinY", corners[0].y);
  m_Material->SetFloat("_MaxX", corners[2].x);
  m_Material->SetFloat("_MaxY", corners[2].y);
}

QUORVAN_COMPONENT(Guide, engine::Behaviour, FIELD(m_FingerTrans), FIELD(m_TargetRadius), FIELD(m_GuideType),
                  FIELD(m_GuideBtnText), FIELD(m_StepText), FIELD(m_StepPlate), METHOD(Init), METHOD(Complete),
                  METHOD(End));
QUORVAN_COMPONENT(Limit, engine::Behaviour, FIELD(m_TipChatID), FIELD(m_TargetPos), FIELD(m_width), FIELD(m_height),
                  METHOD(Init), METHOD(Complete));
QUORVAN_COMPONENT(VX::LightMask, engine::Behaviour, FIELD(m_FingerTrans), FIELD(m_ClickScope));
QUORVAN_COMPONENT(VX::MoveLight, DragBase, FIELD(m_Mask), FIELD(m_Light), FIELD(m_BlackEffect), FIELD(m_FingerTrans),
                  FIELD(m_InitPos), FIELD(m_TargetRadius));
QUORVAN_COMPONENT(ParticleMask, engine::Behaviour, FIELD(m_Material), METHOD(Init));
