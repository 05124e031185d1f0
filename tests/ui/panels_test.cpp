// Scene panels: the opening rule, the panel stack, the dark closing and the first-visit
// presentation with the map image and the opening dialogue.
#include "engine/media/audio.h"
#include "tests/support/game_fixture.h"
#include "gamedata/data_mgr.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"

namespace {

using ui_testing::GameFixture;

// Counts the Open() calls that get through to the panel, which tells a request the manager dropped
// from one it carried out.
class CountingPanel : public PanelBase {
 public:
  void Open() override {
    PanelBase::Open();
    ++opens;
  }
  int opens = 0;
};
QUORVAN_COMPONENT(CountingPanel, PanelBase);

// The root carries the Animator and its child the Button; the first-visit test finds that button
// through GetComponentInChildren and invokes it as the player's tap.
constexpr const char* kMapTemplate = R"({"name": "Mission1Map", "rect": {"size": [400, 600]},
  "components": [{"type": "Animator"}],
  "children": [{"name": "Btn", "rect": {"size": [400, 600]},
    "components": [{"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Button"}]}]})";

// Builds a chapter under the mission panel and makes its MissionBase the current mission by hand,
// so panels can be registered and opened without loading a real chapter.
class PanelsTest : public GameFixture {
 protected:
  // The map template is packed before the bundle of that name is loaded, and the game is started
  // before the chapter is hung under root().m_MissionPanel.
  void SetUp() override {
    GameFixture::SetUp();
    PackTemplates("chapter1_prefabs", {{"Mission1Map", kMapTemplate}});
    StartGame();
    LoadBundle("chapter1_prefabs");
    OpenChapterArchives();
    chapter = Element("Mission1", root().m_MissionPanel.Get(), {640, 1136});
    mission = chapter->AddComponent<MissionBase>();
    MissionManager::Instance()->m_MissionNow = mission;
  }
  // The panel is registered, initialised and then closed, so a test starts with a closed panel
  // that a lookup by name can find. The order of the calls matters to tests: a fallback opens the
  // panel registered first.
  template <class T = CountingPanel>
  T* MakePanel(const std::string& name) {
    auto* p = Element(name, chapter->transform(), {640, 1136})->AddComponent<T>();
    MissionManagerEx::Instance()->AddPanelDic(p);
    p->Init();
    p->Close();
    return p;
  }
  PanelMgr& panels() { return *PanelMgr::Instance(); }
  bool GameBlocked() { return root().m_GameTouchGo->activeSelf(); }
  bool UIBlocked() { return root().m_UITouchGo->activeSelf(); }

  engine::GameObject* chapter = nullptr;
  MissionBase* mission = nullptr;
};

TEST_F(PanelsTest, AnArrowRefusesWithText535OnceEveryKeyIsDone) {
  auto* p = MakePanel("M1_2_Hall");
  p->m_Precondition = {"M1_A", "M1_B"};
  // Both keys done means nothing is left to do behind the arrow, so the press opens nothing and
  // shows the text instead.
  DataMgr::SaveDo("M1_A");
  DataMgr::SaveDo("M1_B");
  auto& audio = world().Service<engine::AudioSystem>();
  audio.ClearLog();
  p->Btn_Open();
  EXPECT_TRUE(panels().m_PanelStacks.empty());
  EXPECT_TRUE(root().m_TopText->enabled());
  EXPECT_NE(root().m_TopText->text, "") << "the language text of 535";
  // Saving "0" makes M1_B undone again, and one undone key out of two is enough for the panel to
  // open.
  DataMgr::SaveDo("M1_B", "0");
  p->Btn_Open();
  EXPECT_EQ(panels().m_PanelStacks.size(), 1u);
  EXPECT_TRUE(p->IsOpen);
  // The log was cleared before the first press, so this counts both presses together: only one of
  // them played the sound.
  EXPECT_EQ(audio.Count(engine::AudioAction::PlayOneShot, "sound_101"), 1u);
}

TEST_F(PanelsTest, OpeningAnOpenPanelDoesNothingUnlessItIsTheMainPanel) {
  auto* plain = MakePanel("M1_3_Room");
  int actions = 0;
  panels().OpenPanel(plain, [&] { ++actions; });
  panels().OpenPanel(plain, [&] { ++actions; });
  EXPECT_EQ(plain->opens, 1);
  EXPECT_EQ(actions, 1) << "not even the action runs the second time";
  auto* main = MakePanel("MainPanel");
  panels().OpenPanel(main);
  panels().OpenPanel(main);
  EXPECT_EQ(main->opens, 2) << "the main panel opens again";
}

TEST_F(PanelsTest, OpeningByNameClosesEverythingAboveTheMainPanelAsTheTargetOpens) {
  auto* main = MakePanel("MainPanel");
  auto* a = MakePanel("M1_1_A");
  auto* b = MakePanel("M1_1_B");
  auto* c = MakePanel("M1_1_C");
  auto* target = MakePanel("M1_2_Target");
  for (PanelBase* p : std::vector<PanelBase*>{main, a, b, c}) panels().OpenPanel(p);
  // "2_Targ" occurs only in M1_2_Target. The stack shrinks from main, a, b, c to main and the
  // target, already by the time the call returns.
  EXPECT_EQ(panels().OpenPanelByName("2_Targ"), target);
  ASSERT_EQ(panels().m_PanelStacks.size(), 2u);
  EXPECT_EQ(panels().m_PanelStacks[0], main);
  EXPECT_EQ(panels().m_PanelStacks[1], target);
  for (PanelBase* p : std::vector<PanelBase*>{a, b, c}) EXPECT_FALSE(p->IsOpen);
  EXPECT_TRUE(main->IsOpen);
  EXPECT_TRUE(target->IsOpen);
}

TEST_F(PanelsTest, OpeningByAnUnknownNameFallsBackToTheFirstPanelOrReturnsEarly) {
  engine::LogCapture log;
  // No panel is registered yet, so there is nothing to fall back to: the call logs an error and
  // returns null. Once two panels exist, the same name opens the first of them.
  EXPECT_EQ(panels().OpenPanelByName("Nowhere"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "====当前关卡 未发现 默认 场景"));
  EXPECT_TRUE(panels().m_PanelStacks.empty());
  auto* first = MakePanel("M1_1_Street");
  MakePanel("M1_2_Hall");
  EXPECT_EQ(panels().OpenPanelByName("Nowhere"), first);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "====当前关卡没有Panel面板:Nowhere   默认打开第一个场景"));
  EXPECT_TRUE(first->IsOpen);
}

TEST_F(PanelsTest, ThePanelLookupIsASubstringOfTheNameOrNoneNeverThePanelsKey) {
  // The first registered panel whose name holds the text wins (panel 1's text is in panel
  // 10's name); a text that is only a panel's key (its done flag) finds nothing, so a save that
  // names it opens the first panel, as an unknown name does.
  auto* pier = MakePanel<MPanelBase>("M2_10_Pier");
  pier->m_OperationName = "M2_10_Pier";
  auto* street = MakePanel<MPanelBase>("M2_17_Street1");
  street->m_OperationName = "M2_1_Street1";
  // This name holds "M2_1" as well, but it is registered third, so pier, registered first, wins
  // that lookup.
  MakePanel<MPanelBase>("M2_1_Park")->m_OperationName = "M2_1_Park";
  const struct {
    const char* text;
    PanelBase* found;
  } cases[] = {{"M2_1", pier}, {"M2_17", street}, {"Street1", street}, {"M2_1_Street1", nullptr},
               {"", pier},     {"M2_99", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MissionManagerEx::Instance()->GetPanelBase(c.text), c.found);
  }
  engine::LogCapture log;
  // The text is the key of street but part of no panel's name, so the fallback opens pier and
  // street stays closed.
  EXPECT_EQ(panels().OpenPanelByName("M2_1_Street1"), pier);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "====当前关卡没有Panel面板:M2_1_Street1   默认打开第一个场景"));
  EXPECT_FALSE(street->IsOpen);
}

TEST_F(PanelsTest, ADarkClosingTurnsBlackClosesAndFadesBack) {
  auto* p = MakePanel("M1_4_Cellar");
  // The first flag leaves the opening plain, the second makes the closing dark.
  p->m_IsDrakOpenClose = {false, true};
  panels().OpenPanel(p);
  panels().ClosePanel();
  // The panel must stay open until the screen is black. It is still open at 0.3 s and closed at
  // 0.6 s; by 1.2 s the transition has faded back and the blocker is off.
  Advance(0.3);
  EXPECT_TRUE(p->IsOpen);
  EXPECT_TRUE(UIBlocked());
  Advance(0.3);
  EXPECT_FALSE(p->IsOpen);
  EXPECT_EQ(panels().m_PreviousPanelName, "M1_4_Cellar");
  Advance(0.6);
  EXPECT_FALSE(root().m_Transition->gameObject()->activeSelf());
  EXPECT_FALSE(UIBlocked());
}

TEST_F(PanelsTest, AFirstVisitKeepsBothBlockersOnUntilTheMapIsTappedAndTheDialogueEnds) {
  // The map image has to exist before the panel opens; without it the opening takes the plain way,
  // as the next test shows.
  root().InitMapImgAnimator("Mission1Map");
  auto* p = MakePanel<MPanelBase>("M1_2_Hall");
  engine::GameObject* reward = Element("Reward", p->gameObject()->transform());
  reward->SetActive(false);
  p->m_OperationName = "M1_Hall";
  p->m_MapImgAnim = "open";
  p->m_MapNameID = "535";
  p->m_OpenChatID = {"1_001"};
  p->m_ObjActiveTrue = {reward};
  panels().OpenPanel(p);
  EXPECT_TRUE(GameBlocked());
  EXPECT_TRUE(UIBlocked());
  EXPECT_EQ(DataMgr::ExitSceneName(), "M1_2_Hall");
  EXPECT_NE(root().m_MapNameText->text, "");
  engine::GameObject* map = root().m_MapImgAnimator->gameObject();
  EXPECT_TRUE(map->activeSelf());
  Advance(2);
  EXPECT_TRUE(GameBlocked() && UIBlocked()) << "waits for the player";
  // true includes inactive children in the search. Invoking onClick stands for the tap and doesn't
  // depend on where the button lies on the screen.
  map->GetComponentInChildren<engine::Button>(true)->onClick.Invoke();
  Advance(0.4);
  ASSERT_TRUE(Window_Chat::isOpen);
  EXPECT_FALSE(UIBlocked()) << "the dialogue takes taps";
  EXPECT_TRUE(GameBlocked());
  // Closing the dialogue ends the presentation: both blockers lift, the panel is saved as visited
  // and its switches are applied.
  dynamic_cast<Window_Chat*>(WindowManager::Instance()->FindWindow(WindowName::Window_Chat))->Close();
  EXPECT_FALSE(GameBlocked());
  EXPECT_FALSE(UIBlocked());
  EXPECT_EQ(p->m_Value(), "1");
  // The key is the operation name with "Open" added: M1_Hall gives M1_HallOpen.
  EXPECT_TRUE(DataMgr::IsDo("M1_HallOpen"));
  EXPECT_TRUE(reward->activeSelf());

  // Later visits skip the map image; the dialogue was watched.
  panels().ClosePanel(p, nullptr);
  // The saved value now marks the panel as visited, so this opening shows no map and leaves no
  // blocker on.
  panels().OpenPanel(p);
  EXPECT_FALSE(map->activeSelf());
  EXPECT_FALSE(GameBlocked() || UIBlocked());
}

TEST_F(PanelsTest, AFirstVisitWithoutAMapImageOpensThePlainWayAndLiftsBothBlockers) {
  auto* p = MakePanel<MPanelBase>("M1_5_Yard");
  p->m_OperationName = "M1_Yard";
  // An animation is named but InitMapImgAnimator was never called. Waiting for a tap on a map that
  // isn't there would leave the blockers on for good, so the panel opens plainly, counts as
  // visited and logs a fault.
  p->m_MapImgAnim = "open";
  engine::LogCapture log;
  panels().OpenPanel(p);
  EXPECT_FALSE(GameBlocked());
  EXPECT_FALSE(UIBlocked());
  EXPECT_EQ(p->m_Value(), "1");
  EXPECT_TRUE(log.HasFault(FaultKind::Content, "MPanelBase", "no map image"));
}

TEST_F(PanelsTest, ADonePanelAppliesItsSwitchesWhenTheChapterLoads) {
  DataMgr::SaveString("M1_Kitchen", "1");
  // Built by hand and not with MakePanel, because Init() applies the switches and the lists must
  // be filled before it runs.
  auto* p = Element("M1_6_Kitchen", chapter->transform())->AddComponent<MPanelBase>();
  engine::GameObject* on = Element("On", p->gameObject()->transform());
  engine::GameObject* off = Element("Off", p->gameObject()->transform());
  on->SetActive(false);
  p->m_OperationName = "M1_Kitchen";
  // The null entry stands for an object that is gone; Init() has to pass over it and still go on
  // to the second list.
  p->m_ObjActiveTrue = {on, nullptr};
  p->m_ObjActiveFalse = {off};
  p->Init();
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
}

}  // namespace
