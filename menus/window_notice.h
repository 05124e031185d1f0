#pragma once
// The notice page after the build's last chapter: a typed notice, links to the game's store
// page, the developer page and the social page (addresses are settings of the build), and a
// way back to the title.
#include <string>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

class Window_Notice : public WindowBase {
 public:
  // Opens the notice window and types the notice text of that id.
  static Window_Notice* OpenNoticePage(const std::string& DesID);
  void ShowNotice(const std::string& DesID);

  void Btn_DZ();
  void Btn_weibo();
  void Btn_TapTap();
  // Behind a black cover: the window destroyed and, when a chapter is open, back to the title.
  void Btn_BackToStart();
  // Completes the typing at once.
  void Close() override;

  engine::Ref<engine::Text> m_NoticeText;
  float m_PerWordSpeed = 0.05f;
  engine::Ref<engine::Button> m_WeiboBtn;
  engine::Ref<engine::Button> m_TapTapBtn;

 private:
  static void OpenSetting(const char* name);
  engine::Tween typing_;
};
