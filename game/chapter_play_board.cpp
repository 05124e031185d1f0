// The reasoning board of the phone solved as a person does: each inference's clues chosen in turn,
// then the result.
#include "game/chapter_play.h"

#include <vector>

#include "game/chapter_play_parts.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/data_mgr.h"
#include "phone/clue_detail.h"
#include "phone/detail_window.h"
#include "phone/phone_chats_window.h"
#include "phone/phone_clue.h"
#include "phone/phone_clue_window.h"
#include "phone/window_phone.h"
#include "scenes/window_main.h"

bool ChapterPlay::ReasonBoard() {
  Window_Main* main = Window_Main::GetWindow();
  Window_Phone* phone = Window_Phone::Instance();
  PhoneClueWindow* board = PhoneClueWindow::Instance();
  if (!main || !phone || !board) return false;
  WaitFor([&] { return !WindowOpen(static_cast<int>(WindowName::Window_CW)); }, 3);
  Settle(1);
  // Only frames and the board's own taps from here on: the road's handler would close the phone.
  auto tap = [&](engine::GameObject* go) { return TapWhenShown(go, 3, false); };
  auto part = [&](const std::string& path) { return phone->gameObject()->FindPath(path); };
  if (!tap(main->gameObject()->FindPath("PhoneBtn"))) return false;
  Frames(1);
  if (!phone->IsOpen || !tap(part("Screen/Tabs/Tab0"))) return false;
  Frames(0.5);
  auto cardOf = [](const std::vector<engine::Ref<PhoneClue>>& cards, const std::string& id) -> PhoneClue* {
    for (const auto& c : cards)
      if (c && c->Id() == id) return c.Get();
    return nullptr;
  };
  // The reveal popup of a find, closed by its button; the find is committed then.
  auto closeReveal = [&](const std::string& key) {
    DetailWindow* reveal = DetailWindow::Instance();
    if (!reveal || !reveal->gameObject()->activeSelf()) return false;
    tap(part("Detail/Frame/CloseBtn2"));
    Frames(0.6);
    // An end operation of the chapter may play its paragraph over the board now.
    TapThroughDialogue(20);
    return DataMgr::IsDo(key);
  };
  // The cards an inference is reasoned from are those its row names.
  auto select = [&](const std::vector<engine::Ref<PhoneClue>>& cards, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
      PhoneClue* card = cardOf(cards, id);
      if (!card || !tap(card->gameObject()->FindChild("Icon"))) {
        say_("  no card " + id + " to tap on the board" + (why_.empty() ? "" : ": " + why_));
        return false;
      }
      Frames(0.4);
    }
    return true;
  };
  if (!tap(part("Screen/Clues/ClueTab"))) return false;
  Frames(0.5);
  Moment("the clue board");
  for (const auto& card : std::vector<engine::Ref<PhoneClue>>(board->m_ClueList))
    if (card && !ReadDetail(card->gameObject()->FindChild("Detail"))) return false;
  for (InferenceInfo* inference : board->m_InferenceCheckList) {
    if (!inference || DataMgr::IsDo("Get_" + inference->ID)) continue;
    if (!select(board->m_ClueList, inference->Compound)) return false;
    Moment("the clues chosen for " + inference->ID);
    tap(part("Screen/Clues/CluePage/Reason"));
    Frames(0.6);
    Moment("the inference " + inference->ID + " revealed");
    if (!closeReveal("Get_" + inference->ID)) {
      say_("  the inference " + inference->ID + " was not reasoned");
      return false;
    }
    say_("  reasoned the inference " + inference->ID);
  }
  tap(part("Screen/Clues/CluePage/Back"));
  Frames(0.6);
  if (!tap(part("Screen/Clues/InferenceTab"))) return false;
  Frames(0.5);
  Moment("the inferences");
  for (const auto& card : std::vector<engine::Ref<PhoneClue>>(board->m_InferenceList))
    if (card && !ReadDetail(card->gameObject()->FindChild("Detail"))) return false;
  ResultInfo* result = board->m_ResultCheck;
  if (!result) return false;
  if (!DataMgr::IsDo("Get_" + result->ID)) {
    if (!select(board->m_InferenceList, result->Compound)) return false;
    tap(part("Screen/Clues/InferencePage/Reason"));
    Frames(0.6);
    Moment("the truth revealed");
    if (!closeReveal("Get_" + result->ID)) {
      say_("  the result " + result->ID + " was not reasoned");
      return false;
    }
    say_("  reasoned the result " + result->ID);
  }
  tap(part("Screen/Clues/InferencePage/Back"));
  Frames(0.6);
  if (!ReadDetail(part("Screen/Clues/ResultBtn"))) return false;
  tap(part("Screen/Close"));
  Frames(1);
  // Closing the phone may play the end operations' paragraphs.
  TapThroughDialogue(20);
  return !phone->IsOpen;
}
