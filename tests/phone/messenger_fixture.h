#pragma once
// Chapter 1 open with its phone, the messenger's page, threads of the tests' own, and taps on
// the chat page by pointer.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "phone/chat_bubble.h"
#include "phone/phone_chat_sub.h"
#include "phone/phone_chats.h"
#include "phone/phone_chats_window.h"
#include "tests/phone/phone_fixture.h"

namespace phone_testing {

class MessengerFixture : public PhoneFixture {
 protected:
  void SetUp() override {
    PhoneFixture::SetUp();
    ASSERT_NE(page(), nullptr);
    ASSERT_EQ(phone()->m_PhoneOwner, "detective");
    AddLine("T_det2", "detective", "", "侦探二");
    AddLine("T_pic", "li", "", "chat_photo1");
  }

  // A thread or paragraph of the tests' own, filed under `contact`.
  static void AddThread(const std::string& id, std::vector<std::string> lines, const std::string& contact,
                        std::vector<std::string> next = {}, std::vector<std::string> factors = {}, int con = 0) {
    AddParagraph(id, std::move(lines));
    Config_ChatDataInfo* row = GameDataManager::GetChatData(id);
    row->AttenID = contact;
    row->NextID = std::move(next);
    row->InfluenceFactor = std::move(factors);
    row->Con = con;
  }

  PhoneChatsWindow* page() { return PhoneChatsWindow::Instance(); }
  void Deliver(const std::string& id) { bag()->GetPhoneChat(id, true, "", false); }
  PhoneChats* Row(const std::string& contact) {
    for (const auto& [id, row] : page()->m_BigChats)
      if (id == contact) return row.Get();
    return nullptr;
  }
  void OpenChatsTab() {
    if (!phone()->IsOpen) OpenPhone();
    TapOn(PhonePart("Screen/Tabs/Tab1"));
  }
  void TapRow(const std::string& contact) {
    PhoneChats* row = Row(contact);
    ASSERT_NE(row, nullptr) << contact;
    TapOn(row->gameObject()->transform()->Find("Head")->gameObject());
  }
  // Expands the contact's row and taps thread `index`; the panel slides in.
  void OpenThread(const std::string& contact, int index, double after = 0.6) {
    OpenChatsTab();
    TapRow(contact);
    PhoneChats* row = Row(contact);
    ASSERT_LT(index, static_cast<int>(row->m_Subs.size()));
    TapOn(row->m_Subs[index]->gameObject(), after);
  }
  engine::GameObject* Part(const std::string& path) { return PhonePart("Screen/Chats/" + path); }
  void TapNext() { TapOn(Part("Panel/Next")); }
  void TapBranch(int i) { TapOn(Part("Panel/Branch" + std::to_string(i))); }
  void TapBack() { TapOn(Part("Panel/Back")); }
  bool NextShown() { return Part("Panel/Next")->activeSelf(); }
  bool BranchesShown() { return Part("Panel/Branch0")->activeSelf() && Part("Panel/Branch1")->activeSelf(); }
  float ListHeight() { return page()->m_ChatsTrans->sizeDelta().y; }

  // The bubbles in the panel, in order (those being destroyed left out).
  std::vector<ChatBubble*> Bubbles() {
    std::vector<ChatBubble*> out;
    engine::RectTransform* c = page()->m_ChatBubbleContainer.Get();
    for (int i = 0; i < c->childCount(); ++i)
      if (auto* b = c->GetChild(i)->gameObject()->GetComponent<ChatBubble>()) out.push_back(b);
    return out;
  }
  // Their texts, a typing bubble as "…" and a picture as "[picture name]".
  std::vector<std::string> Said() {
    std::vector<std::string> out;
    for (ChatBubble* b : Bubbles()) {
      if (b->IsWaiting()) out.push_back("…");
      else if (b->m_Img->gameObject()->activeSelf()) out.push_back("[" + (b->m_Spr ? b->m_Spr->name() : "") + "]");
      else out.push_back(b->m_Text->text);
    }
    return out;
  }
  static std::string Text(const std::string& lineId) { return LanguageManager::GetChatText(lineId); }
  static std::vector<std::string> Texts(const std::vector<std::string>& ids) {
    std::vector<std::string> out;
    for (const auto& id : ids) out.push_back(Text(id));
    return out;
  }
  static int Position(const std::string& id) { return GameDataManager::GetArcPhoneChatsLastData(id); }
  // Long enough for one line of the other party: 0.3 s, the typing, and the pause after it.
  void RevealOne() { Advance(0.3 + page()->m_IntervalTime + 0.2); }
  bool UiBlocked() { return root().m_UITouchGo && root().m_UITouchGo->activeSelf(); }
};

}  // namespace phone_testing
