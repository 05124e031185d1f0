/*
 * Passes a tap on to Window_Chat with this element's paragraph and save flag, keeping no state.
 */
#include "phone/component_charge_chat.h"

#include "phone/window_chat.h"

void ComponentChargeChat::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  Window_Chat::ChargeStartChat(m_ParagraphId, m_IsSave);
}

QUORVAN_COMPONENT(ComponentChargeChat, engine::Behaviour, FIELD(m_ParagraphId), FIELD(m_IsSave));
