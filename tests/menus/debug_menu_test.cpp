// The developer menu: the hidden menu at the fifth tap in a developer build only, its gold,
// the item list of a chapter, the scene map rebuilt per chapter, the phone test components
// and the key-driven test behaviours.
#include "tests/scenes/chapter_fixture.h"

#include "foundation/build_setting.h"
#include "foundation/platform.h"
#include "foundation/tools.h"
#include "menus/debug_test.h"
#include "menus/window_get_bag_item.h"
#include "menus/window_get_clue.h"
#include "gamedata/tip_manager.h"
#include "platform/debug/quorvan_debug_panel.h"
#include "ui/window_manager.h"
#include "menus/window_map.h"
#include "phone/phone_clue_window.h"

namespace {

using scenes_testing::ChapterFixture;

// Drives the developer tools and test components in a running game and checks what they leave in
// the save data, the windows and the log. SetUp starts a game, and a test that needs the main
// window then resumes a chapter; one that goes on to another chapter first closes the current one
// with CloseMissionNow and steps a frame. The developer flag is static state shared by the tests,
// so those that need it switch it on and TearDown switches it off. Most menu buttons are pressed
// by calling their handlers, while the hidden spot and the keys go through simulated input.
class DebugMenuTest : public ChapterFixture {
 protected:
  void SetUp() override {
    ChapterFixture::SetUp();
    StartGame();
  }
  void TearDown() override {
    // The flag is static and outlives the fixture, so without this a developer build would carry
    // over into the next test of the same process.
    SetDeveloperBuild(false);
    ChapterFixture::TearDown();
  }
  // The flag is set first and the caches are dropped after it, so that whatever is worked out
  // again sees the new value and not the old one.
  static void SetDeveloperBuild(bool dev) {
    Quorvan::Core::BuildSetting::SetIsDB(dev);
    Q_SDK::Tools::ResetCaches();
    Q_SDK::Platform::ResetStatics();
  }
  // Looks the menu up afresh on each call and gives null if the window, the child or the component
  // is missing. Loops call it after each ResumeChapter instead of keeping a pointer across a
  // chapter's close.
  DebugTest* Menu() {
    Window_Main* main = Window_Main::GetWindow();
    engine::GameObject* go = main ? main->gameObject()->FindChild("DebugTest") : nullptr;
    return go ? go->GetComponent<DebugTest>() : nullptr;
  }
  // The developer's spot shows nothing (it is hidden from players): a tap at its place.
  bool TapHiddenSpot() {
    engine::Vector2 p;
    engine::GameObject* go = world().Find("DebugTest");
    // The order of the chain matters: ScreenPointOf fills p before Tap reads it, and a missing
    // object ends the chain with false.
    return go && engine::UiTestDriver::ScreenPointOf(go, p) && engine::UiTestDriver(world()).Tap(p);
  }
  // Down and up get a frame each, so the key is released again before the next press. The ASSERT
  // leaves only this helper, not the test that called it.
  void PressKey(engine::KeyCode key) {
    auto* es = engine::EventSystem::current();
    ASSERT_NE(es, nullptr);
    es->QueueKey(key, true);
    Step();
    es->QueueKey(key, false);
    Step();
  }
};

TEST_F(DebugMenuTest, TheHiddenMenuOpensAtTheFifthTapInADeveloperBuildOnly) {
  struct Case {
    bool developer;
    bool shownAtFive;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.developer);
    // Set before the chapter is resumed, so the menu starts under the build kind being tested.
    SetDeveloperBuild(c.developer);
    ResumeChapter(1, "M1_1_Study");
    DebugTest* menu = Menu();
    ASSERT_NE(menu, nullptr);
    // The first four taps must show nothing in either build. With the fifth checked on its own, a
    // menu that opened a tap early or a tap late would fail.
    for (int tap = 1; tap <= 4; ++tap) {
      ASSERT_TRUE(TapHiddenSpot());
      EXPECT_FALSE(menu->m_DebugBtns->activeSelf()) << tap;
    }
    ASSERT_TRUE(TapHiddenSpot());
    EXPECT_EQ(menu->m_DebugBtns->activeSelf(), c.shownAtFive);
    // For a player's build shownAtFive is false, so the area must still be interactable after five
    // taps; for a developer build it is true and the area must be off.
    EXPECT_EQ(menu->m_UnlockDebug->IsInteractable(), !c.shownAtFive) << "the tap area stops reacting";
    missions().CloseMissionNow(true);
    Step();
  }
}

TEST_F(DebugMenuTest, GoldIsGrantedAndShownInTheMainWindow) {
  SetDeveloperBuild(true);
  ResumeChapter(1, "M1_1_Study");
  DataMgr::SetGold(4);
  // Starting from 4 and not 0 shows that the button adds 10 to what is there: 4 + 10 = 14. No
  // frame is stepped, so the label has to be refreshed within the same call.
  Menu()->Btn_GetGold();
  EXPECT_EQ(DataMgr::Gold(), 14);
  EXPECT_EQ(Window_Main::GetWindow()->m_GoldNum->text, "14");
}

// The menu's buttons, each on chapter 1 as a developer presses it.
TEST_F(DebugMenuTest, EachButtonOfTheMenuDoesItsOneThing) {
  // The check runs straight after the press with no frame between them, so a check that needs time
  // advances the world itself. An ASSERT inside either lambda leaves only that lambda.
  struct Row {
    const char* what;
    std::function<void(DebugTest*)> press;
    std::function<void()> check;
  };
  const Row rows[] = {
      {"delete last removes the chapter's last key only",
       [](DebugTest* m) {
         // The order of the two saves is the point: M1_DebugLast is written second, which makes it
         // the last key, and the first must survive.
         DataMgr::SaveDo("M1_DebugFirst");
         DataMgr::SaveDo("M1_DebugLast");
         m->Btn_DeleteLast();
       },
       [] {
         EXPECT_TRUE(DataMgr::IsDo("M1_DebugFirst"));
         EXPECT_FALSE(DataMgr::IsDo("M1_DebugLast"));
       }},
      {"delete phone data empties the chats and mails",
       [](DebugTest* m) {
         Window_Main::GetWindow()->GetPhoneChat("1_001", true, "", true);
         Window_Main::GetWindow()->GetMail("1_005");
         // Proves the mail was there before the delete; otherwise its absence afterwards would
         // show nothing.
         ASSERT_TRUE(GameDataManager::HasMailByName("1_005"));
         m->Btn_DeletePhoneData();
       },
       [] {
         EXPECT_FALSE(GameDataManager::HasMailByName("1_005"));
         const auto* chats = GameDataManager::GetArcPhoneChatsData();
         // No chat record at all and an empty one both count as emptied.
         EXPECT_TRUE(!chats || chats->empty());
       }},
      {"delete clue data empties the clues",
       [](DebugTest* m) {
         Window_Main::GetWindow()->GetPhoneClue("1_1", true, false);
         ASSERT_TRUE(GameDataManager::HaveClue("1_1"));
         m->Btn_DeleteClueData();
       },
       [] { EXPECT_FALSE(GameDataManager::HaveClue("1_1")); }},
      {"unlock tips counts every hint of the chapter as bought", [](DebugTest* m) { m->Btn_UnlockCurrentChapterTip(); },
       [] {
         const auto pages = TipManager::Instance()->GetNowMissionAllTipsInfo(1);
         ASSERT_TRUE(pages.has_value());
         // Without this an empty chapter would pass the size comparison below as 0 == 0.
         ASSERT_FALSE(pages->empty());
         EXPECT_EQ(TipManager::Instance()->GameTips().size(), pages->size());
       }},
      {"the notice page opens behind a black fade", [](DebugTest* m) { m->Btn_ShowNoticePage(); },
       [this] {
         // The window is looked for only after a second, which gives the fade time to run.
         Advance(1.0);
         auto* notice = WindowManager::Instance()->FindWindow(WindowName::Window_Notice);
         ASSERT_NE(notice, nullptr);
         EXPECT_TRUE(notice->gameObject()->activeSelf());
       }},
      {"the clue list lists the chapter's clues and a row grants its clue", [](DebugTest* m) { m->Btn_OpenGetClue(); },
       [] {
         // The cast gives null both for a missing window and for one of another type, so the
         // ASSERT covers the two cases.
         auto* list = dynamic_cast<Window_GetClue*>(WindowManager::Instance()->FindWindow(WindowName::Window_GetClue));
         ASSERT_NE(list, nullptr);
         const auto clues = GameDataManager::GetCurrentAllClue();
         ASSERT_TRUE(clues.has_value());
         EXPECT_EQ(list->listItems.size(), clues->size());
         list->Btn_GetClue("1_2");
         EXPECT_TRUE(GameDataManager::HaveClue("1_2"));
       }},
      {"complete chapter starts the chapter's end", [](DebugTest* m) { m->Btn_CompleteCurrentChapter(); },
       [this] {
         ASSERT_NE(Now(), nullptr);
         // The panel must still exist and only be inactive, so this tells a hidden scene from a
         // destroyed one.
         ASSERT_TRUE(Now()->m_CurrentPanel);
         EXPECT_FALSE(Now()->m_CurrentPanel->gameObject()->activeSelf()) << "the scene gives way to the end film";
       }},
  };
  SetDeveloperBuild(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The chapter is resumed and closed for each row, because a button such as complete chapter
    // leaves the scene in a state the next row can't start from.
    ResumeChapter(1, "M1_1_Study");
    DebugTest* menu = Menu();
    ASSERT_NE(menu, nullptr);
    row.press(menu);
    row.check();
    missions().CloseMissionNow(true);
    Step();
  }
}

// The service layer's debug panel gets the two test buttons, each logging its line.
TEST_F(DebugMenuTest, TheDebugPanelGetsItsTwoTestButtons) {
  engine::LogCapture log;
  DebugPanel::Init();  // no panel shown: nothing to add to, logged
  EXPECT_TRUE(
      log.HasFault(FaultKind::Program, "QuorvanDebugPanel", "no panel is shown; the button 测试1 is not added"));
  Q_SDK::QuorvanDebugPanel* panel = Q_SDK::QuorvanDebugPanel::ShowQuorvanDebugPanel();
  // Without the template only the no-panel half above is tested, and the rest is skipped, not
  // failed.
  if (!panel) GTEST_SKIP() << "the build has no debug panel template";
  Step();
  DebugPanel::Init();
  // The keys are asserted before they are used, since operator[] on a missing key would insert an
  // empty entry and the click would go through it.
  ASSERT_EQ(panel->btns.count("测试1"), 1u);
  ASSERT_EQ(panel->btns.count("测试2"), 1u);
  panel->btns["测试1"]->onClick.Invoke();
  panel->btns["测试2"]->onClick.Invoke();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "测试测试测试"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "测试测试测试22"));
}

TEST_F(DebugMenuTest, TheItemListOfChapterTwoListsOnlyItsItems) {
  ResumeChapter(2, "M2_1_Pier");
  Window_GetBagItem* list = Window_GetBagItem::OpenWindow();
  ASSERT_NE(list, nullptr);
  // The prefix loop below passes on an empty list, so the list must hold something first.
  ASSERT_FALSE(list->options.empty());
  // rfind with position 0 can match only at the start, so a result of 0 means the name begins with
  // M2_.
  for (const std::string& name : list->options) EXPECT_EQ(name.rfind("M2_", 0), 0u) << name;
  size_t shown = 0;
  // Null and inactive rows are left out of the count, so spare rows in the list do no harm as long
  // as they are hidden.
  for (const auto& row : list->listItems) shown += row && row->gameObject()->activeSelf();
  EXPECT_EQ(shown, list->options.size());
}

TEST_F(DebugMenuTest, TheSceneMapIsRebuiltForEachChapter) {
  ResumeChapter(1, "M1_1_Study");
  Window_Map* map = Window_Map::OpenWindow();
  ASSERT_NE(map, nullptr);
  // Captures map by reference, so the second call reads the window opened for chapter 2 after map
  // is reassigned.
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& [name, button] : map->m_DicBtns) out.push_back(name);
    return out;
  };
  // The names are compared in the order the container yields them, which is byte order: M1_10
  // comes before M1_1_ because '0' sorts before '_'.
  EXPECT_EQ(names(), (std::vector<std::string>{"M1_10_HiddenRoom", "M1_14_ToiletGate", "M1_1_Study", "M1_2_Hall",
                                               "M1_3_Garden", "M1_4_Corridor", "M1_5_Gazebo", "M1_6_Toilet",
                                               "M1_7_Compartment", "M1_8_Lab", "M1_9_ArtRoom"}));
  map->Close();
  missions().CloseMissionNow(true);
  Step();
  ResumeChapter(2, "M2_1_Pier");
  map = Window_Map::OpenWindow();
  EXPECT_EQ(names(), (std::vector<std::string>{
                         "M2_10_LivingRoom2", "M2_11_StorageRoom1", "M2_12_StorageRoom2", "M2_13_Basement1",
                         "M2_14_Basement2", "M2_15_BookStore1", "M2_16_BookStore2", "M2_17_Street1", "M2_18_Street2",
                         "M2_19_Street3", "M2_1_Pier", "M2_2_Lighthouse", "M2_3_Cliff", "M2_4_Street4", "M2_5_Park1",
                         "M2_6_Park2", "M2_7_Park3", "M2_8_Park4", "M2_9_LivingRoom1"}));
}

TEST_F(DebugMenuTest, PhoneTestGrantsAndSavesAnInference) {
  ResumeChapter(1, "M1_1_Study");
  auto* tester = engine::GameObject::Create("PhoneTest")->AddComponent<PhoneTest>();
  // The same inference is added twice, and the board must still end with one entry.
  tester->AddInference("1_1");
  tester->AddInference("1_1");  // once on the board
  const auto* saved = GameDataManager::GetArcInference();
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->contains("1_1"));
  PhoneClueWindow* board = Window_Phone::Instance()->m_PhoneClueWindow.Get();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->m_InferenceList.size(), 1u);
}

TEST_F(DebugMenuTest, PhoneCheckLogsTheFourCounts) {
  SetDeveloperBuild(true);  // information lines are logged
  ResumeChapter(2, "M2_1_Pier");
  auto* check = engine::GameObject::Create("PhoneCheck")->AddComponent<PhoneCheck>();
  Step();  // Start finds the main window
  ASSERT_TRUE(check->main);
  // The capture starts after the chapter and Start have run, because the whole list of information
  // lines is compared and an earlier line would break it.
  engine::LogCapture log;
  check->Btn_CheckNum();
  const int chapterClues = GameDataManager::GetCurrentMaxClues(2);
  EXPECT_GT(chapterClues, 0);
  // Chapter 2 is running, so the lines marked 1 and 2 both carry its clue count, while the line
  // marked 3 carries chapter 1's.
  EXPECT_EQ(log.Texts(engine::LogLevel::Info),
            (std::vector<std::string>{"1MaxNumIs" + std::to_string(chapterClues), "NowChapterIs2",
                                      "2MaxNumIs" + std::to_string(chapterClues),
                                      "3MaxNumIs" + std::to_string(GameDataManager::GetCurrentMaxClues(1))}));
}

TEST_F(DebugMenuTest, TheKeyTTypesTheLineOverFiveSeconds) {
  auto* go = engine::GameObject::Create("TextTest");
  auto* text = go->AddComponent<engine::Text>();
  auto* test = go->AddComponent<TextTest>();
  test->m_Text = text;
  PressKey(engine::KeyCode::A);  // another key does nothing
  EXPECT_EQ(text->text, "");
  PressKey(engine::KeyCode::T);
  Advance(2.5);
  EXPECT_FALSE(text->text.empty());
  EXPECT_NE(text->text, TextTest::kLine) << "still typing half-way";
  // 2.5 + 2.6 = 5.1 seconds, just past the five the typing takes, so the full line must stand.
  Advance(2.6);
  EXPECT_EQ(text->text, TextTest::kLine);
}

TEST_F(DebugMenuTest, TheKeyAMovesAlongTheFirstTwoPoints) {
  SetDeveloperBuild(true);
  auto* canvas = engine::GameObject::Create("Canvas");
  auto point = [&](const char* name, engine::Vector2 at) {
    auto* go = engine::GameObject::Create(name, canvas);
    engine::RectTransform* rect = engine::RectTransform::Of(go);
    rect->SetAnchoredPosition(at);
    return engine::Ref<engine::RectTransform>(rect);
  };
  auto* mover = engine::GameObject::Create("Mover", canvas);
  // The object stays inactive while the component is added and given its points, so that its
  // start-up code finds m_PathTrans filled when SetActive(true) wakes it.
  mover->SetActive(false);
  auto* test = mover->AddComponent<CirTest>();
  test->m_PathTrans = {point("P0", {10, 20}), point("P1", {30, 40}), point("P2", {50, 60})};
  mover->SetActive(true);
  EXPECT_EQ(test->m_Test.Get(), engine::RectTransform::Of(mover));
  // m_Path takes all three points and m_Path2 the first two: P2's x of 50 is at m_Path[2], and
  // P1's y of 40 at m_Path2[1].
  ASSERT_EQ(test->m_Path.size(), 3u);
  EXPECT_EQ(test->m_Path[2].x, 50);
  ASSERT_EQ(test->m_Path2.size(), 2u);
  EXPECT_EQ(test->m_Path2[1].y, 40);

  engine::LogCapture log;
  PressKey(engine::KeyCode::A);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "动啊"));
  Advance(0.3);
  const engine::Vector3 at = mover->transform()->position();
  // The move ends at P1 (30, 40) and not at P2 (50, 60), which shows that it follows the two-point
  // path.
  EXPECT_NEAR(at.x, 30, 1e-3);
  EXPECT_NEAR(at.y, 40, 1e-3);
}

}  // namespace
