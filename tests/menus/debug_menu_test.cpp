// The developer menu: the hidden menu at the fifth tap in a developer build only, its gold,
// the item list of a chapter, and the scene map rebuilt per chapter.
#include "scenes/chapter_fixture.h"

#include "foundation/build_setting.h"
#include "foundation/tools.h"
#include "menus/debug_test.h"
#include "menus/window_get_bag_item.h"
#include "menus/window_map.h"
#include "platform/platform.h"

namespace {

using scenes_testing::ChapterFixture;

class DebugMenuTest : public ChapterFixture {
 protected:
  void SetUp() override {
    ChapterFixture::SetUp();
    StartGame();
  }
  void TearDown() override {
    SetDeveloperBuild(false);
    ChapterFixture::TearDown();
  }
  static void SetDeveloperBuild(bool dev) {
    Quorvan::Core::BuildSetting::SetIsDB(dev);
    Q_SDK::Tools::ResetCaches();
    Q_SDK::Platform::ResetForTests();
  }
  DebugTest* Menu() {
    Window_Main* main = Window_Main::GetWindow();
    engine::GameObject* go = main ? main->gameObject()->FindChild("DebugTest") : nullptr;
    return go ? go->GetComponent<DebugTest>() : nullptr;
  }
  bool Tap(const char* name) { return engine::UiTestDriver(world()).TapOn(name); }
};

TEST_F(DebugMenuTest, TheHiddenMenuOpensAtTheFifthTapInADeveloperBuildOnly) {
  struct Case {
    bool developer;
    bool shownAtFive;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.developer);
    SetDeveloperBuild(c.developer);
    ResumeChapter(1, "M1_1_Study");
    DebugTest* menu = Menu();
    ASSERT_NE(menu, nullptr);
    for (int tap = 1; tap <= 4; ++tap) {
      ASSERT_TRUE(Tap("DebugTest"));
      EXPECT_FALSE(menu->m_DebugBtns->activeSelf()) << tap;
    }
    ASSERT_TRUE(Tap("DebugTest"));
    EXPECT_EQ(menu->m_DebugBtns->activeSelf(), c.shownAtFive);
    EXPECT_EQ(menu->m_UnlockDebug->IsInteractable(), !c.shownAtFive) << "the tap area stops reacting";
    missions().CloseMissionNow(true);
    Step();
  }
}

TEST_F(DebugMenuTest, GoldIsGrantedAndShownInTheMainWindow) {
  SetDeveloperBuild(true);
  ResumeChapter(1, "M1_1_Study");
  DataMgr::SetGold(4);
  Menu()->Btn_GetGold();
  EXPECT_EQ(DataMgr::Gold(), 14);
  EXPECT_EQ(Window_Main::GetWindow()->m_GoldNum->text, "14");
}

TEST_F(DebugMenuTest, TheItemListOfChapterTwoListsOnlyItsItems) {
  ResumeChapter(2, "M2_1_Pier");
  Window_GetBagItem* list = Window_GetBagItem::OpenWindow();
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->options.empty());
  for (const std::string& name : list->options) EXPECT_EQ(name.rfind("M2_", 0), 0u) << name;
  size_t shown = 0;
  for (const auto& row : list->listItems) shown += row && row->gameObject()->activeSelf();
  EXPECT_EQ(shown, list->options.size());
}

TEST_F(DebugMenuTest, TheSceneMapIsRebuiltForEachChapter) {
  ResumeChapter(1, "M1_1_Study");
  Window_Map* map = Window_Map::OpenWindow();
  ASSERT_NE(map, nullptr);
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& [name, button] : map->m_DicBtns) out.push_back(name);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"M1_10_HiddenRoom", "M1_14_ToiletGate", "M1_1_Study", "M1_2_Hall",
                                               "M1_3_Garden", "M1_4_Corridor", "M1_5_Gazebo", "M1_6_Toilet",
                                               "M1_7_Compartment", "M1_8_Lab", "M1_9_ArtRoom"}));
  map->Close();
  missions().CloseMissionNow(true);
  Step();
  ResumeChapter(2, "M2_1_Pier");
  map = Window_Map::OpenWindow();
  EXPECT_EQ(names(), (std::vector<std::string>{"M2_1_Pier", "M2_2_Lighthouse", "M2_3_Cliff"}));
}

}  // namespace
