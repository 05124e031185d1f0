/*
 * Answers a tap on a scene button: the keys and bag items are tested afresh each time, and the
 * result picks which chat and top text Answer gets.
 */
#include "scenes/button_check.h"

#include "gamedata/data_mgr.h"
#include "scenes/window_main.h"
#include "ui/ui_root.h"

bool ButtonCheck::IsSuccess() const {
  for (const auto& key : m_Precondition)
    if (!DataMgr::IsDo(key)) return false;
  // Without required items the window is not needed; with them, a missing window fails the test.
  if (m_ItemName.empty()) return true;
  Window_Main* bag = Bag();
  for (const auto& item : m_ItemName)
    if (!bag || !bag->HasItem(item)) return false;
  return true;
}

void ButtonCheck::Answer(const std::string& chatId, const std::string& topTipId) {
  auto showTip = [&topTipId] {
    if (topTipId.empty()) return;
    if (UIRoot* root = UIRoot::Instance()) root->ShowTopID(topTipId, true);
  };
  if (chatId.empty()) {
    showTip();
  } else if (DataMgr::IsDo("WatchChat" + chatId)) {
    // The chat was watched before: a saving button now gives only its top text, another plays the
    // chat again.
    if (m_IsSave) showTip();
    else StartChat(chatId, nullptr, false);
  } else {
    StartChat(chatId, nullptr, m_IsSave);
  }
}

void ButtonCheck::OnPointerClick(engine::PointerEventData&) {
  if (IsSuccess()) {
    Answer(m_FirstChatId, m_NextTopTipId);
    // Does not wait for the chat.
    MyEvent.Invoke();
  } else {
    Answer(m_FalseChatId, m_FalseTopTipId);
  }
}

QUORVAN_COMPONENT(ButtonCheck, GameBase, FIELD(m_FirstChatId), FIELD(m_NextTopTipId), FIELD(m_FalseChatId),
                  FIELD(m_FalseTopTipId), FIELD(m_IsSave), FIELD(m_Precondition), FIELD(m_ItemName), FIELD(MyEvent));
