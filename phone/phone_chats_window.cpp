#include "phone/phone_chats_window.h"

#include <algorithm>

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"

void PhoneChatsWindow::Init(Window_Phone* /*phone*/) {
  s_instance = this;
  m_ChattingRecords.clear();
  if (const auto* chats = GameDataManager::GetArcPhoneChatsData())
    for (const auto& [contact, threads] : *chats) m_ChattingRecords.emplace_back(contact, threads);
}

void PhoneChatsWindow::AddChatItem(const std::string& ParagraphID, bool isSave) {
  const Config_ChatDataInfo* row = GameDataManager::GetChatData(ParagraphID);
  if (!row) {
    Log::w("PhoneChatsWindow: 没有对话 " + ParagraphID);
    return;
  }
  auto contact = std::find_if(m_ChattingRecords.begin(), m_ChattingRecords.end(),
                              [&](const auto& e) { return e.first == row->AttenID; });
  if (contact == m_ChattingRecords.end()) {
    Log::i("加入的人是谁" + row->AttenID);
    m_ChattingRecords.emplace_back(row->AttenID, std::vector<std::string>{ParagraphID});
  } else if (std::find(contact->second.begin(), contact->second.end(), ParagraphID) == contact->second.end()) {
    contact->second.push_back(ParagraphID);
  } else {
    return;  // already filed
  }
  if (isSave) {
    GameDataManager::SavePhoneChatData(row->AttenID, ParagraphID);
    GameDataManager::SavePhoneParagraphData(ParagraphID, row->Con, true);
  }
}

bool PhoneChatsWindow::CheckNew() const {
  for (const auto& [contact, threads] : m_ChattingRecords)
    if (!threads.empty() && !DataMgr::IsDo("WatchAllChat" + threads.back())) return true;
  return false;
}

void PhoneChatsWindow::ClearData() { m_ChattingRecords.clear(); }

QUORVAN_COMPONENT(PhoneChatsWindow, engine::Behaviour);
