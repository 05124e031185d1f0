#pragma once
// Draggable interface elements: DragBase follows the finger inside a clamp box; DragBtn is a
// handle that follows the finger and reports its drag to handlers set in the template.
// EventTrigger holds one parameterless event that templates fill, fired on completion.
#include "engine/engine.h"
#include "engine/ui/ui.h"

class DragBase : public engine::Behaviour,
                 public engine::IInitializePotentialDragHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  virtual void Init();
  // A drag of the element starts with the finger's first pixel, so it never trails the finger.
  void OnInitializePotentialDrag(engine::PointerEventData& e) override { e.useDragThreshold = false; }
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void Awake() override;

  engine::RectTransform* m_trans() const { return trans_.Get(); }
  void Setm_trans(engine::RectTransform* t) { trans_ = t; }
  engine::RectTransform* m_parent() const { return parent_.Get(); }
  void Setm_parent(engine::RectTransform* t) { parent_ = t; }

  engine::Vector2 m_Max{9999, 9999};
  engine::Vector2 m_Min{-9999, -9999};
  engine::Ref<engine::Camera> m_camera;
  engine::Vector2 m_NowPos;
  engine::Vector2 m_Offset;
  bool m_Init = false;

 protected:
  // The pointer as a local point of the parent's rectangle.
  engine::Vector2 LocalPointer(const engine::PointerEventData& e) const;

 private:
  engine::Ref<engine::RectTransform> trans_;
  engine::Ref<engine::RectTransform> parent_;
};

using MyBeginDragEvent = engine::Event<engine::Vector2>;
using MyDragEvent = engine::Event<engine::PointerEventData&>;

class DragBtn : public engine::Behaviour,
                public engine::IInitializePotentialDragHandler,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler {
 public:
  // As DragBase's: the handle moves from the finger's first pixel.
  void OnInitializePotentialDrag(engine::PointerEventData& e) override { e.useDragThreshold = false; }
  void OnEnable() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  MyBeginDragEvent OnBeginDragEvent;
  MyDragEvent OnDragEvent;
  MyDragEvent onEndDrageEvent;
  engine::Ref<engine::RectTransform> m_RectTransform;
  engine::Ref<engine::RectTransform> m_Parent;
  engine::Ref<engine::Camera> m_Camera;
  engine::Vector2 m_NowPos;
};

using CallBackEvent = engine::Event<>;

struct EventTrigger {
  CallBackEvent m_CallBackEvent;

  void Invoke() { m_CallBackEvent.Invoke(); }
  // Fires the trigger when its holder has one.
  static void Fire(EventTrigger* trigger) {
    if (trigger) trigger->Invoke();
  }
};

QUORVAN_RECORD(EventTrigger, FIELD(m_CallBackEvent));
