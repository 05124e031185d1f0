/*
 * Supplies what the gate pop-ups are built on: creating them from templates, finding their parts
 * by name, attaching button handlers, scaling and tinting the overlay, and a toast that destroys
 * itself. Pop_AlreadyRegister, for example, is instantiated here, looks up its buttons with
 * FindNamedPart and holds one ButtonHook per button between OnEnable and OnDisable.
 * AuthenticationToast::Show sets the message after instantiation, so the text is laid out in
 * Start.
 */
#include "compliance/authentication_root.h"

#include "compliance/authentication_flow.h"
#include "engine/assets/resources.h"
#include "engine/templates/template.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "foundation/log.h"

engine::GameObject* FindNamedPart(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  for (engine::GameObject* child : root->children()) {
    if (child->name() == name) return child;
    // A child's whole subtree is searched before its next sibling, so with duplicate names the
    // first in that order wins. The root's own name is not compared.
    if (engine::GameObject* found = FindNamedPart(child, name)) return found;
  }
  return nullptr;
}

void ButtonHook::Attach(engine::Button* button, engine::Behaviour* owner, std::function<void()> fn) {
  // Dropping the old listener first keeps one per hook, even when Attach is called twice or with a
  // null button.
  Detach();
  if (!button) return;
  button_ = button;
  id_ = button->onClick.AddListener(owner, std::move(fn));
}

void ButtonHook::Detach() {
  if (engine::Button* b = button_.Get()) b->onClick.RemoveListener(id_);
  button_ = nullptr;
  id_ = 0;
}

engine::GameObject* InstantiateTemplate(std::string_view path, engine::Transform* parent) {
  auto tmpl = engine::Resources::Load<engine::Template>(path);
  return tmpl ? tmpl->Instantiate(parent) : nullptr;
}

void AuthenticationRoot::Awake() {
  engine::CanvasScaler* scaler = gameObject()->GetComponent<engine::CanvasScaler>();
  if (!scaler) return;
  const bool wide = engine::Screen::width() > engine::Screen::height();
  scaler->referenceResolution = wide ? engine::Vector2{1136, 640} : engine::Vector2{640, 1136};
  scaler->matchWidthOrHeight = wide ? 1.0f : 0.0f;
}

void AuthenticationRoot::SetMask(engine::Color c) {
  if (engine::Image* mask = maskBg.Get()) mask->color = c;
}
void AuthenticationRoot::SetBgColorBack() { SetMask({0, 0, 0, 1}); }
void AuthenticationRoot::SetBgColorHalfBack() { SetMask({0, 0, 0, 0.4f}); }
void AuthenticationRoot::SetBgColorClear() { SetMask({0, 0, 0, 0}); }
void AuthenticationRoot::Destroy() { engine::Destroy(gameObject()); }

void AuthenticationToast::Show(const std::string& msg) {
  if (auto* toast = InstantiatePopUp<AuthenticationToast>("Prefab/FloatingToast", Authentication_Flow::RootTransform()))
    toast->m_msg = msg;
}

void AuthenticationToast::Start() {
  engine::Text* text = m_FloatingText.Get();
  engine::RectTransform* trans = m_FloatingTrans.Get();
  if (text) text->SetText(m_msg);
  if (trans && text) trans->SetSizeDelta({text->preferredWidth() + 50, text->preferredHeight() + 50});
  engine::Sequence s = engine::Tweens::NewSequence();
  if (trans) s.Append(engine::DOLocalMoveY(trans, 200, 3));
  // Both fades start at second 1 and last 2, so they end at 1 + 2 = 3 seconds, together with the
  // rise.
  if (engine::Image* bg = m_FloatingBg.Get()) s.Insert(1, engine::DOFade(bg, 0, 2));
  if (text) s.Insert(1, engine::DOFade(text, 0, 2));
  // The Ref turns the callback into a no-op if the toast is already gone.
  s.AppendCallback([self = engine::Ref<AuthenticationToast>(this)] {
    if (self) engine::Destroy(self->gameObject());
  });
  s.SetTarget(gameObject());
}

QUORVAN_COMPONENT(AuthenticationRoot, engine::Behaviour, FIELD(maskBg), METHOD(SetBgColorBack),
                  METHOD(SetBgColorHalfBack), METHOD(SetBgColorClear));
QUORVAN_COMPONENT(AuthenticationToast, engine::Behaviour, FIELD(m_msg), FIELD(m_FloatingTrans), FIELD(m_FloatingBg),
                  FIELD(m_FloatingText));
