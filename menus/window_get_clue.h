#pragma once
// Developer clue list: every clue of the current chapter; a row's tap grants it.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "menus/window_get_bag_item.h"
#include "ui/window_base.h"

class Window_GetClue : public WindowBase {
 public:
  static Window_GetClue* OpenWindow();
  void Init(WindowName Name) override;
  void Open() override;
  void Btn_GetClue(const std::string& id);

  engine::Ref<DebugGetBagItem> m_Clue;
  engine::Ref<engine::RectTransform> m_Content;
  std::vector<engine::Ref<DebugGetBagItem>> listItems;
};
