#include "phone/window_phone.h"

#include "gamedata/data_mgr.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/operation_base.h"

void Window_Phone::Init(WindowName Name) {
  WindowBase::Init(Name);
  Instance = this;
  IsOpen = false;
}

void Window_Phone::Open() {
  IsOpen = true;
  WindowBase::Open();
  CheckHasNew();
}

void Window_Phone::Close() {
  IsOpen = false;
  WindowBase::Close();
}

void Window_Phone::InitMissisonInfo(const std::string& _Owner, const std::string& _LimitChatID) {
  m_Owner = _Owner;
  m_LimitChatID = _LimitChatID;
  m_PhoneEndOps.clear();
  m_NoClosePhoneEndOps.clear();
  MissionManager* missions = MissionManager::Instance();
  MissionBase* now = missions ? missions->m_MissionNow.Get() : nullptr;
  if (!now) return;
  auto undone = [](const PhoneEndOp& pair) { return !pair.EndOp || pair.EndOp->m_Value() <= 0; };
  for (const auto& pair : now->m_PhoneEndOp)
    if (undone(pair)) m_PhoneEndOps.push_back(pair);
  for (const auto& pair : now->m_NoClosePhoneEndOp)
    if (undone(pair)) m_NoClosePhoneEndOps.push_back(pair);
}

void Window_Phone::CloseClearPhoneNow() {
  Close();
  m_Owner.clear();
  m_LimitChatID.clear();
  m_PhoneEndOps.clear();
  m_NoClosePhoneEndOps.clear();
}

bool Window_Phone::CheckHasNew() { return false; }

bool Window_Phone::IsReSelect() { return DataMgr::GetBool("IsReSelect", false); }
void Window_Phone::SetIsReSelect(bool value) { DataMgr::SaveBool("IsReSelect", value); }

QUORVAN_COMPONENT(Window_Phone, WindowBase);
