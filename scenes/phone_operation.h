#pragma once
// Scene operations that deliver to the phone when they complete: clues, mails and messenger
// chats, and the street advert whose closing chat depends on a key.
#include <string>
#include <vector>

#include "scenes/operation_base.h"

class PhoneOperation : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  // The deliveries, then the base completion step. They wait for the item step's check, so
  // an operation whose items fail delivers nothing.
  void CompleteEnd(std::function<void()> callBack) override;

  std::vector<std::string> m_GetClues;
  std::vector<std::string> m_GetMail;
  std::vector<std::string> m_GetPhoneChat;
  // Played when clues are delivered; empty: "sound_165".
  std::string m_SoundName;
  // Played when the item test fails; empty: the button sound.
  std::string m_FailSoundName;
  // Played 1 s after each delivered chat.
  std::string m_RemindChatID;

 protected:
  // The tap with `beforePipeline` run just before the pipeline starts.
  void Tap(const std::function<void()>& beforePipeline);

 private:
  void Deliver();
};

// Ends with one chat before its flag key is done and another after.
class StreetAdPhoneOp : public PhoneOperation {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::string m_FlagOp;
  std::string m_UnCompleteChat;
  std::string m_CompleteChat;
};
