/*
 * Gives gameplay objects one thin layer over the game's shared services. Touch switches go to
 * UIRoot, dialogues and the bag to UiLinks, saved keys to DataMgr and delayed work to the
 * DelayCallAction runner, so the only state kept here is m_Init. The picture and object helpers
 * work directly on the references they are given and carry on past empty ones. The one calculation
 * of its own is UIPointConvert, which takes an element's position through screen space into
 * another rectangle.
 */
#include "ui/game_base.h"

#include "engine/tween/shortcuts.h"
#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

// Only sets the flag, so repeated calls do no harm here. An override that does real work has to
// look at m_Init before calling this base version, since afterwards it is true either way.
void GameBase::Init() {
  if (!m_Init) m_Init = true;
}

void GameBase::OnPointerClick(engine::PointerEventData&) {}

void GameBase::SetCanTouch(bool value) { UIRoot::SetTouch(UIRoot::TouchLayer::Scene, value, TouchOwner()); }

void GameBase::SetCanUITouch(bool value) { UIRoot::SetTouch(UIRoot::TouchLayer::UI, value, TouchOwner()); }

Window_Main* GameBase::Bag() const { return UiLinks::Game::Bag(); }

Window_Chat* GameBase::StartChat(const std::string& ParagraphId, std::function<void()> FinishedCallBack, bool IsSave) {
  return UiLinks::Game::Chat(ParagraphId, std::move(FinishedCallBack), IsSave);
}

void GameBase::DelayStart(float Time, std::function<void()> Action) {
  // The shared runner outlives every chapter: the call is dropped once this object is gone,
  // so it never reaches a closed chapter or the next chapter's archive.
  engine::Ref<GameBase> self(this);
  // Without a runner the action is dropped silently and does not run at once, so callers can't
  // count on it for work that must happen.
  if (auto* runner = Q_SDK::DelayCallAction::Instance())
    runner->DelayStart(Time, [self, action = std::move(Action)] {
      if (self && action) action();
    });
}

// Unlike DelayStart, this adds no check that the object still exists. A routine that uses the
// object must check for itself or be taken out with RemoveCoroutine under the same name. Without a
// runner the routine is discarded.
void GameBase::AddCoroutine(const std::string& name, engine::Routine routine) {
  if (auto* runner = Q_SDK::DelayCallAction::Instance()) runner->AddCoroutine(name, std::move(routine));
}

void GameBase::RemoveCoroutine(const std::string& name) {
  if (auto* runner = Q_SDK::DelayCallAction::Instance()) runner->RemoveCoroutine(name);
}

void GameBase::SaveDo(const std::string& Key) { DataMgr::SaveDo(Key); }
void GameBase::SaveDo(const std::string& Key, const std::string& Value) { DataMgr::SaveDo(Key, Value); }
void GameBase::SaveInt(const std::string& Key, int Value) { DataMgr::SaveInt(Key, Value); }
void GameBase::SaveString(const std::string& Key, const std::string& Value) { DataMgr::SaveString(Key, Value); }
void GameBase::SaveBool(const std::string& Key, bool Value) { DataMgr::SaveBool(Key, Value); }
void GameBase::SaveFloat(const std::string& Key, float Value) { DataMgr::SaveFloat(Key, Value); }
void GameBase::SaveLong(const std::string& Key, long long Value) { DataMgr::SaveLong(Key, Value); }
bool GameBase::IsDo(const std::string& Key) const { return DataMgr::IsDo(Key); }
bool GameBase::HaveKey(const std::string& Key) const { return DataMgr::HaveKey(Key); }
int GameBase::GetInt(const std::string& Key, int defaultValue) const { return DataMgr::GetInt(Key, defaultValue); }
std::string GameBase::GetString(const std::string& Key, const std::string& defaultValue) const {
  return DataMgr::GetString(Key, defaultValue);
}
float GameBase::GetFloat(const std::string& Key, float defaultValue) const {
  return DataMgr::GetFloat(Key, defaultValue);
}
bool GameBase::GetBool(const std::string& Key, bool defaultValue) const { return DataMgr::GetBool(Key, defaultValue); }

void GameBase::SetAlpha(engine::Graphic* g, float alpha) {
  if (!g) return;
  engine::Color c = g->color;
  c.a = alpha;
  g->color = c;
}

// Shared by HideImages and ShowImages; `what` only labels the log line. The running tween is ended
// in both modes, because otherwise it would go on writing over an alpha set at once. For example,
// ShowImages called halfway through a fade to 0 first jumps to 0, then takes one second to reach
// 1.
void GameBase::FadeImages(const std::vector<engine::Ref<engine::Image>>& images, bool isNowSet, float alpha,
                          const char* what) {
  for (const auto& ref : images) {
    engine::Image* image = ref.Get();
    if (!image) {
      Log::e(std::string(what) + " Image is NULL--->" + name());
      continue;
    }
    // A running fade ends first, so the new one starts from its end value.
    engine::Tweens::Complete(engine::TweenTarget(image), false);
    if (isNowSet) SetAlpha(image, alpha);
    else engine::DOFade(image, alpha, 1.0f);
  }
}

void GameBase::HideImages(const std::vector<engine::Ref<engine::Image>>& images, bool isNowSet) {
  FadeImages(images, isNowSet, 0, "HideImages");
}

void GameBase::ShowImages(const std::vector<engine::Ref<engine::Image>>& images, bool isNowSet) {
  FadeImages(images, isNowSet, 1, "ShowImages");
}

// Has the same effect as HideImages with isNowSet true; only the logged label differs.
void GameBase::InVisiable(const std::vector<engine::Ref<engine::Image>>& images) {
  for (const auto& ref : images) {
    if (!ref) {
      Log::e("InVisiable Image is NULL--->" + name());
      continue;
    }
    engine::Tweens::Complete(engine::TweenTarget(ref.Get()), false);
    SetAlpha(ref.Get(), 0);
  }
}

void GameBase::Visiable(const std::vector<engine::Ref<engine::Image>>& images) {
  for (const auto& ref : images) {
    if (!ref) {
      Log::e("Visiable Image is NULL--->" + name());
      continue;
    }
    engine::Tweens::Complete(engine::TweenTarget(ref.Get()), false);
    SetAlpha(ref.Get(), 1);
  }
}

// The hide and show helpers change alpha alone and leave raycastTarget as it was, so call this too
// when a picture's touch has to change with its visibility.
void GameBase::RayCastImages(const std::vector<engine::Ref<engine::Image>>& images, bool flag) {
  for (const auto& ref : images) {
    if (!ref) {
      Log::e("RayCastImages Image is NULL--->" + name() + " --->Type :" + (flag ? "True" : "False"));
      continue;
    }
    ref->raycastTarget = flag;
  }
}

void GameBase::ActiveObject(const std::vector<engine::Ref<engine::GameObject>>& gos, bool flag) {
  for (const auto& ref : gos) {
    if (!ref) {
      Log::e("ActiveObject is NULL --->" + name() + "  --->Type :" + (flag ? "True" : "False"));
      continue;
    }
    ref->SetActive(flag);
  }
}

// Looks at direct children only, not deeper ones, and does not stop at the first match, since
// names may repeat.
void GameBase::RemoveChild(const std::string& childName) {
  for (engine::GameObject* child : gameObject()->children())
    if (child->name() == childName) engine::Destroy(child);
}

void GameBase::RemoveAllChild() { RemoveAllChild(gameObject()->transform()); }

void GameBase::RemoveAllChild(engine::Transform* transf) {
  if (!transf) return;
  const auto& children = transf->gameObject()->children();
  // Walks from the last child to the first, so the indexes still to come stay valid even if a
  // child leaves the list as it is destroyed. With three children it visits 2, 1, 0; with none,
  // the test fails before any access.
  for (size_t i = children.size(); i-- > 0;) engine::Destroy(children[i]);
}

// Goes from world position to screen point to local point of the target, then moves from the pivot
// to the centre. Failure returns (0, 0), which is also a valid point, so the caller cannot tell
// them apart by the result.
engine::Vector2 GameBase::UIPointConvert(engine::Transform* ctransform, engine::RectTransform* ParentRect) {
  auto* element = engine::RectTransform::Cast(ctransform);
  UIRoot* root = UIRoot::Instance();
  if (!element) {
    Log::Fault(FaultKind::Program, "UIPointConvert", "not an interface element");
    return {};
  }
  engine::Canvas* canvas = root ? root->m_Canvas.Get() : nullptr;
  engine::RectTransform* target = ParentRect;
  // The canvas is only a fallback for the target: with ParentRect given, the conversion goes on
  // even without a root, just with a null camera.
  if (!target && canvas) target = engine::RectTransform::Of(canvas->gameObject());
  if (!target) return {};
  engine::Camera* uiCamera = canvas ? canvas->worldCamera.Get() : nullptr;
  const engine::Vector2 screen =
      engine::RectTransformUtility::WorldToScreenPoint(engine::Camera::main(), element->position());
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(target, screen, uiCamera, local);
  const engine::Rect r = element->rect();
  // position() is the pivot's place, so the distance from pivot to centre is added. At width 100,
  // a pivot x of 0 adds 50, 0.5 adds nothing and 1 takes 50 off. The size is in the element's own
  // units, so this assumes it is neither scaled nor rotated against the target.
  return {local.x + r.width * (0.5f - element->pivot().x), local.y + r.height * (0.5f - element->pivot().y)};
}

QUORVAN_COMPONENT(GameBase, engine::Behaviour, FIELD(m_Init), METHOD(Init), METHOD(SetCanTouch), METHOD(SetCanUITouch),
                  METHOD(RemoveChild));
