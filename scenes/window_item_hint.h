#pragma once
// The item hint panel of the main window: a bag item close up with its name, description
// and, once bought, its hint (opening and closing; buying comes later).
#include <memory>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "gamedata/config_bag_data.h"

class Window_ItemHint : public engine::Behaviour {
 public:
  // Shown for the item, hint covered (uncovered at once when already bought).
  void Open(std::shared_ptr<ItemInfo> info);
  void Close();
  void ShowHint();
  void ShowHintNow();
  void CheckLength();

  engine::Ref<engine::Image> m_ItemIcon;
  engine::Ref<engine::Text> m_ItemName;
  engine::Ref<engine::Text> m_ItemDescription;
  engine::Ref<engine::Text> m_ItemHint;
  engine::Ref<engine::Image> m_Cover;
  engine::Ref<engine::GameObject> m_Button;
  engine::Ref<engine::Text> m_BtnText;
  engine::Ref<engine::Text> m_GoldNumText;
  bool isOpen = false;
  std::shared_ptr<ItemInfo> m_info;
};
