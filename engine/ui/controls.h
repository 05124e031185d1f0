#pragma once
// Controls: buttons, toggles, input fields and scroll views.
#include <string>

#include "engine/templates/event.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

// A control that can be switched off (itself, or by a canvas group above).
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;

  bool IsInteractable() const;
  void SetInteractable(bool v) { interactable = v; }
  bool isPointerDown() const { return pointerDown_; }
  bool isPointerInside() const { return pointerInside_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 private:
  bool pointerDown_ = false;
  bool pointerInside_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // Clicks the button as a tap would (nothing when it is not usable).
  void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;  // shown while on
  Ref<ToggleGroup> group;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;

  bool isOnField = false;  // the starting state as templates set it ("isOn")

 private:
  void Set(bool on, bool notify);
  bool isOn_ = false;
  bool started_ = false;
};

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;
  // Turns the other toggles of the group off.
  void NotifyToggleOn(Toggle* toggle);
};

class InputField : public Selectable, public IPointerClickHandler, public IDeselectHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, Password };
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // code points; 0 for none
  ContentType contentType = ContentType::Standard;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Typing: appends what the content type and the limit allow.
  void AppendText(std::string_view typed);
  // The backspace key: removes the last character (code point).
  void DeleteLastCharacter();
  // Ends the edit as the return key or a tap elsewhere does.
  void EndEdit();

  void OnPointerClick(PointerEventData& e) override;
  void OnDeselect(PointerEventData&) override { EndEdit(); }
  void Awake() override;

  std::string textField;  // the starting text as templates set it ("text")

 private:
  void Apply(std::string value, bool notify);
  std::string text_;
  bool focused_ = false;
};

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the object's own rectangle when not set
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  Event<Vector2> onValueChanged;

  // 0 at the left / bottom, 1 at the right / top.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v);
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;

 private:
  RectTransform* ViewRect() const;
  // Content bounds relative to the view, in the view's local space.
  void Bounds(Rect& view, Rect& contentRect) const;
  Vector2 OverflowOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 anchored);
  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 velocity_;
  Vector2 previousPosition_;
};

// Whether `go` takes a finger's taps or drags: an active raycast target its canvas groups let
// through, with an interactable button or a tap, press or drag handler.
bool TakesTouch(GameObject* go);

}  // namespace engine

QUORVAN_ENUM_NAMES(engine::InputField::ContentType, {engine::InputField::ContentType::Standard, "Standard"},
                   {engine::InputField::ContentType::IntegerNumber, "IntegerNumber"},
                   {engine::InputField::ContentType::DecimalNumber, "DecimalNumber"},
                   {engine::InputField::ContentType::Alphanumeric, "Alphanumeric"},
                   {engine::InputField::ContentType::Name, "Name"},
                   {engine::InputField::ContentType::Password, "Password"});
QUORVAN_ENUM_NAMES(engine::ScrollRect::MovementType, {engine::ScrollRect::MovementType::Unrestricted, "Unrestricted"},
                   {engine::ScrollRect::MovementType::Elastic, "Elastic"},
                   {engine::ScrollRect::MovementType::Clamped, "Clamped"});
