#pragma once
// The notice page. Least form for the chapters: opening it with a notice text.
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

class Window_Notice : public WindowBase {
 public:
  // Opens the notice window and shows the notice text of that id.
  static Window_Notice* OpenNoticePage(const std::string& DesID);
  void ShowNotice(const std::string& DesID);

  engine::Ref<engine::Text> m_NoticeText;
};
