#pragma once
// A scene element that plays a paragraph when tapped, once while it is saved as watched
// (every tap when it is not saved).
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"

class ComponentChargeChat : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  virtual void OnPointerClick(engine::PointerEventData& eventData) override;

  std::string m_ParagraphId;
  bool m_IsSave = true;
};
