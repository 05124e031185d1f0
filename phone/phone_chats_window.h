#pragma once
// The messenger page of the phone: chat threads filed under their contacts.
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"

class Window_Phone;

class PhoneChatsWindow : public engine::Behaviour {
 public:
  static PhoneChatsWindow* Instance() { return s_instance.Get(); }
  // Becomes the instance and rebuilds the threads from the chapter's phone-chat archive.
  void Init(Window_Phone* phone);
  // Files the thread under its contact (once); with isSave, only when newly filed, the
  // archive records it with its reading position.
  void AddChatItem(const std::string& ParagraphID, bool isSave);
  // Whether a contact's last thread is unfinished.
  bool CheckNew() const;
  void ClearData();
  // Until the messenger plays its threads, no thread counts as unfinished, so the phone's
  // reminder never starts and its end operations run on closing.
  bool isExistUncompleteChat() const { return false; }
  // The contact rows and the chat panel come with the messenger.
  void Refre() {}
  void CloseChatPanel() {}
  void CloseChatPanelNow() {}

  // Contact id -> thread ids, in delivery order.
  std::vector<std::pair<std::string, std::vector<std::string>>> m_ChattingRecords;

  static void ResetForTests() { s_instance = nullptr; }

 private:
  static inline engine::Ref<PhoneChatsWindow> s_instance;
};
