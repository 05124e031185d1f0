/*
 * Delivers clues, mails and phone chats as part of an operation's completion. Tap tests the item
 * and starts the pipeline, and the deliveries wait until CompleteEnd. The street advert reuses Tap
 * and only adds a step that picks its closing chat.
 */
#include "scenes/phone_operation.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"

void PhoneOperation::Tap(const std::function<void()>& beforePipeline) {
  if (DoneLogged()) return;
  if (IsItemSelect(true)) {
    if (beforePipeline) beforePipeline();
    CompleteTween([] {});
    return;
  }
  if (SoundManager* sound = SoundManager::Instance()) {
    if (m_FailSoundName.empty()) sound->PlayEffect(SoundName::button);
    else sound->PlayEffect(m_FailSoundName);
  }
}

void PhoneOperation::OnPointerClick(engine::PointerEventData&) { Tap(nullptr); }

void PhoneOperation::CompleteEnd(std::function<void()> callBack) {
  // Deliveries come before the base step, which receives the callback, so they have been handed to
  // the bag by then.
  if (CanGetDeleteItem()) Deliver();
  OperationBase::CompleteEnd(std::move(callBack));
}

void PhoneOperation::Deliver() {
  Window_Main* bag = Bag();
  if (!bag) return;
  // Only clues bring this sound; a delivery of mails or chats alone plays none here.
  if (!m_GetClues.empty())
    if (SoundManager* sound = SoundManager::Instance())
      sound->PlayEffect(m_SoundName.empty() ? "sound_165" : m_SoundName);
  for (const auto& id : m_GetClues) bag->GetPhoneClue(id, true, true);
  for (const auto& id : m_GetMail) bag->GetMail(id);
  for (const auto& id : m_GetPhoneChat) bag->GetPhoneChat(id, true, m_RemindChatID, true);
}

void StreetAdPhoneOp::OnPointerClick(engine::PointerEventData&) {
  // The flag is read when the tap passes the item test, so a key written later in the pipeline
  // does not change the chat. Tap calls this before it returns, which is why a plain `this` is
  // enough.
  Tap([this] { m_EndChat = DataMgr::IsDo(m_FlagOp) ? m_CompleteChat : m_UnCompleteChat; });
}

QUORVAN_COMPONENT(PhoneOperation, OperationBase, FIELD(m_GetClues), FIELD(m_GetMail), FIELD(m_GetPhoneChat),
                  FIELD(m_SoundName), FIELD(m_FailSoundName), FIELD(m_RemindChatID));
QUORVAN_COMPONENT(StreetAdPhoneOp, PhoneOperation, FIELD(m_FlagOp), FIELD(m_UnCompleteChat), FIELD(m_CompleteChat));
