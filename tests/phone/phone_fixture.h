/*
 * Starts the game into a chapter and works the phone through real pointer taps. SetUp builds on
 * ChatFixture and steps the world until the mission exists, so a test body begins with a live
 * chapter. Helpers find phone parts by transform path and tap them, and each tap is followed by
 * simulated time, so state is read after the tweens have moved on. Window accessors ask the
 * singletons at each call and keep no pointer.
 */
#pragma once
// The started game with chapter 1 open (resumed in its study), the main window and its phone,
// and taps on the phone by pointer.
#include <string>

#include "engine/ui/test_driver.h"
#include "gamedata/config_inference_data.h"
#include "menus/window_start.h"
#include "phone/clue_detail.h"
#include "phone/detail_window.h"
#include "phone/phone_bottom_btn.h"
#include "phone/phone_clue.h"
#include "phone/phone_clue_window.h"
#include "phone/phone_mail.h"
#include "phone/phone_mail_window.h"
#include "phone/phone_setting.h"
#include "phone/select_clue_item.h"
#include "phone/window_phone.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "tests/phone/chat_fixture.h"

namespace phone_testing {

class PhoneFixture : public ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    OpenChapter(1);
  }
  // The mission data and current chapter are set before OpenMission, and the main window opens
  // from its callback. Stepping stops at the first frame with a mission, or after 240 steps, when
  // the assertion fails.
  void OpenChapter(int chapter) {
    Window_Start::CloseWindow();
    GameDataManager::GetMissionDatas(chapter);
    DataMgr::SetNowChapter(chapter);
    DataMgr::SetExitSceneName(chapter == 1 ? "M1_1_Study" : "");
    MissionManager::Instance()->OpenMission(static_cast<MissionName>(chapter), [] { Window_Main::OpenWindow(); });
    for (int i = 0; i < 240 && !Now(); ++i) Step();
    ASSERT_NE(Now(), nullptr) << "chapter " << chapter << " did not open";
    Advance(1);
  }
  MissionBase* Now() { return MissionManager::Instance()->m_MissionNow.Get(); }
  Window_Main* bag() { return Window_Main::GetWindow(); }
  Window_Phone* phone() { return Window_Phone::Instance(); }
  PhoneClueWindow* board() { return PhoneClueWindow::Instance(); }
  PhoneMailWindow* mails() { return PhoneMailWindow::Instance(); }

  // A pointer tap on the object, then a little time for its tweens.
  void TapOn(engine::GameObject* go, double after = 0.5) {
    // A failed ASSERT leaves only this helper; the calling test carries on unless it checks for
    // fatal failures. The null check also catches a PhonePart path that matched nothing.
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(engine::UiTestDriver(world()).TapOn(go)) << "nothing took the tap on " << go->name();
    Advance(after);
  }
  engine::GameObject* PhonePart(const std::string& path) {
    engine::Transform* t = phone()->gameObject()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  void OpenPhone() {
    TapOn(bag()->gameObject()->transform()->Find("PhoneBtn")->gameObject());
    ASSERT_TRUE(phone()->IsOpen);
  }
  void ClosePhone() { TapOn(PhonePart("Screen/Close")); }
  // Returns a borrowed pointer, or null if no card has the id; empty refs in the list are skipped.
  PhoneClue* Card(const std::vector<engine::Ref<PhoneClue>>& list, const std::string& id) {
    for (const auto& c : list)
      if (c && c->Id() == id) return c.Get();
    return nullptr;
  }
  // Taps the cards' icons into the bar of the open page.
  void Select(const std::vector<engine::Ref<PhoneClue>>& list, const std::vector<std::string>& ids) {
    // Tapped in the order given, stopping at the first id without a card.
    for (const auto& id : ids) {
      PhoneClue* card = Card(list, id);
      ASSERT_NE(card, nullptr) << id;
      TapOn(card->m_Icon->gameObject());
    }
  }
  bool PopupShown() { return phone()->m_DetailWindow->gameObject()->activeSelf(); }
  void ClosePopup() { TapOn(PhonePart("Detail/Frame/CloseBtn2")); }
  static bool Done(const std::string& key) { return DataMgr::IsDo(key); }
};

}  // namespace phone_testing
