// Chapter 2's close-ups and operations: the light switch's first and later failures, the
// generator with and without fuel, the refused bell item, the window event's three states,
// the old man's tasks, the car-key buttons pressed twice, the traffic, tree-hole, statue and
// television close-ups, the storage box, the storage room's and basement's openings and the
// first-visit thread.
#include "engine/media/audio.h"
#include "gamedata/game_data_manager.h"
#include "engine/tween/tween.h"
#include "scenes/chapter2/m2_panels.h"
#include "scenes/chapter2/m2_pops.h"
#include "tests/scenes/chapter2_fixture.h"
#include "ui/pop_mgr.h"

namespace {

using scenes_testing::Chapter2Fixture;

// Exercises the chapter's operations and close-ups one at a time. Saved keys and selected items
// choose the branch, and the outcome is read from the playing paragraph, the top text, the
// recorded sounds, the touch blockers and the saved values. Operations complete with a delay, so a
// test advances time before it reads a value. The closing cases destroy an object in the middle of
// its wait and check that the blocker it held is released.
class Chapter2PopsTest : public Chapter2Fixture {
 public:
  void Select(const std::string& item) {
    // An item already in the bag is tapped where it lies; it is given first only when no slot
    // holds it.
    BagItem* slot = bag->GetItemByName(item);
    if (!slot) slot = Give(item);
    Tap(slot);
  }
  // Reading the notes also uses them up, so the answer covers the sounds since the previous read.
  // Two clips from the same step cannot be checked with two calls, because the first call discards
  // the rest.
  bool Played(const std::string& clip) {
    for (const auto& note : Notes())
      if (note == clip) return true;
    return false;
  }
};

TEST_F(Chapter2PopsTest, TheLightSwitchExplainsItsFirstFailureAndOnlyTipsLater) {
  auto* light = MakeOp<M2LightCtr>("M2_Light");
  light->m_PreOp = {"K_Fuse", "K_Wire"};
  light->m_Error = Rect("Error");
  light->m_Error->gameObject()->SetActive(false);
  light->m_Error->SetLocalScale({0, 0, 1});
  light->m_ErrorSoundName = "sound_156";
  light->m_SuccessSoundName = "sound_149";
  light->m_FirstChat = "2_006";
  light->m_FailTips = "tip_light";
  // One of the two keys is done, so the first two checks must fail; K_Wire follows later.
  DataMgr::SaveDo("K_Fuse");

  light->CheckSuccess();
  EXPECT_TRUE(light->m_Error->gameObject()->activeSelf());
  EXPECT_TRUE(UIBlocked());
  EXPECT_TRUE(Played("sound_156"));
  Advance(0.5);
  EXPECT_EQ(Playing(), "") << "the paragraph waits for the mark";
  // Together with the 0.5 s above this makes 1.05 s, by which time the mark has gone and the
  // paragraph may play.
  Advance(0.55);
  EXPECT_FALSE(light->m_Error->gameObject()->activeSelf());
  // The mark ends hidden and at zero scale, just as it was set up, so a second failure starts from
  // the same state.
  EXPECT_EQ(light->m_Error->localScale().x, 0);
  EXPECT_FALSE(UIBlocked());
  EXPECT_EQ(Playing(), "2_006");
  CloseChat();

  light->CheckSuccess();
  EXPECT_EQ(Top(), "tip_light") << "at once, once the paragraph was seen";
  // The mark's whole time passes again, which shows that the paragraph is left out and not merely
  // late.
  Advance(1.05);
  EXPECT_EQ(Playing(), "");
  EXPECT_FALSE(light->m_Error->gameObject()->activeSelf());

  DataMgr::SaveDo("K_Wire");
  light->CheckSuccess();
  EXPECT_TRUE(Played("sound_149"));
  Advance(1.5);
  EXPECT_EQ(light->m_Value(), 1);
}

class Chapter2GeneratorTest : public Chapter2PopsTest {
 public:
  void SetUp() override {
    Chapter2PopsTest::SetUp();
    basement = MakePanel<M2_14_Basement2>("M2_14_Basement2");
    loop = Element("Generator", basement->gameObject()->transform())->AddComponent<engine::AudioSource>();
    basement->m_Audio = loop;
    gen = MakeOp<StartGeneratorOp>("M2_PullRod");
    gen->m_NeedGasoline = "K_Fuel";
    gen->m_TipId2 = "tip_fuel";
    gen->m_PullRod = Rect("Rod");
    gen->m_angle = 30;
    gen->m_pulltime = 0.25f;
    gen->m_SucceedOp = running = MakeOp<OperationBase>("M2_Generator");
    gen->m_Basement = basement;
    gen->m_PullRodSound = "sound_102";
    gen->m_GeneratorStartSound = "sound_101";
    // Counted before Init so that tweens already active elsewhere do not affect the comparison.
    const int before = engine::Tweens::TotalActive();
    gen->Init();
    gen->Init();
    EXPECT_EQ(engine::Tweens::TotalActive(), before + 1) << "one rod sequence however often it is initialised";
    // Read only to discard what was recorded so far, so that each test starts with no sounds
    // noted.
    Notes();
  }
  // Counts the audio system's Play actions. The rod and start clips are not among them, as the
  // count is still 0 after both have sounded.
  size_t Starts() { return world().Service<engine::AudioSystem>().Count(engine::AudioAction::Play); }
  M2_14_Basement2* basement = nullptr;
  engine::AudioSource* loop = nullptr;
  StartGeneratorOp* gen = nullptr;
  OperationBase* running = nullptr;
};

TEST_F(Chapter2GeneratorTest, WithoutFuelTheRodSwingsThenTheTipShowsAndItCanBePulledAgain) {
  // The second pull repeats every check, so a blocker or rod position left over from the first
  // would show.
  for (int pull = 0; pull < 2; ++pull) {
    TapOp(gen);
    EXPECT_TRUE(GameBlocked());
    EXPECT_TRUE(Played("sound_102"));
    Advance(0.25);
    EXPECT_NEAR(gen->m_PullRod->localEulerAngles().z, 30, 2) << "pull " << pull;
    // With a pull time of 0.25 s the rod is at 30 degrees after 0.25 s and back after 0.5 s; 0.55
    // s in all lies just past its return.
    Advance(0.3);
    EXPECT_FALSE(GameBlocked());
    EXPECT_EQ(Top(), "tip_fuel");
    EXPECT_EQ(running->m_Value(), 0);
  }
}

TEST_F(Chapter2GeneratorTest, WithFuelTheGeneratorStartsAndItsLoopPlaysThreeSecondsLater) {
  DataMgr::SaveDo("K_Fuel");
  TapOp(gen);
  Advance(0.55);
  EXPECT_TRUE(Played("sound_101"));
  // The rod is back at 0.5 s and the loop is due at 3.5 s. This step reaches 3.35 s, just before
  // it, and the next one 3.65 s, just after.
  Advance(2.8);
  EXPECT_TRUE(UIBlocked()) << "3 s after the rod is back";
  EXPECT_EQ(Starts(), 0u) << "the loop waits 3 s";
  Advance(0.3);
  EXPECT_FALSE(UIBlocked());
  EXPECT_EQ(running->m_Value(), 1);
  EXPECT_TRUE(loop->enabled());
  EXPECT_EQ(Starts(), 1u);
  EXPECT_FALSE(DataMgr::IsDo("M2_PullRod")) << "success is the running generator's key";
  TapOp(gen);
  EXPECT_FALSE(GameBlocked()) << "a running generator is not pulled again";
}

TEST_F(Chapter2PopsTest, TheBellRefusesItsWrongItemWithAParagraph) {
  auto* bell = MakeOp<BellOp>("M2_Bell");
  bell->m_soundName = "sound_149";
  bell->m_FalseItem = "M1_Oil";
  bell->m_FalseChatID = "2_002";
  bell->m_SelectItem.m_ItemName = "M1_SpareKey";
  Select("M1_Oil");
  // Drops any sound made while selecting, so the check below concerns the bell's tap alone.
  Notes();
  TapOp(bell);
  EXPECT_EQ(Playing(), "2_002");
  EXPECT_FALSE(Played("sound_149"));
  CloseChat();
  // The right item completes within this same 1.5 s further down, so a value of 0 here means
  // refused and not just unfinished.
  Advance(1.5);
  EXPECT_EQ(bell->m_Value(), 0);
  Select("M1_SpareKey");
  TapOp(bell);
  EXPECT_TRUE(Played("sound_149"));
  Advance(1.5);
  EXPECT_EQ(bell->m_Value(), 1);
}

TEST_F(Chapter2PopsTest, TheWindowEventFollowsTheCatInItsThreeStates) {
  auto* window = MakeOp<M2_WindowEvent>("M2_Window");
  window->m_CatEvent = "K_Cat";
  // The two entries of each list differ, so playing from the wrong index would be noticed.
  window->m_ChatID1 = {"2_001", "2_002"};
  window->m_ChatID2 = {"2_003", "2_004"};
  window->m_ChatID3 = {"2_005", "2_006"};
  window->m_UncompleteTips = "tip_window";
  TapOp(window);
  EXPECT_EQ(Playing(), "2_001") << "before the cat event";
  CloseChat();
  TapOp(window);
  EXPECT_EQ(Playing(), "");
  EXPECT_EQ(Top(), "tip_window") << "seen, the cat still there";
  DataMgr::SaveDo("K_Cat");
  TapOp(window);
  // The tap copies the first entries of the second and third lists into the operation's own before
  // and end paragraphs, and completion then plays them.
  EXPECT_EQ(window->m_BeforChat, "2_003");
  EXPECT_EQ(window->m_EndChat, "2_005");
  Advance(0.5);
  EXPECT_EQ(Playing(), "2_003") << "the completion with the entry-0 chats";
}

TEST_F(Chapter2PopsTest, ShortWindowListsAreReadOnlyAsFarAsTheyGo) {
  auto* window = MakeOp<M2_WindowEvent>("M2_Window");
  window->m_CatEvent = "K_Cat";
  window->m_ChatID1 = {"2_001"};
  DataMgr::SaveDo("K_Cat");
  // The cat event is done while 2_001 is still unseen. With a single entry in the list this tap
  // plays nothing, not even that entry.
  TapOp(window);
  EXPECT_EQ(Playing(), "");
  // Writes the key that marks a paragraph as seen, without playing it.
  DataMgr::SaveDo("WatchChat2_001");
  TapOp(window);
  // The second and third lists are empty, so the paragraph stays blank, yet the operation must
  // still complete.
  EXPECT_EQ(window->m_BeforChat, "");
  Advance(1.5);
  EXPECT_EQ(window->m_Value(), 1);
}

TEST_F(Chapter2PopsTest, TheOldManWaitsForEveryTask) {
  auto* man = MakeOp<M2_OldManOp>("M2_OldMan");
  for (const char* key : {"M2_Task1", "M2_Task2", "M2_Task3"}) man->m_Tasks.emplace_back(MakeOp<OperationBase>(key));
  man->m_soundName = "sound_149";
  man->m_FailsoundName = "sound_156";
  man->m_FailChatID = "2_007";
  man->m_Tasks[0]->Setm_Value(1);
  // The middle task is left undone, so a check that looked at just the first or the last task
  // would wrongly succeed.
  man->m_Tasks[2]->Setm_Value(1);
  TapOp(man);
  EXPECT_TRUE(Played("sound_156"));
  EXPECT_EQ(Playing(), "2_007");
  CloseChat();
  Advance(1.5);
  EXPECT_EQ(man->m_Value(), 0);
  man->m_Tasks[1]->Setm_Value(1);
  TapOp(man);
  EXPECT_TRUE(Played("sound_149"));
  Advance(1.5);
  EXPECT_EQ(man->m_Value(), 1);
}

TEST_F(Chapter2PopsTest, ACarKeyButtonSucceedsOnceThenFailsAndIsWiredOnce) {
  auto* pop = MakePop<CarKeyBagPop>("Item2_CarKeys");
  pop->m_LimitOp = {"K_Limit"};
  // Flags and buttons are matched by position: button 0 saves M2_Key1 and button 1 would save
  // M2_Key2, so both lists must keep the same order.
  pop->m_ExOp = {"M2_Key1", "M2_Key2"};
  for (const char* name : {"Key1", "Key2"}) {
    engine::GameObject* go = Element(name, pop->gameObject()->transform());
    pop->m_Trigger.emplace_back(go->AddComponent<engine::Image>());
    // The list holds the image, while the button sits on the same object and is fetched from
    // there.
    go->AddComponent<engine::Button>();
  }
  pop->m_SoundSuccessName = "sound_149";
  pop->m_SoundFailName = "sound_156";
  pop->m_FailChat = "2_004";
  pop->Init({"Item2_CarKeys"});
  // A second listener added here would make one press act twice; the exact sound lists below would
  // expose it.
  pop->Init({"Item2_CarKeys"});
  engine::Button* first = pop->m_Trigger[0]->GetComponent<engine::Button>();

  first->onClick.Invoke();
  EXPECT_EQ(Playing(), "2_004") << "a limit is missing";
  EXPECT_EQ(Notes(), std::vector<std::string>{"sound_156"});
  CloseChat();
  EXPECT_FALSE(DataMgr::IsDo("M2_Key1"));

  DataMgr::SaveDo("K_Limit");
  first->onClick.Invoke();
  EXPECT_EQ(Notes(), std::vector<std::string>{"sound_149"}) << "once, though initialised twice";
  EXPECT_TRUE(DataMgr::IsDo("M2_Key1"));
  EXPECT_FALSE(DataMgr::IsDo("M2_Key2"));
  // The flag is already saved, so this press counts as a failure: the fail sound plays, but no
  // paragraph comes with it.
  first->onClick.Invoke();
  EXPECT_EQ(Notes(), std::vector<std::string>{"sound_156"}) << "pressed twice";
  EXPECT_EQ(Playing(), "");
  // With two flags the valid indexes are 0 and 1, so 5 must be ignored without even a sound.
  pop->Btn_ExOp(5);  // past the flags: nothing
  EXPECT_TRUE(Notes().empty());
}

TEST_F(Chapter2PopsTest, TheDuctCompletesItsEndAtEachClosingOnceItsKeysHold) {
  auto* duct = MakePop<PopVentilatingDuct>("Pop_Duct");
  auto* end = MakeOp<OperationBase>("M2_DuctEnd");
  end->m_BeforChat = "2_003";
  duct->m_EndPreOps = {"K_Screw"};
  duct->m_EndOp = end;
  // The close-up is not opened first; closing alone performs the check.
  duct->Close();
  Advance(0.5);
  EXPECT_EQ(Playing(), "");
  DataMgr::SaveDo("K_Screw");
  duct->Close();
  Advance(0.5);
  EXPECT_EQ(Playing(), "2_003");
}

TEST_F(Chapter2PopsTest, TheTrafficCloseUpRunsItsOperationOnEachOpeningOnceItsKeysHold) {
  auto* pop = MakePop<M2PopTraffic>("Pop_Traffic");
  auto* op = MakeOp<OperationBase>("M2_TrafficLight");
  pop->m_OpenOpPreCondition = {"K_Traffic1", "K_Traffic2"};
  pop->m_OpenOpWithCondition = op;
  // One key of two, so a check satisfied by any single key would run the operation too early.
  DataMgr::SaveDo("K_Traffic1");
  pop->Open();
  Advance(1.5);
  EXPECT_TRUE(pop->gameObject()->activeSelf()) << "the close-up opens either way";
  EXPECT_FALSE(DataMgr::IsDo("M2_TrafficLight")) << "one key still missing";
  DataMgr::SaveDo("K_Traffic2");
  pop->Open();
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("M2_TrafficLight"));
}

TEST_F(Chapter2PopsTest, TheTreeHolePlaysItsParagraphOnceItsKeyHoldsAndOnlyWhileUnseen) {
  auto* pop = MakePop<M2PopTreeHole>("Pop_TreeHole");
  pop->m_PreOp = "K_TreeHole";
  pop->m_ChatID = "2_003";
  pop->Open();
  EXPECT_EQ(Playing(), "") << "its key is not done";
  DataMgr::SaveDo("K_TreeHole");
  pop->Open();
  EXPECT_EQ(Playing(), "2_003");
  CloseChat();
  pop->Open();
  EXPECT_EQ(Playing(), "") << "seen";
}

TEST_F(Chapter2PopsTest, TheStatueClosesTheTopCloseUpOnlyOnceEveryKeyHolds) {
  auto* statue = MakePop<StatuePop>("Pop_Statue");
  statue->m_PreOp = {"K_Statue1", "K_Statue2"};
  statue->Btn_Open();
  Advance(1.0);
  // A close-up must be open at this point, or finding the list empty at the end would prove
  // nothing.
  ASSERT_FALSE(PopMgr::Instance()->m_OpenedPops.empty());
  DataMgr::SaveDo("K_Statue1");
  statue->CheckComplete();
  // Closing takes time to animate, so the wait is needed before deciding that the statue stayed
  // open.
  Advance(1.0);
  EXPECT_FALSE(PopMgr::Instance()->m_OpenedPops.empty());
  DataMgr::SaveDo("K_Statue2");
  statue->CheckComplete();
  Advance(1.0);
  EXPECT_TRUE(PopMgr::Instance()->m_OpenedPops.empty()) << "closed with its animation";
  EXPECT_FALSE(statue->gameObject()->activeSelf());
}

TEST_F(Chapter2PopsTest, ClosingTheTelevisionTurnsTheLivingRoomsSoundDownToHalf) {
  auto* room = MakePanel<M2_10_LivingRoom2>("M2_10_LivingRoom2");
  auto* tv = Element("TV", room->gameObject()->transform())->AddComponent<engine::AudioSource>();
  tv->SetVolume(1);
  room->m_Audio1 = tv;
  auto* pop = MakePop<M2_TVPop>("Pop_TV");
  pop->m_Mpanel = room;
  pop->Open();
  pop->Close();
  // The close-up is inactive at once while the fade has only begun, so the fade must go on without
  // it.
  EXPECT_FALSE(pop->gameObject()->activeSelf());
  Advance(0.25);
  EXPECT_LT(tv->volume(), 1.0f);
  EXPECT_GT(tv->volume(), 0.5f) << "on its way";
  Advance(0.5);
  // The fade's last step is the last frame before its end: just above the target.
  const float last = tv->volume();
  EXPECT_GT(last, 0.5f);
  EXPECT_LT(last, 0.55f);
  Advance(0.5);
  // The volume settles at its last step instead of snapping to 0.5, so it is compared with that
  // step and not with the target.
  EXPECT_FLOAT_EQ(tv->volume(), last) << "the fade is over";
}

TEST_F(Chapter2PopsTest, TheStorageRoomChecksItsDuctAtOpeningUntilTheDuctsEndIsDone) {
  auto* room = MakePanel<M2_12_StorageRoom2>("M2_12_StorageRoom2");
  auto* duct = MakePop<PopVentilatingDuct>("Pop_Duct");
  auto* end = MakeOp<OperationBase>("M2_DuctEnd");
  end->m_BeforChat = "2_003";
  duct->m_EndPreOps = {"K_Screw"};
  duct->m_EndOp = end;
  room->m_VentilatingDuct = duct;
  room->Open();
  Advance(0.5);
  EXPECT_EQ(Playing(), "") << "the duct's key is not done";
  DataMgr::SaveDo("K_Screw");
  // The room is opened again without being closed, so the new key is picked up by the opening
  // itself.
  room->Open();
  Advance(0.5);
  EXPECT_EQ(Playing(), "2_003") << "the duct's end starts at the room's opening";
}

TEST_F(Chapter2PopsTest, TheBasementsGeneratorHumsAtOpeningOnlyOnceItRuns) {
  auto* room = MakePanel<M2_14_Basement2>("M2_14_Basement2");
  auto* hum = Element("Generator", room->gameObject()->transform())->AddComponent<engine::AudioSource>();
  // The source starts disabled, so finding it enabled later can only come from the room's opening.
  hum->SetEnabled(false);
  room->m_Audio = hum;
  room->m_PreOp = "M2_Generator";
  room->Open();
  EXPECT_FALSE(hum->enabled());
  DataMgr::SaveDo("M2_Generator");
  room->Open();
  EXPECT_TRUE(hum->enabled());
}

// A panel's first-visit thread comes with the end of its opening paragraph while the panel's
// own opening key is not yet done; an empty thread id delivers nothing.
TEST_F(Chapter2PopsTest, TheFirstVisitThreadComesOnlyBeforeThePanelsOpeningKey) {
  // A delivery plays the phone's sound (this fixture has no chat page, so it goes no further).
  auto delivered = [this] { return Played("sound_157"); };
  auto* room = MakePanel<M2_10_LivingRoom2>("M2_10_LivingRoom2");
  Notes();
  room->m_PhoneChatID = "";
  // Calls the end of the paragraph directly, so no opening paragraph has to be played first.
  room->ChatEnd();
  EXPECT_FALSE(delivered()) << "no thread named";
  room->m_PhoneChatID = "2_002";
  // The key is the panel's operation name, which MakePanel sets, followed by Open.
  DataMgr::SaveDo("M2_10_LivingRoom2Open");
  room->ChatEnd();
  EXPECT_FALSE(delivered()) << "visited before";
  // Saving 0 over the key makes it count as not done again, so the same room can stand for a first
  // visit.
  DataMgr::SaveDo("M2_10_LivingRoom2Open", "0");
  room->ChatEnd();
  EXPECT_TRUE(delivered()) << "the first visit";
}

TEST_F(Chapter2PopsTest, TheStorageBoxCompletesWithItsSoundOnlyOnceEveryKeyHolds) {
  auto* room = MakePanel<M2_11_StorageRoom1>("M2_11_StorageRoom1");
  room->m_BoxPreOp = {"K_Box1", "K_Box2"};
  room->m_SuccessSound = "sound_149";
  room->m_BoxOp = MakeOp<OperationBase>("M2_Box");
  DataMgr::SaveDo("K_Box1");
  room->DOCompleteBoxOp();
  Advance(1.5);
  EXPECT_FALSE(DataMgr::IsDo("M2_Box"));
  // This check must also be negative: the sound belongs to the completion and may not play on a
  // refused attempt.
  EXPECT_FALSE(Played("sound_149"));
  DataMgr::SaveDo("K_Box2");
  room->DOCompleteBoxOp();
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("M2_Box"));
  EXPECT_TRUE(Played("sound_149"));
}

TEST_F(Chapter2PopsTest, TheBookshelfLightsOnlyAsManyPicturesAsItsListsHold) {
  auto* shelf = MakePop<BookshelfPop>("Pop_Bookshelf");
  shelf->m_LightOpName = "M2_Light";
  for (const char* name : {"Shelf1", "Shelf2"})
    shelf->m_LightImg.emplace_back(Element(name, shelf->gameObject()->transform())->AddComponent<engine::Image>());
  engine::GameObject* key = Element("Key1", shelf->gameObject()->transform());
  key->SetActive(false);
  shelf->m_LightKeyImg.emplace_back(key->AddComponent<engine::Image>());
  // One sprite and one key image stand against two pictures, so index 0 can be lit and index 1 has
  // to be left alone instead of reading past the shorter lists.
  shelf->m_LightSpr.push_back(std::make_shared<engine::Sprite>());
  shelf->m_LightChat = "2_008";
  DataMgr::SaveDo("M2_Light");
  shelf->Open();
  EXPECT_TRUE(key->activeSelf());
  EXPECT_EQ(shelf->m_LightImg[0]->sprite, shelf->m_LightSpr[0]);
  EXPECT_EQ(shelf->m_LightImg[1]->sprite, nullptr);
  EXPECT_EQ(Playing(), "2_008");
}

}  // namespace

namespace {

// Objects that die during their wait give back the blockers they hold.
class Chapter2HeldTouchTest : public Chapter2PopsTest {};

TEST_F(Chapter2HeldTouchTest, ALightSwitchGoneDuringItsErrorMarkLeavesTheInterfaceFree) {
  auto* light = MakeOp<M2LightCtr>("M2_Light");
  light->m_PreOp = {"K_Missing"};
  // Called directly, and with no error mark wired; the touch blocker is taken all the same.
  light->fail();
  ASSERT_TRUE(UIBlocked());
  world().DestroyImmediate(light->gameObject());
  // Runs beyond the time the mark would have lasted, so a late step of the destroyed switch would
  // have had its chance to block touch again.
  Advance(1.1);
  EXPECT_FALSE(UIBlocked());
}

TEST_F(Chapter2HeldTouchTest, AGeneratorGoneDuringItsPullLeavesTheSceneFree) {
  auto* gen = MakeOp<StartGeneratorOp>("M2_PullRod");
  gen->m_PullRod = Rect("Rod");
  gen->m_pulltime = 0.25f;
  gen->Init();
  TapOp(gen);
  ASSERT_TRUE(GameBlocked());
  world().DestroyImmediate(gen->gameObject());
  // The full swing would take 0.5 s, so this passes the moment at which the living generator would
  // have released the blocker itself.
  Advance(0.6);
  EXPECT_FALSE(GameBlocked());
}

}  // namespace
