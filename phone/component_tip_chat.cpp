/*
 * Turns a tap into a paragraph, a top tip or both. With a saved paragraph and a tip, the first tap
 * gives both and later taps the tip alone.
 */
#include "phone/component_tip_chat.h"

#include "ui/ui_root.h"

void ComponentTipChat::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  if (m_FirstChatId.empty() || (m_IsSave && IsDo("WatchChat" + m_FirstChatId))) {
    ShowTopTip();
    return;
  }
  // No callback is passed: the tip below follows at once, without waiting for the paragraph to
  // end.
  StartChat(m_FirstChatId, nullptr, m_IsSave);
  if (m_IsSave && m_NextTopTipId.empty()) {
    // Nothing more to say here: the element stops taking taps.
    if (auto* image = GetComponent<engine::Image>()) image->raycastTarget = false;
    return;
  }
  ShowTopTip();
}

void ComponentTipChat::ShowTopTip() {
  if (m_NextTopTipId.empty()) return;
  if (UIRoot* root = UIRoot::Instance()) root->ShowTopID(m_NextTopTipId, true);
  const std::string key = "Watch" + m_NextTopTipId;
  // Recorded once; later taps find the key set.
  if (m_IsSaveTip && !IsDo(key)) SaveDo(key);
}

QUORVAN_COMPONENT(ComponentTipChat, GameBase, FIELD(m_FirstChatId), FIELD(m_IsSave), FIELD(m_IsSaveTip),
                  FIELD(m_NextTopTipId), METHOD(ShowTopTip));
