#pragma once
// A scene element that plays a paragraph and shows a top tip when tapped: the paragraph once
// while it is saved, the tip on every tap (recorded as "Watch" + tip id when asked).
#include <string>

#include "engine/ui/ui.h"
#include "ui/game_base.h"

class ComponentTipChat : public GameBase, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void ShowTopTip();

  std::string m_FirstChatId;
  bool m_IsSave = false;
  bool m_IsSaveTip = false;
  std::string m_NextTopTipId;
};
