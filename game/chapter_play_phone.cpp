// The phone's parts of a road: a chat thread read to its end, a dialogue tapped through, a
// clue's detail opened and closed, the tutorial's steps skipped.
#include "game/chapter_play.h"

#include "engine/ui/test_driver.h"
#include "game/chapter_play_parts.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "phone/clue_detail.h"
#include "phone/phone_chat_sub.h"
#include "phone/phone_chats.h"
#include "phone/phone_chats_window.h"
#include "phone/phone_clue_window.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "scenes/window_main.h"
#include "ui/guide.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

// Works by taps alone: the phone button, the first tab, the contact's Head, the thread, then
// `branch` once and Next until the thread is recorded as watched. True needs all three: the answer
// tapped, the record made and the phone closed again. A thread already recorded when the loop
// starts gives false, since no answer is tapped.
bool ChapterPlay::ReadThread(const std::string& contactAndThread, const std::string& branch) {
  const size_t slash = contactAndThread.find('/');
  // "li/1_002" gives contact li and thread 1_002. Without a slash npos + 1 wraps to 0, so both
  // become the whole text.
  const std::string contact = contactAndThread.substr(0, slash), wanted = contactAndThread.substr(slash + 1);
  Window_Main* main = Window_Main::GetWindow();
  Window_Phone* phone = Window_Phone::Instance();
  PhoneChatsWindow* page = PhoneChatsWindow::Instance();
  if (!main || !phone || !page) return false;
  Settle(1);
  // Only frames from here on: the road's handler would close the phone.
  if (!TapWhenShown(main->gameObject()->FindPath("PhoneBtn"), 5, false)) return false;
  Frames(1);
  if (!phone->IsOpen || !TapWhenShown(phone->gameObject()->FindPath("Screen/Tabs/Tab1"), 3, false)) return false;
  Frames(0.5);
  PhoneChats* row = nullptr;
  for (const auto& [id, chats] : page->m_BigChats)
    if (id == contact) row = chats.Get();
  if (!row || !TapWhenShown(row->gameObject()->FindPath("Head"), 3, false)) return false;
  Frames(0.5);
  PhoneChatSub* sub = nullptr;
  for (const auto& s : row->m_Subs)
    if (s && s->m_ChatID == wanted) sub = s.Get();
  if (!sub || !TapWhenShown(sub->gameObject(), 3, false)) return false;
  Frames(1);
  auto shown = [&](const std::string& part) {
    engine::GameObject* go = phone->gameObject()->FindPath("Screen/Chats/Panel/" + part);
    return go && go->activeInHierarchy() ? go : nullptr;
  };
  // Read only after the thread has been tapped, because the record tested below is keyed by the
  // page's current paragraph and not by `wanted`.
  const std::string thread = page->CurrentParagraph;
  say_("  the thread " + thread + " of " + contact);
  bool answered = false;
  engine::UiTestDriver finger(world_, frame_);
  // At most 40 rounds, so a thread that stops moving ends in false instead of a hang. Each round
  // waits the page's own interval and half a second more, to let the next message appear.
  for (int i = 0; i < 40 && !DataMgr::IsDo("WatchAllChat" + thread); ++i) {
    Frames(page->m_IntervalTime + 0.5);
    // The answer goes before Next. A failed tap leaves `answered` false, so the next round tries
    // it again.
    if (engine::GameObject* answer = shown(branch); answer && !answered) {
      Moment("the thread " + thread + "'s answers");
      say_("  answer " + branch);
      answered = finger.TapOn(answer);
      if (!answered) why_ = finger.lastFault();
    } else if (engine::GameObject* next = shown("Next")) {
      if (!finger.TapOn(next)) why_ = finger.lastFault();
    }
  }
  Frames(1);
  Moment("the thread " + thread + " read");
  if (engine::GameObject* back = shown("Back")) TapWhenShown(back, 2, false), Frames(0.5);
  TapWhenShown(phone->gameObject()->FindPath("Screen/Close"), 3, false);
  Frames(1);
  say_("  Sense " + std::to_string(GameDataManager::GetSumSense()) + ", Sensibility " +
       std::to_string(GameDataManager::GetSumSensibility()));
  return answered && DataMgr::IsDo("WatchAllChat" + thread) && !phone->IsOpen;
}

bool ChapterPlay::TapThroughDialogue(double seconds) {
  WindowManager* wm = WindowManager::Instance();
  WindowBase* chat = wm ? wm->FindWindow(WindowName::Window_Chat) : nullptr;
  engine::UiTestDriver finger(world_, frame_);
  // 20 seconds make 66 rounds, 0.3 seconds just one. With no dialogue open the loop is skipped and
  // the result is true.
  for (int i = 0; i < static_cast<int>(seconds / 0.3) && Window_Chat::isOpen; ++i) {
    if (chat && !finger.TapOn(chat->gameObject()->FindChild("ContentClick"))) why_ = finger.lastFault();
    Frames(0.3);
  }
  return !Window_Chat::isOpen;
}

bool ChapterPlay::ReadDetail(engine::GameObject* trigger) {
  PhoneClueWindow* board = PhoneClueWindow::Instance();
  if (!board || !TapWhenShown(trigger, 3, false)) return false;
  Frames(0.5);
  ClueDetail* detail = board->m_clueDetail.Get();
  if (!detail || !detail->IsShown()) return false;
  // This tap's result is not used: whether the panel is still shown at the end decides.
  TapWhenShown(detail->gameObject()->FindChild("Back"), 3, false);
  Frames(0.6);
  // The end dialogue, when one is due, starts as the panel closes.
  TapThroughDialogue(20);
  Frames(0.5);
  return !detail->IsShown();
}

bool ChapterPlay::SkipTutorial() {
  UIRoot* root = UIRoot::Instance();
  Guide* mask = root ? root->m_Guide.Get() : nullptr;
  if (!mask) return false;
  // Until the first mask shows, only the dialogue lines are tapped: the road's handler would tap
  // the mask's hole.
  for (int i = 0; i < 60 * 30 && !mask->gameObject()->activeInHierarchy(); ++i) {
    // A tap on each twentieth pass. It steps frames of its own, so 1800 passes can last longer
    // than 30 seconds.
    if (Window_Chat::isOpen && i % 20 == 19) TapThroughDialogue(0.3);
    frame_();
  }
  Frames(1);
  if (!TapWhenShown(mask->gameObject()->FindChild("SkipBtn"), 3, false)) return false;
  Frames(0.5);
  if (!TapWhenShown([this] { return world_.Find("Btn_Yes"); }, 3, false)) return false;
  Frames(0.5);
  return !mask->gameObject()->activeInHierarchy();
}
