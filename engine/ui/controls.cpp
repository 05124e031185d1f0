/*
 * Turns pointer events and calls from code into state changes and callbacks for buttons, toggles,
 * text fields and scroll views. User input passes the interactable check, which includes the
 * canvas groups above the control, before it changes a button, toggle or field. Each stateful
 * control funnels its changes through one method: Set for toggles, Apply for text and
 * SetContentPosition for scrolling, which update what is shown and then notify. Scrolling has two
 * phases: drag events move the content and measure its speed, and LateUpdate settles or coasts it
 * once the drag is over.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace engine {

// ---- selectable -------------------------------------------------------------------------------

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::OnPointerDown(PointerEventData& e) {
  // Only a left press on a usable control counts, while releasing any button clears the flag.
  if (e.button == InputButton::Left && IsInteractable()) pointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }

// ---- button -----------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  Press();
}

void Button::Press() {
  // Checked here rather than in the click handler, so that calls from code are held to the same
  // rule.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---- toggle -----------------------------------------------------------------------------------

void Toggle::OnEnable() {
  // The first enable takes the stored field, unless Set was called earlier; later enables keep the
  // state the toggle has reached. The graphic is matched to it without a callback.
  if (!started_) {
    started_ = true;
    isOn_ = isOnField;
  }
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  // Set before the early return, so that asking for the value isOn_ already has still keeps the
  // first OnEnable from loading isOnField over it.
  started_ = true;
  if (on == isOn_) return;
  isOn_ = on;
  isOnField = on;
  // This toggle is already on when the group switches the others off, and their calls pass false,
  // so they do not come back to the group. Their callbacks run before this toggle's own.
  if (on)
    if (ToggleGroup* g = group.Get()) g->NotifyToggleOn(this);
  if (Graphic* gr = graphic.Get()) gr->SetEnabled(isOn_);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  // Holds only for clicks; SetIsOn(false) from code can still leave a group with none on.
  if (isOn_ && group && !group->allowSwitchOff) return;  // one of the group stays on
  SetIsOn(!isOn_);
}

// Searches from the top of the tree, because members are recognised by their group reference and
// may lie outside the group's own object. The others are switched off with notification, even when
// this toggle was set without it.
void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
  GameObject* root = gameObject();
  while (root && root->parent()) root = root->parent();
  if (!root) return;
  for (Toggle* t : root->GetComponentsInChildren<Toggle>(true))
    if (t != toggle && t->group == this && t->isOn()) t->SetIsOn(false);
}

// ---- input field ------------------------------------------------------------------------------

namespace {
// Counts the bytes that do not continue a UTF-8 sequence (continuation bytes have the form
// 10xxxxxx), so "é", two bytes long, counts once.
size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Splits UTF-8 into code points (each as its bytes).
std::vector<std::string> Split(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    // Starts past the first byte whatever it is, so even a stray continuation byte moves the loop
    // forward.
    size_t j = i + 1;
    while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
    out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// `current` is the text entered so far, which decides whether a sign or a point may still follow.
bool Accepts(InputField::ContentType type, const std::string& current, const std::string& ch) {
  using CT = InputField::ContentType;
  // A character of several bytes becomes '\0', which is neither digit nor letter, so the number
  // and alphanumeric types refuse it.
  const char c = ch.size() == 1 ? ch[0] : '\0';
  const bool digit = c >= '0' && c <= '9';
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  switch (type) {
    case CT::Standard:
    case CT::Password: return ch != "\n";
    case CT::IntegerNumber: return digit || (c == '-' && current.empty());
    case CT::DecimalNumber:
      // A minus is taken only as the first character and a point only once: after "1.5" another
      // point is refused.
      return digit || (c == '-' && current.empty()) || (c == '.' && current.find('.') == std::string::npos);
    case CT::Alphanumeric: return digit || letter;
    // Letters beyond ASCII arrive as several bytes and cannot be told from other symbols here, so
    // any such character passes.
    case CT::Name: return letter || c == ' ' || ch.size() > 1;
  }
  return true;
}
}  // namespace

// Brings the stored text under the length limit and onto the screen without a callback.
void InputField::Awake() { Apply(textField, false); }

void InputField::SetText(std::string value) { Apply(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Apply(std::move(value), false); }

// Cuts to the limit but does not filter by content type; that happens only to typed text, in
// AppendText.
void InputField::Apply(std::string value, bool notify) {
  if (characterLimit > 0 && CodePoints(value) > static_cast<size_t>(characterLimit)) {
    auto parts = Split(value);
    // Split never gives fewer parts than CodePoints counts, so this shortens the list and does not
    // pad it. Cutting by parts keeps multi-byte characters whole.
    parts.resize(static_cast<size_t>(characterLimit));
    value.clear();
    for (auto& p : parts) value += p;
  }
  // Compared after the cut, so a value that differs only beyond the limit is no change and raises
  // no callback.
  const bool changed = value != text_;
  text_ = std::move(value);
  textField = text_;
  if (Text* t = textComponent.Get()) {
    // One star per character rather than per byte, so the mask does not grow with accented
    // letters.
    if (contentType == ContentType::Password) t->text = std::string(CodePoints(text_), '*');
    else t->text = text_;
  }
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
  if (notify && changed) onValueChanged.Invoke(text_);
}

// Filters each character against the text as it grows, then sets the result once, so a pasted run
// gives at most one callback. In a decimal field holding "1", typing ".5." gives "1.5".
void InputField::AppendText(std::string_view typed) {
  if (!IsInteractable()) return;
  std::string next = text_;
  for (const std::string& ch : Split(typed)) {
    if (characterLimit > 0 && CodePoints(next) >= static_cast<size_t>(characterLimit)) break;
    if (Accepts(contentType, next, ch)) next += ch;
  }
  SetText(std::move(next));
}

void InputField::DeleteLastCharacter() {
  if (!IsInteractable() || text_.empty()) return;
  auto parts = Split(text_);
  // Removes a whole code point; dropping a single byte could leave broken UTF-8.
  parts.pop_back();
  std::string next;
  for (auto& p : parts) next += p;
  SetText(std::move(next));
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() { EndEdit(); }

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the selection changes and the callback runs, so a nested call returns at once
  // and onEndEdit fires once per focus.
  focused_ = false;
  // Lets go of the selection only while it is still this field, so a newly selected object keeps
  // it.
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
    es->SetSelectedGameObject(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button == InputButton::Left) ActivateInputField();
}

// ---- scroll view ------------------------------------------------------------------------------

RectTransform* ScrollRect::ViewRect() const {
  // Without a viewport the scroll view's own rectangle is the window.
  if (RectTransform* v = viewport.Get()) return v;
  return RectTransform::Of(gameObject());
}

// Gives both rectangles in the view's local space: the content's world corners are brought there
// and boxed, which takes its scale and rotation into account. Without content its rectangle is
// empty.
void ScrollRect::Bounds(Rect& view, Rect& contentRect) const {
  RectTransform* v = ViewRect();
  view = v->rect();
  contentRect = {};
  RectTransform* c = content.Get();
  if (!c) return;
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
  for (auto& w : corners) {
    const Vector3 l = v->InverseTransformPoint(w);
    mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
    mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
  }
  contentRect = {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

// The correction that would bring the content back into place after a move by `delta`; zero on an
// axis that needs none or does not scroll.
Vector2 ScrollRect::OverflowOffset(Vector2 delta) const {
  Rect view, c;
  Bounds(view, c);
  RectTransform* ct = content.Get();
  const Vector2 pivot = ct ? ct->pivot() : Vector2{0.5f, 0.5f};
  auto axis = [](float cMin, float cSize, float vMin, float vSize, float piv) {
    if (cSize <= vSize) {
      // Smaller than the view: it rests where its pivot puts it.
      const float target = vMin + (vSize - cSize) * piv;
      return target - cMin;
    }
    // A gap at the low edge comes first, then one at the high edge. With a view of 0 to 100 and
    // content 200 long, a start at 10 gives -10, while a start at -120 ends at 80 and gives 20.
    if (cMin > vMin) return vMin - cMin;
    if (cMin + cSize < vMin + vSize) return vMin + vSize - (cMin + cSize);
    return 0.0f;
  };
  Vector2 off{axis(c.x + delta.x, c.width, view.x, view.width, pivot.x),
              axis(c.y + delta.y, c.height, view.y, view.height, pivot.y)};
  if (!horizontal) off.x = 0;
  if (!vertical) off.y = 0;
  return off;
}

void ScrollRect::SetContentPosition(Vector2 anchored) {
  RectTransform* c = content.Get();
  if (!c) return;
  const Vector2 old = c->anchoredPosition();
  if (!horizontal) anchored.x = old.x;
  if (!vertical) anchored.y = old.y;
  // An unmoved position raises no callback, so LateUpdate can call this each frame while the
  // content rests.
  if (anchored == old) return;
  c->SetAnchoredPosition(anchored);
  onValueChanged.Invoke(normalizedPosition());
}

// Pressing stops content that is still coasting, before any drag begins.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
  // Measured in the view's space, which stays put while the content moves; in the content's own
  // space the reference would shift with each drag step.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.position, e.pressEventCamera(),
                                                                pointerStart_))
    return;
  contentStart_ = content->anchoredPosition();
  previousPosition_ = contentStart_;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.position, e.pressEventCamera(), local))
    return;
  // Worked out from the start of the drag rather than from the last event, so corrections at the
  // edges do not add up and the content stays tied to the pointer.
  Vector2 pos = contentStart_ + (local - pointerStart_);
  const Vector2 now = content->anchoredPosition();
  // The bounds show the content where it is now, so the wanted position goes in as the difference
  // from there.
  const Vector2 off = OverflowOffset(pos - now);
  if (movementType == MovementType::Clamped) pos += off;
  else if (movementType == MovementType::Elastic) pos += off * 0.5f;  // pulls back half the overshoot
  SetContentPosition(pos);
  const double dt = Time::unscaledDeltaTime();
  // Speed in units per second from the distance really moved, after clamping. A frame without
  // elapsed time keeps the previous speed.
  if (dt > 0) velocity_ = (content->anchoredPosition() - previousPosition_) / static_cast<float>(dt);
  previousPosition_ = content->anchoredPosition();
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  dragging_ = false;
  // With inertia the last measured speed is left for LateUpdate to carry on.
  if (!inertia) velocity_ = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c || dragging_) return;
  const float dt = Time::unscaledDeltaTime();
  Vector2 pos = c->anchoredPosition();
  Vector2 off = OverflowOffset({});
  if (movementType == MovementType::Clamped) {
    pos += off;
    velocity_ = {};
  } else if (movementType == MovementType::Elastic && (off.x != 0 || off.y != 0)) {
    // Covers a share of the remaining overshoot: 0.02 s with an elasticity of 0.1 goes a fifth of
    // the way. The cap at 1 keeps a long frame from passing the edge.
    const float k = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1.0f;
    pos += off * k;
    // Springing back replaces coasting, otherwise the leftover speed would push the content out
    // again. Coasting itself stops at one unit per second or slower.
    velocity_ = {};
  } else if (inertia && velocity_.sqrMagnitude() > 1.0f) {
    pos += velocity_ * dt;
    // Raising the rate to the elapsed time makes the slowdown independent of the frame rate: at a
    // rate of 0.1, a speed of 1000 drops to 100 after one second.
    velocity_ *= std::pow(decelerationRate, dt);
  } else {
    velocity_ = {};
  }
  SetContentPosition(pos);
}

// 0 means the low edges meet and 1 the high edges: a view from 0 to 100 with content from -50 to
// 250 gives 50 / 200 = 0.25. Content that fits the view has no range and reports only 0 or 1.
Vector2 ScrollRect::normalizedPosition() const {
  Rect view, c;
  Bounds(view, c);
  auto axis = [](float cMin, float cSize, float vMin, float vSize) {
    if (cSize <= vSize) return vMin > cMin ? 1.0f : 0.0f;
    return (vMin - cMin) / (cSize - vSize);
  };
  return {axis(c.x, c.width, view.x, view.width), axis(c.y, c.height, view.y, view.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  RectTransform* ct = content.Get();
  if (!ct) return;
  Rect view, c;
  Bounds(view, c);
  Vector2 pos = ct->anchoredPosition();
  // Shifts by the difference between the wanted low edge and the present one. For 0.25 with a view
  // of 100 at 0 and content of 300, the edge belongs at -50. An axis on which the content fits is
  // left alone.
  if (c.width > view.width) pos.x += (view.x - p.x * (c.width - view.width)) - c.x;
  if (c.height > view.height) pos.y += (view.y - p.y * (c.height - view.height)) - c.y;
  SetContentPosition(pos);
}

// The other axis is handed its present value, which leaves it where it is.
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }

bool TakesTouch(GameObject* go) {
  auto* g = go ? go->GetComponent<Graphic>() : nullptr;
  // The graphic must be on `go` itself, enabled, a raycast target and let through by its canvas
  // groups before any handler is asked about.
  if (!g || !g->isActiveAndEnabled() || !g->raycastTarget || !CanvasGroup::AllowsRaycasts(go)) return false;
  if (auto* b = go->GetComponent<Button>(); b && b->isActiveAndEnabled() && b->IsInteractable()) return true;
  return ExecuteEvents::CanHandle<IPointerClickHandler>(go) || ExecuteEvents::CanHandle<IPointerDownHandler>(go) ||
         ExecuteEvents::CanHandle<IBeginDragHandler>(go);
}

}  // namespace engine

QUORVAN_COMPONENT(engine::Selectable, engine::Behaviour, FIELD(interactable), FIELD(targetGraphic));
QUORVAN_COMPONENT(engine::Button, engine::Selectable, FIELD(onClick), METHOD(Press));
// The name "isOn" is bound to the stored field, not to the live state, which OnEnable takes from
// it.
QUORVAN_COMPONENT(engine::Toggle, engine::Selectable, ::engine::detail::MakeField<Self>("isOn", &Self::isOnField),
                  FIELD(graphic), FIELD(group), FIELD(onValueChanged), METHOD(SetIsOn));
QUORVAN_COMPONENT(engine::ToggleGroup, engine::Behaviour, FIELD(allowSwitchOff));
// Likewise "text" is bound to textField, which Awake passes through Apply.
QUORVAN_COMPONENT(engine::InputField, engine::Selectable, ::engine::detail::MakeField<Self>("text", &Self::textField),
                  FIELD(textComponent), FIELD(placeholder), FIELD(characterLimit), FIELD(contentType),
                  FIELD(onValueChanged), FIELD(onEndEdit), METHOD(SetText));
QUORVAN_COMPONENT(engine::ScrollRect, engine::Behaviour, FIELD(content), FIELD(viewport), FIELD(horizontal),
                  FIELD(vertical), FIELD(movementType), FIELD(elasticity), FIELD(inertia), FIELD(decelerationRate),
                  FIELD(scrollSensitivity), FIELD(onValueChanged));
