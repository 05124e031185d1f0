#include "phone/phone_mail_window.h"

#include <algorithm>

#include "foundation/log.h"
#include "gamedata/game_data_manager.h"

void PhoneMailWindow::Init(Window_Phone* /*phone*/) {
  s_instance = this;
  m_MailList.clear();
  if (const auto* mails = GameDataManager::GetArcMailData())
    for (const auto& [id, state] : *mails) m_MailList.push_back(id);
}

void PhoneMailWindow::AddMail(const std::string& name) {
  if (std::find(m_MailList.begin(), m_MailList.end(), name) != m_MailList.end()) return;
  // A mail is a chat paragraph read as a letter.
  if (!GameDataManager::GetChatData(name)) {
    Log::w("PhoneMailWindow: 没有邮件对话 " + name);
    return;
  }
  m_MailList.push_back(name);
  GameDataManager::SaveMailData(name, 0);
}

bool PhoneMailWindow::CheckNew() const {
  for (const auto& id : m_MailList)
    if (GameDataManager::GetMailInfo(id) == 0) return true;
  return false;
}

void PhoneMailWindow::ClearData() { m_MailList.clear(); }

QUORVAN_COMPONENT(PhoneMailWindow, engine::Behaviour);
