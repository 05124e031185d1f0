/*
 * Switches one tab's marks on and off, skipping parts that are not set. The red dot's own active
 * flag is the stored state, which RedLightOn reads back.
 */
#include "phone/phone_bottom_btn.h"

#include "phone/window_phone.h"

// m_Phone is not among the registered fields, so it is set from code here.
void PhoneBottomBtn::Init(Window_Phone* phone) { m_Phone = phone; }

void PhoneBottomBtn::Select() {
  if (m_Select) m_Select->SetActive(true);
  if (m_Border) m_Border->SetActive(true);
}

void PhoneBottomBtn::UnSelect() {
  if (m_Select) m_Select->SetActive(false);
  if (m_Border) m_Border->SetActive(false);
}

void PhoneBottomBtn::SetRedLight(bool lit) {
  if (m_RedLight) m_RedLight->gameObject()->SetActive(lit);
}

bool PhoneBottomBtn::RedLightOn() const { return m_RedLight && m_RedLight->gameObject()->activeSelf(); }

QUORVAN_COMPONENT(PhoneBottomBtn, engine::Behaviour, FIELD(m_Select), FIELD(m_Border), FIELD(m_RedLight));
