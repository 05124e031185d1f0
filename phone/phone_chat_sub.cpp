/*
 * Shows or hides one button's mark; without a m_MarkIcon both calls do nothing.
 */
#include "phone/phone_chat_sub.h"

void PhoneChatSub::Selecte() {
  if (m_MarkIcon) m_MarkIcon->SetActive(true);
}

void PhoneChatSub::UnSelect() {
  if (m_MarkIcon) m_MarkIcon->SetActive(false);
}

QUORVAN_COMPONENT(PhoneChatSub, engine::Behaviour, FIELD(m_ChatID), FIELD(m_MarkIcon), METHOD(Selecte),
                  METHOD(UnSelect));
