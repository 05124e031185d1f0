#pragma once
// The notice page shown when the build's last chapter is done. So far it shows the notice's
// text; the typing, the links and the way back come with the notice page itself.
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

class Window_Notice : public WindowBase {
 public:
  // Opens the page with the language text of `DesID`; null (with the window manager's error)
  // when there is no page.
  static Window_Notice* OpenNoticePage(const std::string& DesID);
  void ShowNotice(const std::string& DesID);

  engine::Ref<engine::Text> m_NoticeText;
};
