#pragma once
// Small interface components of the templates: a bobbing cursor, tap-to-show texts, the old-film
// starter and the completion check record held by panel pop-ups.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/media/animation_curve.h"
#include "engine/media/animation_curve_codec.h"
#include "engine/media/material.h"
#include "engine/templates/references.h"
#include "engine/ui/ui.h"

enum class CursorDirection { Down = 0, Up = 1, Left = 2, Right = 3 };

QUORVAN_ENUM_NAMES(CursorDirection, {CursorDirection::Down, "Down"}, {CursorDirection::Up, "Up"},
                   {CursorDirection::Left, "Left"}, {CursorDirection::Right, "Right"});

class ComponentCursorMove : public engine::Behaviour {
 public:
  CursorDirection m_Direction = CursorDirection::Down;
  engine::Ref<engine::RectTransform> m_Trans;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class ComponentFloatingText : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  std::string m_TextId;
  void OnPointerClick(engine::PointerEventData& e) override;
};

class ComponentMidText : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  std::string m_MidTextID;
  void OnPointerClick(engine::PointerEventData& e) override;
};

class LPV : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> m_mat;
  engine::AnimationCurve m_Curve;
  void OnEnable() override;
};

// Whether listed operations, locks and done flags are all done. The operations and locks are
// the scene components that carry them.
struct CompleteClickTip {
  std::string m_TipID;
  std::vector<engine::Ref<engine::Component>> m_Operation;
  std::vector<engine::Ref<engine::Component>> m_LockBase;
  std::vector<std::string> m_OperationName;

  bool IsComplete(bool isShow) const;
};

QUORVAN_RECORD(CompleteClickTip, FIELD(m_TipID), FIELD(m_Operation), FIELD(m_LockBase), FIELD(m_OperationName));
