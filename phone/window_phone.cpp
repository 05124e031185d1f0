#include "phone/window_phone.h"

#include "engine/tween/shortcuts.h"
#include "gamedata/data_mgr.h"
#include "phone/phone_chats_window.h"
#include "phone/phone_clue_window.h"
#include "phone/phone_mail_window.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/operation_base.h"
#include "scenes/window_main.h"

void Window_Phone::Init(WindowName Name) {
  WindowBase::Init(Name);
  s_instance = this;
  IsOpen = false;
}

void Window_Phone::Open() {
  IsOpen = true;
  WindowBase::Open();
  CheckHasNew();
  // The survey page (clues) first.
  if (PhoneClueWindow* clues = m_PhoneClueWindow.Get()) clues->gameObject()->SetActive(true);
  if (PhoneMailWindow* mails = m_PhoneMailWindow.Get()) mails->gameObject()->SetActive(false);
  if (PhoneChatsWindow* chats = m_PhoneChatsWindow.Get()) chats->gameObject()->SetActive(false);
}

void Window_Phone::Close() {
  IsOpen = false;
  WindowBase::Close();
}

void Window_Phone::ShowMask() {
  engine::Image* mask = m_Mask.Get();
  if (!mask) return;
  mask->gameObject()->SetActive(true);
  mask->SetEnabled(true);
  engine::Tweens::Complete(engine::TweenTarget(mask), false);
  engine::DOColor(mask, engine::Color{0, 0, 0, 0.5f}, 0.25f);
}

bool Window_Phone::CheckHasNew() {
  bool any = false;
  if (PhoneClueWindow* clues = m_PhoneClueWindow.Get()) any = clues->CheckNew() || any;
  if (PhoneMailWindow* mails = m_PhoneMailWindow.Get()) any = mails->CheckNew() || any;
  if (PhoneChatsWindow* chats = m_PhoneChatsWindow.Get()) any = chats->CheckNew() || any;
  return any;
}

bool Window_Phone::CheckChatEnd() { return false; }

void Window_Phone::InitMissisonInfo(const std::string& _Owner, const std::string& _LimitChatID) {
  m_Owner = _Owner;
  m_LimitChatID = _LimitChatID;
  m_PhoneEndOps.clear();
  m_NoClosePhoneEndOps.clear();
  MissionManager* missions = MissionManager::Instance();
  if (MissionBase* now = missions ? missions->m_MissionNow.Get() : nullptr) {
    auto undone = [](const PhoneEndOp& pair) { return !pair.EndOp || pair.EndOp->m_Value() <= 0; };
    for (const auto& pair : now->m_PhoneEndOp)
      if (undone(pair)) m_PhoneEndOps.push_back(pair);
    for (const auto& pair : now->m_NoClosePhoneEndOp)
      if (undone(pair)) m_NoClosePhoneEndOps.push_back(pair);
  }
  if (PhoneChatsWindow* chats = m_PhoneChatsWindow.Get()) chats->Init(this);
  if (PhoneMailWindow* mails = m_PhoneMailWindow.Get()) mails->Init(this);
  if (PhoneClueWindow* clues = m_PhoneClueWindow.Get()) clues->Init(this);
  CheckChatEnd();
}

void Window_Phone::CloseClearPhoneNow() {
  IsOpen = false;
  m_Owner.clear();
  m_LimitChatID.clear();
  m_PhoneEndOps.clear();
  m_NoClosePhoneEndOps.clear();
  if (engine::Image* mask = m_Mask.Get()) mask->gameObject()->SetActive(false);
  if (PhoneChatsWindow* chats = m_PhoneChatsWindow.Get()) chats->ClearData();
  if (PhoneMailWindow* mails = m_PhoneMailWindow.Get()) mails->ClearData();
  if (PhoneClueWindow* clues = m_PhoneClueWindow.Get()) clues->ClearData();
  engine::Ref<Window_Phone> self(this);
  auto close = [self] {
    if (Window_Phone* phone = self.Get()) phone->Close();
  };
  if (Window_Main* bag = Window_Main::GetWindow()) bag->MoveOutPhone(close, true);
  else close();
}

bool Window_Phone::IsReSelect() { return DataMgr::GetBool("IsReSelect", false); }

void Window_Phone::SetIsReSelect(bool value) { DataMgr::SaveBool("IsReSelect", value); }

QUORVAN_COMPONENT(Window_Phone, WindowBase, FIELD(m_Mask), FIELD(m_PhoneClueWindow), FIELD(m_PhoneMailWindow),
                  FIELD(m_PhoneChatsWindow), METHOD(ShowMask));
