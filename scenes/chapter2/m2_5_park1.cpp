#include "scenes/chapter2/m2_5_park1.h"

#include "gamedata/data_mgr.h"
#include "scenes/chapter2/m2_keys.h"

namespace {
using m2::Seen;
}  // namespace

void M2_5_Park1::Open() {
  MPanelBase::Open();
  CatLeave();
  LampstandEventCheck();
}

void M2_5_Park1::ChatEnd() {
  m2::FirstVisitThread(*this, m_PhoneChatID, m_RemindID);
  MPanelBase::ChatEnd();
}

void M2_5_Park1::CatLeave() {
  if (DataMgr::IsDo(m_CatEvent))
    if (engine::GameObject* cat = m_Cat.Get()) cat->SetActive(false);
}

void M2_5_Park1::LampstandEventCheck() {
  if (DataMgr::IsDo(m_Lampstandard2Pre)) LampstandEventCheck2();
  else if (DataMgr::IsDo(m_LampstandardPre)) LampstandEventCheck1();
}

void M2_5_Park1::LampstandEventCheck1() {
  if (m_LampstandardChatID.empty() || Seen(m_LampstandardChatID)) return;
  StartChat(m_LampstandardChatID, nullptr, true);
}

void M2_5_Park1::LampstandEventCheck2() {
  if (m_Lampstandard2ChatID.empty() || Seen(m_Lampstandard2ChatID)) return;
  StartChat(m_Lampstandard2ChatID, nullptr, true);
  // The first lamp paragraph never plays after the second.
  if (!m_LampstandardChatID.empty()) DataMgr::SaveDo("WatchChat" + m_LampstandardChatID);
}

QUORVAN_COMPONENT(M2_5_Park1, MPanelBase, FIELD(m_CatEvent), FIELD(m_Cat), FIELD(m_LampstandardPre),
                  FIELD(m_LampstandardChatID), FIELD(m_Lampstandard2Pre), FIELD(m_Lampstandard2ChatID),
                  FIELD(m_PhoneChatID), FIELD(m_RemindID), METHOD(LampstandEventCheck), METHOD(LampstandEventCheck1),
                  METHOD(LampstandEventCheck2), METHOD(CatLeave));
