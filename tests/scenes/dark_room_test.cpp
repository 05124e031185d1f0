// Chapter 2's dark lamp room as a player meets it: its darkness and the "pitch dark" plate on it
// answer alike, by what is in hand, tapped by finger at the point where each shows in the
// opened chapter on a tall phone.
#include <ostream>
#include <string>

#include "gamedata/language_manager.h"
#include "phone/window_chat.h"
#include "tests/scenes/chapter_fixture.h"
#include "tests/scenes/screen_boxes.h"
#include "tests/support/case_names.h"

namespace {

using scenes_testing::ChapterFixture;

struct DarkCase {
  const char* name;
  const char* tapped;  // the lamp room's object whose middle the finger touches
  const char* item;    // the item selected in the bag, "" for bare hands
  bool lit;            // the room lit afterwards
  const char* tip;     // the top text then, "" when none is looked at
};
std::ostream& operator<<(std::ostream& os, const DarkCase& c) { return os << c.name; }

const DarkCase kDarkCases[] = {
    {"the_darkness_with_the_lit_lantern", "M2_LampDark", "M2_Light", true, ""},
    {"the_plate_with_the_lit_lantern", "M2_LampDark/M2_LampDarkTextPlate", "M2_Light", true, ""},
    {"the_plate_with_a_bare_match", "M2_LampDark/M2_LampDarkTextPlate", "M2_Matches", false, "M2_Tip_Unlit"},
    {"the_plate_bare_handed", "M2_LampDark/M2_LampDarkTextPlate", "", false, "M2_Tip_Dark"},
};

class DarkRoomTest : public ChapterFixture, public ::testing::WithParamInterface<DarkCase> {
 protected:
  std::string Top() { return root().m_TopText && root().m_TopText->enabled() ? root().m_TopText->text : ""; }
  void CloseChats() {
    for (int i = 0; i < 20 && Window_Chat::isOpen; ++i) {
      if (auto* chat = WindowManager::Instance()->GetWindow<Window_Chat>(WindowName::Window_Chat)) chat->Close();
      Advance(0.5);
    }
  }
};

TEST_P(DarkRoomTest, ThePlateAnswersWhatIsInHandAsTheDarknessDoes) {
  const DarkCase& c = GetParam();
  StartGame(1440, 2560);
  GameDataManager::GetMissionDatas(2);
  DataMgr::SetNowChapter(2);
  for (const char* key : {"First_M2", "M2_StartAnim", "2_ArriveHarbor"}) DataMgr::SaveDo(key);
  ResumeChapter(2, "M2_2_Lighthouse");
  engine::UiTestDriver finger(world());
  ASSERT_TRUE(finger.TapOn(Now()->gameObject()->FindPath("M2_2_Lighthouse/Btn_Scene"))) << finger.lastFault();
  Advance(1.5);
  CloseChats();
  engine::GameObject* room = Now()->gameObject()->FindPath("M2_Lamproom");
  ASSERT_TRUE(room && room->activeInHierarchy()) << "the lamp room opened";

  if (*c.item) {
    Window_Main* bag = Window_Main::GetWindow();
    BagItem* item = bag->GetItemId(c.item, false, true);
    ASSERT_NE(item, nullptr);
    item->Btn_ItemClick();
    Advance(0.5);
    ASSERT_EQ(bag->m_SelectedItem(), item);
  }
  // The middle of what the player sees, whatever takes the touch there.
  engine::GameObject* tapped = room->FindPath(c.tapped);
  ASSERT_NE(tapped, nullptr);
  const scenes_testing::boxes::Box box = scenes_testing::boxes::ScreenBox(tapped);
  ASSERT_TRUE(finger.Tap({(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2}));
  Advance(1.5);
  EXPECT_EQ(DataMgr::IsDo("2_LanternLit"), c.lit);
  if (*c.tip) EXPECT_EQ(Top(), LanguageManager::GetText1(c.tip));
}

INSTANTIATE_TEST_SUITE_P(LampRoom, DarkRoomTest, ::testing::ValuesIn(kDarkCases), testing_support::NamedCases{});

}  // namespace
