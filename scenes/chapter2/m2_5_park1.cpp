/*
 * Plays one of two lamp-stand paragraphs, each skipped when its id is empty or its WatchChat key
 * is done.
 */
#include "scenes/chapter2/m2_5_park1.h"

void M2_5_Park1::LampstandEventCheck() {
  // The later condition is tested first: with both keys done the first paragraph is not
  // considered, even after the second was seen.
  if (IsDo(m_Lampstandard2Pre)) LampstandEventCheck2();
  else if (IsDo(m_LampstandardPre)) LampstandEventCheck1();
}

void M2_5_Park1::LampstandEventCheck1() {
  if (m_LampstandardChatID.empty() || IsDo("WatchChat" + m_LampstandardChatID)) return;
  StartChat(m_LampstandardChatID, nullptr, true);
}

void M2_5_Park1::LampstandEventCheck2() {
  if (m_Lampstandard2ChatID.empty() || IsDo("WatchChat" + m_Lampstandard2ChatID)) return;
  StartChat(m_Lampstandard2ChatID, nullptr, true);
  if (!m_LampstandardChatID.empty()) SaveDo("WatchChat" + m_LampstandardChatID);
}

QUORVAN_COMPONENT(M2_5_Park1, MPanelBase, FIELD(m_LampstandardPre), FIELD(m_LampstandardChatID),
                  FIELD(m_Lampstandard2Pre), FIELD(m_Lampstandard2ChatID), METHOD(LampstandEventCheck));
