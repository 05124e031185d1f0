// The folders below call upward only through links; each owner sets its own. A link left unset
// takes its harmless fallback silently, so a part whose links went missing would quietly stop
// working: these tests see that every part of the game sets its links.
#include <gtest/gtest.h>

#include <utility>

#include "foundation/service_links.h"
#include "gamedata/game_data_manager.h"
#include "phone/phone_setting.h"
#include "platform/analytics/game_analysis.h"
#include "scenes/scene_links.h"
#include "ui/ui_links.h"

namespace {

// Looks at the links at the two moments they are set. The first test installs nothing itself and
// only reads the static links, so it passes only if they were already set before it ran. The
// second takes UiLinks from empty to installed and back to empty, checking which links the install
// step fills and which it leaves alone. The links are static state shared by the whole test
// program, so the second test clears them before it looks and again when it is done.
TEST(GameLinksTest, TheGamesPartsSetTheirCallsWhenTheProgramStarts) {
  using G = UiLinks::Game;
  // Each link is compared while the array is built, so links of different types all become a plain
  // bool beside the name to print. Most rows ask only that something is set; the OnSaveData row
  // also asks for one exact function, so another target there fails as well. A new link is not
  // watched until it has a row here.
  const std::pair<const char*, bool> calls[] = {
      {"UiLinks::Game::StartChat", G::StartChat != nullptr},
      {"UiLinks::Game::MainWindow", G::MainWindow != nullptr},
      {"UiLinks::Game::BagDeleteItem", G::BagDeleteItem != nullptr},
      {"UiLinks::Game::BagClosePop", G::BagClosePop != nullptr},
      {"UiLinks::Game::MissionNow", G::MissionNow != nullptr},
      {"UiLinks::Game::ChapterPanelByName", G::ChapterPanelByName != nullptr},
      {"UiLinks::Game::ChapterOpenPanelNoAnim", G::ChapterOpenPanelNoAnim != nullptr},
      {"UiLinks::Game::CurrentPanel", G::CurrentPanel != nullptr},
      {"UiLinks::Game::RegisteredPanel", G::RegisteredPanel != nullptr},
      {"UiLinks::Game::FirstPanel", G::FirstPanel != nullptr},
      {"UiLinks::Game::MainPanel", G::MainPanel != nullptr},
      {"UiLinks::Game::ChapterAsset", G::ChapterAsset != nullptr},
      {"UiLinks::Game::OperationKey", G::OperationKey != nullptr},
      {"UiLinks::Game::LockKey", G::LockKey != nullptr},
      {"SceneLinks::PhoneInitMission", SceneLinks::PhoneInitMission != nullptr},
      {"SceneLinks::PhoneCloseClearNow", SceneLinks::PhoneCloseClearNow != nullptr},
      {"SceneLinks::PhoneSetReSelect", SceneLinks::PhoneSetReSelect != nullptr},
      {"SceneLinks::CloseTitle", SceneLinks::CloseTitle != nullptr},
      {"SceneLinks::ShowStartTransitions", SceneLinks::ShowStartTransitions != nullptr},
      {"SceneLinks::ShowEndTransitions", SceneLinks::ShowEndTransitions != nullptr},
      {"SceneLinks::AskReplay", SceneLinks::AskReplay != nullptr},
      {"SceneLinks::OpenNoticePage", SceneLinks::OpenNoticePage != nullptr},
      {"SceneLinks::AskSkipGuide", SceneLinks::AskSkipGuide != nullptr},
      {"SceneLinks::ChatIsOpen", SceneLinks::ChatIsOpen != nullptr},
      {"SceneLinks::PhoneIsOpen", SceneLinks::PhoneIsOpen != nullptr},
      {"SceneLinks::TipsIsOpen", SceneLinks::TipsIsOpen != nullptr},
      {"SceneLinks::MainPhoneAddMail", SceneLinks::MainPhoneAddMail != nullptr},
      {"SceneLinks::PhoneCheckHasNew", SceneLinks::PhoneCheckHasNew != nullptr},
      {"SceneLinks::PhoneShowMask", SceneLinks::PhoneShowMask != nullptr},
      {"SceneLinks::PhoneCheckChatEnd", SceneLinks::PhoneCheckChatEnd != nullptr},
      {"SceneLinks::PhoneAddClue", SceneLinks::PhoneAddClue != nullptr},
      {"SceneLinks::PhoneAddMail", SceneLinks::PhoneAddMail != nullptr},
      {"SceneLinks::PhoneAddChat", SceneLinks::PhoneAddChat != nullptr},
      {"SceneLinks::ListenLanguageChange", SceneLinks::ListenLanguageChange != nullptr},
      {"SceneLinks::OpenTips", SceneLinks::OpenTips != nullptr},
      {"SceneLinks::ShowClueTip", SceneLinks::ShowClueTip != nullptr},
      {"SceneLinks::AskBuyTip", SceneLinks::AskBuyTip != nullptr},
      {"SceneLinks::AskAdvertGold", SceneLinks::AskAdvertGold != nullptr},
      {"PhoneSetting::AskBackToStart", PhoneSetting::AskBackToStart != nullptr},
      {"GameDataManager::OnSaveData", GameDataManager::OnSaveData == &GameAnalysis::SaveData},
      {"ServiceLinks::NTPServerTime", ServiceLinks::NTPServerTime != nullptr},
      {"ServiceLinks::IsGetServerTime", ServiceLinks::IsGetServerTime != nullptr},
      {"ServiceLinks::UTC_Offset", ServiceLinks::UTC_Offset != nullptr},
      {"ServiceLinks::ChannelName", ServiceLinks::ChannelName != nullptr},
      {"ServiceLinks::SetAlertCallBack", ServiceLinks::SetAlertCallBack != nullptr},
  };
  // EXPECT rather than ASSERT lets the loop go on, so one run names all the links that are not
  // set.
  for (const auto& [name, set] : calls) EXPECT_TRUE(set) << name << " is not set";
}

// One link is checked for each owner that Install is expected to call, and the text after the
// check names that owner when it fails.
TEST(GameLinksTest, TheInterfaceRootsStartSetsTheOwnersLinks) {
  // Clears what an earlier test may have installed; otherwise the checks below could pass on old
  // links even if Install did nothing.
  UiLinks::Reset();
  // Proves that the start is empty. It stops the test on failure, since the checks after Install
  // would then mean nothing.
  ASSERT_FALSE(UiLinks::StartChat);
  UiLinks::Install();
  EXPECT_TRUE(UiLinks::StartChat) << "the dialogue's";
  EXPECT_TRUE(UiLinks::AskSkipAnim) << "the common dialog's";
  EXPECT_TRUE(UiLinks::OperationValue) << "the scene operations'";
  EXPECT_TRUE(UiLinks::TapOperationItem) << "the operation items'";
  EXPECT_TRUE(UiLinks::LockSolved) << "the locks'";
  // Unowned by any part: the texts, flags and sound stay the tests' to replace.
  EXPECT_FALSE(UiLinks::GetText);
  // If Install set this link or the one above, it would overwrite a replacement that a test had
  // put there before.
  EXPECT_FALSE(UiLinks::PlayEffect);
  // Leaves the links empty again, so the installed ones do not reach the tests that run after this
  // one.
  UiLinks::Reset();
}

}  // namespace
