// Chapter 1's operations and close-ups: the ending chosen by the meters and its key back to 0,
// the box wheels, the faucet, the fire taps, the bird, the art-room gate and the pop-ups that
// switch pictures or deliver chats.
#include <functional>

#include "engine/media/render.h"
#include "engine/ui/particle_system.h"
#include "phone/window_chat.h"
#include "scenes/chapter1/m1_operations.h"
#include "scenes/chapter1/m1_pops.h"
#include "tests/scenes/chapter1_fixture.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"
#include "tests/support/case_names.h"

namespace {

// A chapter root that only counts what the chapter's operations ask of it.
class CountingMission : public MissionBase {
 public:
  // Both overrides only record the call, so a test can check that an operation asked for the
  // chapter's end or for a panel without either taking place.
  void MissionEnd() override { ++ends; }
  void Btn_NextMPanel(int Number) override { panels.push_back(Number); }
  int ends = 0;
  std::vector<int> panels;
};

}  // namespace

QUORVAN_COMPONENT(CountingMission, MissionBase);

namespace {

using scenes_testing::Chapter1Fixture;

class Chapter1OperationsTest : public Chapter1Fixture {
 public:
  // The base SetUp goes first because the new element hangs on its chapter object. The counting
  // root must be m_MissionNow before a test taps anything, or the calls would not reach its
  // counters.
  void SetUp() override {
    Chapter1Fixture::SetUp();
    counting = Element("CountingMission", chapter->transform())->AddComponent<CountingMission>();
    MissionManager::Instance()->m_MissionNow = counting;
  }
  void TapOp(engine::IPointerClickHandler* op) {
    // Calls the handler directly with a default event, without hit testing, so nothing lying over
    // the operation can take the tap.
    engine::PointerEventData e;
    op->OnPointerClick(e);
  }
  void Select(const std::string& item) {
    BagItem* slot = bag->GetItemByName(item);
    if (!slot) slot = Give(item);
    Tap(slot);
  }
  std::string Top() { return root().m_TopText->enabled() ? root().m_TopText->text : ""; }
  Window_Chat* Chat() { return WindowManager::Instance()->GetWindow<Window_Chat>(WindowName::Window_Chat); }
  // Ends whatever dialogue plays, as often as one starts, for up to `seconds`.
  void CloseChats(double seconds) {
    // One pass is one frame, counted at 60 a second, so 3 s gives 180 passes. The loop goes on
    // after a close because the next dialogue may start some frames later.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      // isOpen is a static flag that tests also set by hand, so the window pointer is checked as
      // well before it is used.
      if (Window_Chat::isOpen && Chat()) Chat()->Close();
      Step();
    }
  }
  engine::Text* Wheel(const std::string& name, const std::string& digit) {
    auto* t = Element(name, chapter->transform())->AddComponent<engine::Text>();
    t->SetText(digit);
    return t;
  }

  CountingMission* counting = nullptr;
};

// ---- the ending -------------------------------------------------------------------------------

struct MeterCase {
  int sense, sensibility;
  const char* end;
};
std::ostream& operator<<(std::ostream& os, const MeterCase& c) {
  return os << "sense " << c.sense << " sensibility " << c.sensibility << " ends " << c.end;
}

class EndingByMeters : public Chapter1OperationsTest, public ::testing::WithParamInterface<MeterCase> {};

TEST_P(EndingByMeters, TheClosingParagraphFollowsTheMetersAndTheKeyReadsZeroAfter) {
  const MeterCase& c = GetParam();
  GameDataManager::SaveSense("1_002", c.sense);
  GameDataManager::SaveSensibility("1_002", c.sensibility);
  auto* end = MakeOp<M1EndOp>("1_End");
  end->m_End1 = "1_007";
  end->m_End2 = "1_008";
  end->m_Img = Element("Picture", chapter->transform())->AddComponent<engine::Image>();
  end->m_Img->material = engine::Material::Create("M1_Rope", "UI/Default");
  end->Init();
  EXPECT_NE(end->m_Mat, nullptr);
  EXPECT_EQ(end->ChooseEnd(), c.end);

  TapOp(end);
  EXPECT_EQ(end->m_EndChat, c.end);
  // The tap itself fixes the chosen paragraph and puts the cutoff at 1.1, before any frame runs.
  // The dialogue comes later, within the 600 frames allowed below.
  EXPECT_FLOAT_EQ(end->m_Mat->GetFloat("_CutoffHeight"), 1.1f);
  for (int i = 0; i < 600 && !Window_Chat::isOpen; ++i) Step();
  ASSERT_TRUE(Window_Chat::isOpen);
  EXPECT_EQ(Chat()->m_ParagraphId, c.end);
  CloseChats(3);
  EXPECT_EQ(counting->ends, 1);
  EXPECT_EQ(end->m_Value(), 0);
  // The empty default tells a written 0 from a missing key. With the value back at 0 the operation
  // does not count as done, which lets the tap below play the ending again.
  EXPECT_EQ(GameDataManager::GetData("1_End", ""), "0");
  // It can be played again.
  TapOp(end);
  CloseChats(4);
  EXPECT_EQ(counting->ends, 2);
}

// Sense 5 over sensibility 2 gives m_End1. Sense 1 under 4 gives m_End2, and so does the tie at 2
// and 2, so being equal is not enough for the first ending.
INSTANTIATE_TEST_SUITE_P(Chapter1, EndingByMeters,
                         ::testing::Values(MeterCase{5, 2, "1_007"}, MeterCase{2, 2, "1_008"},
                                           MeterCase{1, 4, "1_008"}),
                         testing_support::NamedCases{});

TEST_F(Chapter1OperationsTest, TheEndZoomMovesTheSecondCameraInAndBack) {
  auto* end = MakeOp<M1EndOp>("1_End");
  engine::Transform* camera = root().Camera2.Get();
  ASSERT_NE(camera, nullptr);
  // The start is set by hand so that the way back has a known target: z goes from -795 to -600
  // with y at -80, then returns to -795, each move within 1.3 s.
  camera->SetLocalPosition({0, 0, -795});
  end->ZoomIn();
  Advance(1.3);
  EXPECT_NEAR(camera->localPosition().y, -80, 0.5);
  EXPECT_NEAR(camera->localPosition().z, -600, 0.5);
  // Touch is blocked before the zoom out, so the last check shows that ZoomOut lifts the blocker
  // by itself.
  end->SetCanUITouch(false);
  end->ZoomOut();
  Advance(1.3);
  EXPECT_NEAR(camera->localPosition().z, -795, 0.5);
  EXPECT_FALSE(UIBlocked());
}

// ---- the box ----------------------------------------------------------------------------------

TEST_F(Chapter1OperationsTest, BoxWheelsWrapAndOpenOnlyAtTheCode) {
  auto* box = MakeOp<BoxOperationItem>("1_Box");
  engine::GameObject* lid = Element("Lid", chapter->transform());
  box->ima = lid;
  // The wheels begin at 9, 1, 7 and an unreadable x. One turn takes 9 round to 0 and one takes x
  // to 1, which makes 0171. Three more turns of the first wheel give 3171, and one more of the
  // last gives 3172, the code.
  box->txt1 = Wheel("W1", "9");
  box->txt2 = Wheel("W2", "1");
  box->txt3 = Wheel("W3", "7");
  box->txt4 = Wheel("W4", "x");
  box->BtnBoxPassword1();
  EXPECT_EQ(box->txt1->text, "0");
  box->BtnBoxPassword4();
  EXPECT_EQ(box->txt4->text, "1") << "an unreadable wheel counts as 0";
  // The object in ima enters this list once the code is reached. The list names what is switched
  // off at completion, which is how the lid goes away after the tap.
  EXPECT_TRUE(box->m_ObjActiveFalse.empty());
  for (int i = 0; i < 3; ++i) box->BtnBoxPassword1();
  EXPECT_EQ(box->txt1->text, "3");
  EXPECT_FALSE(box->PasswordIsCorrect()) << "3171";
  engine::LogCapture log;
  box->BtnBoxPassword4();
  // The log is read before PasswordIsCorrect is called below, so the entry can only come from the
  // turn.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "111111111")) << "the turn checks the code";
  EXPECT_TRUE(box->PasswordIsCorrect()) << "3172";
  ASSERT_EQ(box->m_ObjActiveFalse.size(), 1u);
  EXPECT_EQ(box->m_ObjActiveFalse[0].Get(), lid);
  Advance(1.5);
  EXPECT_FALSE(DataMgr::IsDo("1_Box")) << "the wheels at the code leave the box shut until it is tapped";
  EXPECT_TRUE(lid->activeSelf());
  TapOp(box);
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("1_Box")) << "the tap opens it";
  EXPECT_FALSE(lid->activeSelf());
}

TEST_F(Chapter1OperationsTest, ABoxTappedAtAnotherNumberStaysShutAndSaysSo) {
  auto* box = MakeOp<BoxOperationItem>("1_Box");
  engine::GameObject* lid = Element("Lid", chapter->transform());
  box->ima = lid;
  // The lid is in the list from the start, so it is the refused tap, not an empty list, that keeps
  // it active.
  box->m_ObjActiveFalse = {lid};
  box->m_LockedTopTextId = "tip_box_locked";
  box->txt1 = Wheel("W1", "0");
  box->txt2 = Wheel("W2", "0");
  box->txt3 = Wheel("W3", "0");
  box->txt4 = Wheel("W4", "0");
  TapOp(box);
  Advance(1.5);
  EXPECT_FALSE(DataMgr::IsDo("1_Box"));
  EXPECT_TRUE(lid->activeSelf());
  EXPECT_EQ(Top(), "tip_box_locked");
  // Set to the code and tapped: open; turned on and back and tapped again, it does not run its
  // opening twice (its things would be given twice).
  for (auto [wheel, turns] : {std::pair{1, 3}, {2, 1}, {3, 7}, {4, 2}})
    for (int i = 0; i < turns; ++i)
      (wheel == 1   ? box->BtnBoxPassword1()
       : wheel == 2 ? box->BtnBoxPassword2()
       : wheel == 3 ? box->BtnBoxPassword3()
                    : box->BtnBoxPassword4());
  // From 0000, turns of 3, 1, 7 and 2 set the wheels to 3172. Time then passes without a tap, and
  // the box must still be shut.
  Advance(1.5);
  EXPECT_FALSE(DataMgr::IsDo("1_Box"));
  TapOp(box);
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("1_Box"));
  EXPECT_FALSE(lid->activeSelf());
  int opened = 0;
  // The listener is added after the first opening and so counts only a further one. Ten turns
  // bring the fourth wheel full circle to 2, so the next tap comes at the right code and it is the
  // done state that must stop it.
  box->m_CompleteCall.m_CallBackEvent.AddListener([&] { ++opened; });
  for (int i = 0; i < 10; ++i) box->BtnBoxPassword4();
  TapOp(box);
  Advance(1.5);
  EXPECT_EQ(opened, 0);
}

// ---- the table of single taps -----------------------------------------------------------------

struct TapCase {
  const char* name;
  // Returns the operation as a plain click handler, so one table can hold operations of different
  // classes. A check that needs the operation again finds it by its name under the chapter.
  std::function<engine::IPointerClickHandler*(Chapter1OperationsTest&)> build;
  int taps;
  std::function<void(Chapter1OperationsTest&)> check;
};
std::ostream& operator<<(std::ostream& os, const TapCase& c) { return os << c.name; }

const TapCase kTapCases[] = {
    {"faucet: a missing precondition with the right item shows the tip, fails and still completes",
     [](Chapter1OperationsTest& t) {
       auto* op = t.MakeOp<FaucetOperation>("1_Faucet");
       op->m_PreOP = {"1_PipeFixed"};
       op->m_TipId = "tip_pipe";
       op->m_FailSound = "sound_156";
       op->m_SoundName = "sound_149";
       op->m_ChatId = "1_006";
       op->m_SelectItem.m_ItemName = "M1_Teacup";
       t.Select("M1_Teacup");
       return op;
     },
     1,
     [](Chapter1OperationsTest& t) {
       EXPECT_EQ(t.Top(), "tip_pipe");
       EXPECT_EQ(t.Played("sound_156"), 1u);
       EXPECT_EQ(t.Played("sound_149"), 0u);
       // A missing precondition does not stop the faucet: with the right item it is done all the
       // same, but with the tip and the fail sound in place of the success sound and the chat.
       EXPECT_TRUE(DataMgr::IsDo("1_Faucet"));
       EXPECT_FALSE(GameDataManager::GetOpreationData("WatchChat1_006")) << "no after-chat in failure mode";
     }},
    {"faucet: preconditions done plays its chat after and completes its success operation",
     [](Chapter1OperationsTest& t) {
       auto* op = t.MakeOp<FaucetOperation>("1_Faucet");
       op->m_PreOP = {"1_PipeFixed"};
       op->m_SoundName = "sound_149";
       op->m_ChatId = "1_006";
       op->m_SuccessOp = t.MakeOp("1_FaucetNext");
       // No item name is set, so no selection is needed. With the precondition done the tap takes
       // the success path, which also completes m_SuccessOp.
       DataMgr::SaveDo("1_PipeFixed");
       return op;
     },
     1,
     [](Chapter1OperationsTest& t) {
       EXPECT_EQ(t.Played("sound_149"), 1u);
       EXPECT_TRUE(DataMgr::IsDo("1_Faucet"));
       EXPECT_TRUE(DataMgr::IsDo("1_FaucetNext"));
       EXPECT_TRUE(GameDataManager::GetOpreationData("WatchChat1_006"));
     }},
    {"faucet: a wrong item ends the tap",
     [](Chapter1OperationsTest& t) {
       auto* op = t.MakeOp<FaucetOperation>("1_Faucet");
       op->m_SelectItem.m_ItemName = "M1_Teacup";
       op->m_FailSound = "sound_156";
       t.Select("M1_Oil");
       return op;
     },
     1,
     [](Chapter1OperationsTest& t) {
       // A wrong item ends the tap before the fail path is reached: m_FailSound is set and stays
       // silent, since it belongs to missing preconditions.
       EXPECT_FALSE(DataMgr::IsDo("1_Faucet"));
       EXPECT_EQ(t.Played("sound_156"), 0u);
     }},
    {"fire with three taps needed: two taps only spark, the third completes",
     [](Chapter1OperationsTest& t) {
       auto* op = t.MakeOp<FireOperation>("1_Fire");
       op->m_ClickTime = 3;
       op->m_FireSound = "sound_101";
       op->m_Spark = t.Element("Spark", t.chapter->transform())->AddComponent<engine::ParticleSystem>();
       return op;
     },
     2,
     [](Chapter1OperationsTest& t) {
       EXPECT_EQ(t.Played("sound_101"), 2u);
       EXPECT_FALSE(DataMgr::IsDo("1_Fire"));
       auto* op = t.chapter->FindChild("1_Fire")->GetComponent<FireOperation>();
       // After two of the three taps the count stands at 2 and the spark plays. The third tap is
       // made in this check, so one case covers the state before and after it.
       EXPECT_EQ(op->CurrentClickTime, 2);
       EXPECT_TRUE(op->m_Spark->isPlaying());
       t.TapOp(op);
       t.Advance(1.5);
       EXPECT_EQ(t.Played("sound_101"), 3u);
       EXPECT_TRUE(DataMgr::IsDo("1_Fire"));
     }},
    {"fire before its precondition shows the tip and counts nothing",
     [](Chapter1OperationsTest& t) {
       auto* op = t.MakeOp<FireOperation>("1_Fire");
       op->m_Pre = "1_GasOpen";
       op->m_TipsID = "tip_gas";
       op->m_FireSound = "sound_101";
       return op;
     },
     1,
     [](Chapter1OperationsTest& t) {
       EXPECT_EQ(t.Top(), "tip_gas");
       EXPECT_EQ(t.Played("sound_101"), 0u);
       // The refused tap must not raise the count, or taps made before 1_GasOpen is done would
       // later help to complete the fire.
       EXPECT_EQ(t.chapter->FindChild("1_Fire")->GetComponent<FireOperation>()->CurrentClickTime, 0);
     }},
    {"bird: a failed item test plays the sound at once and runs the false operation",
     [](Chapter1OperationsTest& t) {
       auto* op = t.MakeOp<CatchBirdOperation>("1_Bird");
       // Nothing is selected, so the test for this item fails, and m_FalseOp is completed in place
       // of the bird's own operation.
       op->m_SelectItem.m_ItemName = "M1_Teacup";
       op->m_SoundName = "sound_102";
       op->m_FalseOp = t.MakeOp("1_BirdFlies");
       return op;
     },
     1,
     [](Chapter1OperationsTest& t) {
       EXPECT_EQ(t.Played("sound_102"), 1u);
       EXPECT_FALSE(DataMgr::IsDo("1_Bird"));
       EXPECT_TRUE(DataMgr::IsDo("1_BirdFlies"));
     }},
    {"bird: the right item completes and plays the sound at the end",
     [](Chapter1OperationsTest& t) {
       auto* op = t.MakeOp<CatchBirdOperation>("1_Bird");
       op->m_SoundName = "sound_102";
       op->m_FalseOp = t.MakeOp("1_BirdFlies");
       return op;
     },
     1,
     [](Chapter1OperationsTest& t) {
       EXPECT_EQ(t.Played("sound_102"), 1u);
       EXPECT_TRUE(DataMgr::IsDo("1_Bird"));
       EXPECT_FALSE(DataMgr::IsDo("1_BirdFlies"));
     }},
    {"radio: plays its sound and completes; done it only logs",
     [](Chapter1OperationsTest& t) { return t.MakeOp<RadioPlayOp>("1_Radio"); }, 2,
     [](Chapter1OperationsTest& t) {
       // Two taps but one sound: the first completes the operation and the second finds it done.
       // The clip comes from the operation itself, as the case sets none.
       EXPECT_EQ(t.Played("sound_104"), 1u);
       EXPECT_TRUE(DataMgr::IsDo("1_Radio"));
     }},
    {"photo: a wrong item plays the fail sound",
     [](Chapter1OperationsTest& t) {
       auto* op = t.MakeOp<M1PhotoOp>("1_Photo");
       op->m_SelectItem.m_ItemName = "M1_Note";
       op->m_soundName = "sound_149";
       op->m_FailsoundName = "sound_156";
       t.Select("M1_Oil");
       return op;
     },
     1,
     [](Chapter1OperationsTest& t) {
       // Unlike the faucet, this operation answers a wrong item with its fail sound, but it still
       // stays undone.
       EXPECT_EQ(t.Played("sound_156"), 1u);
       EXPECT_FALSE(DataMgr::IsDo("1_Photo"));
     }},
};

class TapCases : public Chapter1OperationsTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapCases, Run) {
  engine::IPointerClickHandler* op = GetParam().build(*this);
  for (int i = 0; i < GetParam().taps; ++i) {
    TapOp(op);
    // The pause lets a delayed completion be stored before the next tap; the radio's second tap
    // has to find the first one done.
    Advance(1.5);
  }
  CloseChats(1);
  GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Chapter1, TapCases, ::testing::ValuesIn(kTapCases), testing_support::NamedCases{});

TEST_F(Chapter1OperationsTest, DocumentCompletesOnlyWhileNotDone) {
  auto* doc = MakeOp<M1DocOp>("1_Doc");
  doc->Click();
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("1_Doc"));
  // Writing 0 makes the flag read as not done, so the second click can complete the operation once
  // more.
  DataMgr::SaveDo("1_Doc", "0");
  doc->Click();
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("1_Doc"));
}

TEST_F(Chapter1OperationsTest, MagicCircleDrawsOnlyWithEveryNeededItem) {
  auto* circle = MakeOp<PaintingMaigcCircle>("1_Circle");
  circle->m_NeedItem = {"M1_Oil", "M1_Note"};
  // One of the two needed items is in the bag, which is not enough: pressing must not begin the
  // drawing.
  Give("M1_Oil");
  engine::PointerEventData e;
  circle->OnPointerDown(e);
  EXPECT_FALSE(circle->m_isEnter);
}

// ---- pop-ups ----------------------------------------------------------------------------------

TEST_F(Chapter1OperationsTest, ArtRoomGateWithEveryPreconditionDoneMovesToThePanelBehindIt) {
  auto* gate = Element("ArtRoomGate", chapter->transform())->AddComponent<ArtRoomGate>();
  gate->m_FlagName = "1_AtArtGate";
  gate->m_NextPanel = 9;
  gate->m_Precondition = {"1_GateA", "1_GateB"};
  DataMgr::SaveDo("1_GateA");
  DataMgr::SaveDo("1_GateB");
  // The gate starts hidden, so an active object afterwards would mean that Btn_Open showed the
  // close-up as well as moving to panel 9.
  gate->gameObject()->SetActive(false);
  gate->Btn_Open();
  Advance(1);
  EXPECT_EQ(counting->panels, std::vector<int>{9});
  EXPECT_FALSE(gate->gameObject()->activeSelf());
  EXPECT_FALSE(DataMgr::IsDo("1_AtArtGate"));
}

TEST_F(Chapter1OperationsTest, ArtRoomGateBeforeItsPreconditionsOpensAndFlagsThePresence) {
  auto* gate = Element("ArtRoomGate", chapter->transform())->AddComponent<ArtRoomGate>();
  gate->m_FlagName = "1_AtArtGate";
  gate->m_NextPanel = 9;
  gate->m_Precondition = {"1_GateA", "1_GateB"};
  // One of the two preconditions is not enough to pass, so the pop-up opens instead. Its flag
  // reads 1 while it is open and 0 after Close.
  DataMgr::SaveDo("1_GateA");
  gate->gameObject()->SetActive(false);
  gate->Btn_Open();
  Advance(1);
  EXPECT_TRUE(counting->panels.empty());
  EXPECT_TRUE(gate->gameObject()->activeSelf());
  EXPECT_EQ(GameDataManager::GetData("1_AtArtGate", ""), "1");
  gate->Close();
  EXPECT_EQ(GameDataManager::GetData("1_AtArtGate", ""), "0");
}

TEST_F(Chapter1OperationsTest, PaintingWithAShortScareListPlaysNoScareItLacks) {
  auto* pop = Element("PaintingBagPop", chapter->transform())->AddComponent<PaintingBagPop>();
  pop->m_CheckOp = "1_Checked";
  pop->m_ScareSoundName = "sound_165";
  // With 1_Checked done the scare is taken from index 1, and this list ends at index 0. The pop-up
  // must skip the scare and still show Anim, not fall back to the first entry.
  pop->m_JumpScare = {MakeOp("1_Scare0")};
  pop->Anim = Element("Anim", chapter->transform());
  pop->Anim->SetActive(false);
  DataMgr::SaveDo("1_Checked");
  pop->Open();
  Advance(1.5);
  EXPECT_TRUE(pop->Anim->activeSelf());
  EXPECT_EQ(Played("sound_165"), 0u);
  EXPECT_FALSE(DataMgr::IsDo("1_Scare0"));
}

TEST_F(Chapter1OperationsTest, PaintingScaresWithTheSecondEntryWhileTheFirstIsNotDone) {
  auto* pop = Element("PaintingBagPop", chapter->transform())->AddComponent<PaintingBagPop>();
  pop->m_CheckOp = "1_Checked";
  pop->m_ScareSoundName = "sound_165";
  pop->m_JumpScare = {MakeOp("1_Scare0"), MakeOp("1_Scare1")};
  pop->Open();
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("1_Scare0"));
  // The first opening, with 1_Checked not done, completed entry 0. That entry is put back to not
  // done here, and 1_Checked then moves the choice to entry 1, so the sound has played twice in
  // all.
  DataMgr::SaveDo("1_Scare0", "0");
  DataMgr::SaveDo("1_Checked");
  pop->Open();
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("1_Scare1"));
  EXPECT_EQ(Played("sound_165"), 2u);
}

TEST_F(Chapter1OperationsTest, PhotoTurnsOnceItsKeysAreDoneAndLeavesTheBagAfterTheLast) {
  Give("M1_Letter");
  auto* pop = Element("M1_Letter", chapter->transform())->AddComponent<PhotoBagPop>();
  pop->Setm_BagItemName("M1_Letter");
  pop->m_OpName = {"1_PhotoA"};
  // Two sets of keys are at work: m_OpName decides when the picture turns, m_DeletePreOp when a
  // close removes the item. The first close below comes with neither done, so the letter stays in
  // the bag.
  pop->m_OperationName = "1_PhotoTurned";
  pop->m_DeletePreOp = {"1_PhotoUsed"};
  pop->m_OriImage = Element("Ori", pop->gameObject()->transform());
  pop->m_NewImage = Element("New", pop->gameObject()->transform());
  pop->Open();
  EXPECT_TRUE(pop->m_OriImage->activeSelf());
  EXPECT_FALSE(pop->m_NewImage->activeSelf());
  pop->Close();
  EXPECT_TRUE(bag->HasItem("M1_Letter"));
  DataMgr::SaveDo("1_PhotoA");
  pop->Open();
  EXPECT_TRUE(DataMgr::IsDo("1_PhotoTurned"));
  EXPECT_TRUE(pop->m_NewImage->activeSelf());
  EXPECT_FALSE(pop->m_OriImage->activeSelf());
  DataMgr::SaveDo("1_PhotoUsed");
  pop->Close();
  Step();
  EXPECT_FALSE(bag->HasItem("M1_Letter"));

  // With no keys to wait for, the photo is used up at its first close.
  Give("M1_Note");
  auto* note = Element("M1_Note", chapter->transform())->AddComponent<PhotoBagPop>();
  note->Setm_BagItemName("M1_Note");
  note->m_OriImage = Element("Ori", note->gameObject()->transform());
  note->m_NewImage = Element("New", note->gameObject()->transform());
  note->Open();
  // Opening alone uses nothing up; the item has to last until the close.
  ASSERT_TRUE(bag->HasItem("M1_Note"));
  note->Close();
  Step();
  EXPECT_FALSE(bag->HasItem("M1_Note"));
}

TEST_F(Chapter1OperationsTest, CatEyeCompletesItsOperationOnTheFirstOpening) {
  auto* pop = Element("CatEyePop", chapter->transform())->AddComponent<CatEyePop>();
  pop->m_OP = MakeOp("1_CatEye");
  pop->Open();
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("1_CatEye"));
}

TEST_F(Chapter1OperationsTest, ToiletWindowFlagStaysDoneAndRadioStaysWhileLeavingIsRefused) {
  auto* window = Element("ToiletWindowPop", chapter->transform())->AddComponent<ToiletWindowPop>();
  window->m_FlagName = "1_ToiletWindow";
  window->Open();
  window->Close();
  // This flag outlives the close, unlike the art-room gate's, which goes back to 0.
  EXPECT_TRUE(DataMgr::IsDo("1_ToiletWindow"));
  auto* radio = Element("RadioPop", chapter->transform())->AddComponent<RadioPop>();
  radio->m_AllowLeave = false;
  radio->Open();
  radio->Btn_Close();
  // The refusal has to hold over time, so a second passes in which a delayed closing would show.
  Advance(1);
  EXPECT_TRUE(radio->gameObject()->activeSelf());
}

}  // namespace
