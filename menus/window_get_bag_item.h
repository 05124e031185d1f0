#pragma once
// Developer item list: every bag item of the current chapter; a row's tap puts it in the bag.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

// A row of the developer lists; the item list's rows pass the name, the clue list's the id.
class DebugGetBagItem : public engine::Behaviour {
 public:
  void Btn_OnClick();
  void Btn_Onclick2();

  std::string m_ItemName;
  std::string m_ItemID;
  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::Text> m_Text;
  std::function<void(const std::string&)> OnClickAction;
};

class Window_GetBagItem : public WindowBase {
 public:
  static Window_GetBagItem* OpenWindow();
  void Init(WindowName Name) override;
  void Open() override;
  void Btn_GetItem(const std::string& name);

  engine::Ref<DebugGetBagItem> m_item;
  engine::Ref<engine::RectTransform> m_Content;
  std::vector<std::string> options;
  std::vector<engine::Ref<DebugGetBagItem>> listItems;
};

// The next reusable row (shown again) or a new copy of the template under the content.
DebugGetBagItem* NextDebugRow(std::vector<engine::Ref<DebugGetBagItem>>& rows, size_t& used, DebugGetBagItem* proto,
                              engine::RectTransform* content);
