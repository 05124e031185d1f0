#include "menus/window_notice.h"

#include "gamedata/language_manager.h"
#include "ui/window_manager.h"

Window_Notice* Window_Notice::OpenNoticePage(const std::string& DesID) {
  WindowManager* wm = WindowManager::Instance();
  Window_Notice* notice = wm ? wm->OpenWindow<Window_Notice>(WindowName::Window_Notice) : nullptr;
  if (notice) notice->ShowNotice(DesID);
  return notice;
}

void Window_Notice::ShowNotice(const std::string& DesID) {
  LanguageManager* lang = LanguageManager::Instance();
  if (engine::Text* text = m_NoticeText.Get()) text->SetText(lang ? lang->GetText(DesID) : DesID);
}

QUORVAN_COMPONENT(Window_Notice, WindowBase, FIELD(m_NoticeText));
