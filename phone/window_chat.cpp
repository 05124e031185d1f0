#include "phone/window_chat.h"

#include "foundation/log.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/data_mgr.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

bool Window_Chat::HasParagraph(const std::string& ParagraphId) {
  if (!m_ChatData) m_ChatData = Config_ChatData::Create();
  return m_ChatData && !ParagraphId.empty() && m_ChatData->GetChatDataInfo(ParagraphId) != nullptr;
}

Window_Chat* Window_Chat::StartChat(const std::string& ParagraphId, std::function<void()> FinishedCallBack,
                                    bool IsSave) {
  if (!HasParagraph(ParagraphId)) {
    Log::w("=====没有对话ID=====:" + ParagraphId);
    if (UIRoot* root = UIRoot::Instance()) root->ShowTop("没有对话_ID:" + ParagraphId);
    if (FinishedCallBack) FinishedCallBack();
    return nullptr;
  }
  WindowManager* wm = WindowManager::Instance();
  Window_Chat* window = wm ? wm->OpenWindow<Window_Chat>(WindowName::Window_Chat) : nullptr;
  if (!window) {
    if (FinishedCallBack) FinishedCallBack();
    return nullptr;
  }
  // One pending end callback: a later dialogue replaces an earlier one's.
  s_finished = std::move(FinishedCallBack);
  window->paragraph_ = ParagraphId;
  window->save_ = IsSave;
  isOpen = true;
  return window;
}

void Window_Chat::Init(WindowName Name) { WindowBase::Init(Name); }

void Window_Chat::Btn_Next() {
  if (WindowManager* wm = WindowManager::Instance()) wm->CloseWindow(WindowName::Window_Chat, false);
}

void Window_Chat::Close() {
  WindowBase::Close();
  if (!isOpen) return;
  isOpen = false;
  if (save_) DataMgr::SaveDo("WatchChat" + paragraph_);
  auto finished = std::move(s_finished);
  s_finished = nullptr;
  if (finished) finished();
}

QUORVAN_COMPONENT(Window_Chat, WindowBase, METHOD(Btn_Next));
