// Operation props: the bicycle bell and its melody lock, the phone's code lamps and the
// school-bag lock, the door plate's delayed check, the glass done by another key and the code
// box, and chapter 1's glass, rope and paint jars as its template wires them to a tap; with
// the mends (notes outside the lock, short melodies, lamps outside the list, no chapter-1 root).
#include <algorithm>

#include "engine/media/audio.h"
#include "engine/ui/test_driver.h"
#include "gamedata/language_manager.h"
#include "scenes/bag_item.h"
#include "ui/ui_root.h"
#include "phone/window_chat.h"
#include "puzzles/locks/lock_music_box.h"
#include "puzzles/locks/lock_school_bag.h"
#include "scenes/mission1.h"
#include "puzzles/locks/bike_bell.h"
#include "scenes/props/box_password.h"
#include "scenes/props/burn_and_dark.h"
#include "scenes/props/doorplate.h"
#include "scenes/props/glass_anim.h"
#include "puzzles/locks/phone_start.h"
#include "scenes/props/uidetb.h"
#include "tests/scenes/chapter_fixture.h"
#include "tests/scenes/scene_fixture.h"
#include "ui/window_manager.h"

namespace {

// Tests props whose result hangs on other objects: a bell that plays a lock's key, lamps that
// flash the code held by the chapter root, and operations that wait for other keys or for a
// selected item. The first groups wire the props by hand in a bare scene; the last resumes
// chapters from the template and taps through the input driver. Keys and codes are shared, not
// copied, so the tests watch who draws them and when they are read. Delays are checked from both
// sides, just before and just after the moment. The chapter tests also restart the game and look
// up the rebuilt objects to see what was saved.
class PropsTest : public scenes_testing::SceneFixture {
 public:
  void TapOp(OperationBase* op) {
    engine::PointerEventData e;
    op->OnPointerClick(e);
  }
};

// ---- the bell ----

class BellTest : public PropsTest {
 public:
  // The key holds places in m_SoundNames, so {2, 0, 3, 1} sounds as sound_149, sound_101,
  // sound_156, sound_102. The closing call to Notes throws away what was recorded during set-up,
  // since it returns the notes since the last call.
  void SetUp() override {
    PropsTest::SetUp();
    box = Element("MusicBox", chapter->transform())->AddComponent<LockMusicBox>();
    box->m_SoundNames = {"sound_101", "sound_102", "sound_149", "sound_156"};
    box->m_KeyLength = 4;
    box->m_Key = {2, 0, 3, 1};
    bell = MakeOp<BikeBell>("M1_Bell");
    bell->m_BellImg = bell->gameObject()->AddComponent<engine::Image>();
    bell->m_Parent = box;
    bell->m_SoundInterval = 0.6f;
    bell->m_FirstChatID = "1_001";
    bell->Init();
    Notes();
  }
  // Needs an open chat, because the window found is used without a check; callers assert or test
  // Window_Chat::isOpen first.
  void CloseChat() { WindowManager::Instance()->FindWindow(WindowName::Window_Chat)->Close(); }
  LockMusicBox* box = nullptr;
  BikeBell* bell = nullptr;
};

TEST_F(BellTest, AFourNoteMelodyGivesTouchBackTwoPointFourSecondsAfterTheFirstSwingAndChatsOnce) {
  // Plain log lines are forced on because the test reads the key and the note names from them.
  Log::SetForceOpenLog(true);
  engine::LogCapture log;
  TapOp(bell);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "密码是2,0,3,1"));
  EXPECT_TRUE(UIBlocked());
  Advance(0.25);  // the first swing ends
  EXPECT_NEAR(bell->gameObject()->transform()->localEulerAngles().z, 5, 1.5);
  EXPECT_EQ(Notes(), std::vector<std::string>{"sound_149"});
  // The clock stands at 2.6 s. The four notes take 4 * 0.6 = 2.4 s after the 0.25 s swing, so
  // touch returns at about 2.65 s, between this check and the next.
  Advance(2.35);
  EXPECT_TRUE(UIBlocked()) << "touch stays blocked for the whole melody";
  EXPECT_EQ(Notes(), (std::vector<std::string>{"sound_101", "sound_156", "sound_102"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "播放了sound_102"));
  EXPECT_FALSE(Window_Chat::isOpen);
  Advance(0.1);
  EXPECT_FALSE(UIBlocked());
  ASSERT_TRUE(Window_Chat::isOpen) << "the first chat after the melody";
  CloseChat();
  EXPECT_TRUE(DataMgr::IsDo("WatchChat1_001"));

  TapOp(bell);
  // The second ring gets the full time at once; its four notes count by themselves because the
  // earlier ones were already taken by Notes.
  Advance(3);
  EXPECT_EQ(Notes().size(), 4u) << "every tap plays the melody";
  EXPECT_FALSE(Window_Chat::isOpen) << "the first chat only the first time";
  EXPECT_FALSE(UIBlocked());
}

TEST_F(BellTest, TheTuneStaysWrittenOutByNoteNameUntilTheNextRing) {
  std::vector<engine::Text*> marks;
  for (int i = 0; i < 4; ++i) {
    marks.push_back(Element("Note" + std::to_string(i), chapter->transform())->AddComponent<engine::Text>());
    bell->m_NoteMarks.push_back(marks.back());
  }
  bell->m_NoteNames = {"do", "re", "mi", "fa"};
  TapOp(bell);
  // The second note follows the first by 0.6 s, so at 0.9 s two notes have rung and the third mark
  // must still be blank.
  Advance(0.25 + 0.65);
  EXPECT_EQ(marks[0]->text, "mi");
  EXPECT_EQ(marks[1]->text, "do");
  EXPECT_EQ(marks[2]->text, "") << "not yet rung";
  Advance(3);
  std::vector<std::string> written;
  for (engine::Text* t : marks) written.push_back(t->text);
  EXPECT_EQ(written, (std::vector<std::string>{"mi", "do", "fa", "re"})) << "readable with the sound off";
  // The first ring ends with the bell's one-time chat, which is put away before the bell is tapped
  // again.
  if (Window_Chat::isOpen) CloseChat();
  // The key is changed without a new Init, so the bell has to read it from the box when it rings.
  // Four zeros make the last mark "do" where the old tune had "re".
  box->m_Key = {0, 0, 0, 0};
  TapOp(bell);
  EXPECT_EQ(marks[3]->text, "") << "a new ring clears the old tune";
  Advance(3);
  EXPECT_EQ(marks[3]->text, "do");
}

TEST_F(BellTest, TheBellPlaysTheMelodyTheBoxDrewAtItsLastPreparation) {
  // CloseInit draws a new key over the fixed one from SetUp. The draw is random, so the test
  // checks its length and range and works out the expected notes from the key itself.
  box->CloseInit();
  ASSERT_EQ(box->m_Key.size(), 4u);
  for (int k : box->m_Key) EXPECT_TRUE(k >= 0 && k < 4);
  std::vector<std::string> expected;
  for (int k : box->m_Key) expected.push_back(box->m_SoundNames[static_cast<size_t>(k)]);
  TapOp(bell);
  Advance(3);
  EXPECT_EQ(Notes(), expected);
}

TEST_F(BellTest, NotesOutsideTheLockAreSkippedAndAShortMelodyEndsEarly) {
  // Place 1 is sound_102; 7 and -1 lie outside the four sounds and give one warning each instead
  // of a note.
  box->m_Key = {1, 7, -1};  // two bad notes, one short of m_KeyLength
  engine::LogCapture log;
  TapOp(bell);
  // Leaves room for three intervals, about 2.1 s. A melody counted by m_KeyLength would hold touch
  // until about 2.65 s, so the check below tells the two apart.
  Advance(0.25 + 3 * 0.6 + 0.05);
  EXPECT_EQ(Notes(), std::vector<std::string>{"sound_102"});
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
  EXPECT_FALSE(UIBlocked()) << "touch is back after the notes there are";
}

TEST_F(BellTest, PuttingTheBellAwayMidMelodyStopsItAndGivesTouchBack) {
  TapOp(bell);
  // Only the first note has rung by now; the second would come at about 0.85 s.
  Advance(0.5);
  bell->gameObject()->SetActive(false);
  Advance(3);
  EXPECT_EQ(Notes().size(), 1u);
  EXPECT_FALSE(UIBlocked());
}

// ---- the phone's code lamps ----

class LampTest : public PropsTest {
 public:
  // The lamps hang below the chapter root so that their Init can find its code. They stay inactive
  // until a test shows them, because the flashing is timed from that moment.
  void SetUp() override {
    PropsTest::SetUp();
    engine::GameObject* rootGo = Element("Mission1", chapter->transform());
    mission = rootGo->AddComponent<Mission1>();
    *mission->m_SchoolBagKey = {2, 0, 5};
    lampsGo = Element("PhoneLight", rootGo->transform());
    lampsGo->SetActive(false);
    lights = lampsGo->AddComponent<PhoneLight>();
    for (int i = 0; i < 6; ++i)
      lights->m_LightImgs.push_back(
          Element("Lamp" + std::to_string(i), lampsGo->transform())->AddComponent<engine::Image>());
  }
  // The lamp that is lit (alpha above one half), or -1.
  int Lit() {
    // The loop does not stop at the first hit, so with two lamps lit the higher place would be
    // reported.
    int lit = -1;
    for (size_t i = 0; i < lights->m_LightImgs.size(); ++i)
      if (lights->m_LightImgs[i]->color.a > 0.5f) lit = static_cast<int>(i);
    return lit;
  }
  // Lit lamp at each of the given times (seconds since the lamps were shown).
  std::vector<int> LitAt(const std::vector<double>& times) {
    // Advances by differences, so the times must rise, and the call has to follow directly on
    // showing the lamps for them to count from there.
    std::vector<int> seen;
    double now = 0;
    for (double t : times) {
      Advance(t - now);
      now = t;
      seen.push_back(Lit());
    }
    return seen;
  }
  Mission1* mission = nullptr;
  engine::GameObject* lampsGo = nullptr;
  PhoneLight* lights = nullptr;
};

// The samples fall in the middle of a flash, for example 1.5 + 0.45 = 1.95 s for lamp 2. The round
// ends at 1.5 + 3 * 0.9 = 4.2 s and the next begins 1.5 s later at 5.7 s, so 6.15 and 7.05 s show
// lamps 2 and 0 again.
TEST_F(LampTest, TheCodeTwoZeroFiveFlashesInOrderNinetyHundredthsEachWithAPauseBetweenRounds) {
  auto* start = MakeOp<PhoneStart>("M1_PhoneStart");
  start->m_PhoneLight = lights;
  Log::SetForceOpenLog(true);
  engine::LogCapture log;
  // The lamps get their code through the phone start's Init here, not through a call of their own,
  // and this must come before they are shown.
  start->Init();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "初始化手机闪灯"));
  lampsGo->SetActive(true);
  for (const auto& lamp : lights->m_LightImgs) EXPECT_EQ(lamp->color.a, 0);
  // Lamp 2 from 1.5 s, lamp 0 from 2.4 s, lamp 5 from 3.3 s, dark from 4.2 s to 5.7 s, then again.
  EXPECT_EQ(LitAt({1.2, 1.95, 2.85, 3.75, 4.5, 5.5, 6.15, 7.05}), (std::vector<int>{-1, 2, 0, 5, -1, -1, 2, 0}));
}

TEST_F(LampTest, EachPlaceKeepsItsColourOnItsMarkOnceItHasFlashed) {
  std::vector<engine::Image*> marks;
  for (int i = 0; i < 3; ++i) {
    marks.push_back(Element("Mark" + std::to_string(i), lampsGo->transform())->AddComponent<engine::Image>());
    lights->m_StepMarks.push_back(marks.back());
  }
  // Every lamp gets a sprite of its own, so the sprite on a mark tells which lamp it was taken
  // from.
  for (size_t i = 0; i < lights->m_LightImgs.size(); ++i)
    lights->m_LightImgs[i]->sprite =
        engine::Sprite::Create(engine::Texture2D::Create("lamp" + std::to_string(i), 2, 2), {0, 0, 2, 2});
  lights->Init();
  lampsGo->SetActive(true);
  for (engine::Image* m : marks) EXPECT_EQ(m->color.a, 0);
  // The second lamp is 0.2 s into its flash, which is long enough for its sprite to be on the
  // mark.
  Advance(2.6);  // lamp 2 from 1.5 s, lamp 0 from 2.4 s
  EXPECT_EQ(marks[0]->sprite, lights->m_LightImgs[2]->sprite);
  EXPECT_GT(marks[0]->color.a, 0.9f);
  EXPECT_EQ(marks[1]->sprite, lights->m_LightImgs[0]->sprite);
  EXPECT_LT(marks[2]->color.a, 0.1f) << "the third place has not flashed yet";
  // 5.6 s lies in the dark pause from 4.2 to 5.7 s: the lamps are out while the three marks keep
  // the code readable.
  Advance(3.0);  // the pause after the round: every place still shows its colour
  EXPECT_EQ(marks[2]->sprite, lights->m_LightImgs[5]->sprite);
  for (engine::Image* m : marks) EXPECT_GT(m->color.a, 0.9f);
  EXPECT_EQ(Lit(), -1) << "the lamps themselves still flash one at a time";
}

TEST_F(LampTest, TheLampsShowALaterDrawIntoTheArrayTheyTookAtInit) {
  // Init takes hold of the root's array itself. The next line changes the contents and not the
  // pointer, so the lamps see the later code without a second Init.
  lights->Init();
  *mission->m_SchoolBagKey = {1, 1, 1};
  lampsGo->SetActive(true);
  EXPECT_EQ(LitAt({1.95, 2.85}), (std::vector<int>{1, 1}));
}

TEST_F(LampTest, ALampOutsideTheListIsSkipped) {
  *mission->m_SchoolBagKey = {2, 9, 0};
  // The code has a 9 among six lamps. That place takes up no time: lamp 0 starts at 2.4 s, when
  // lamp 2 ends, and is lit at 2.85 s.
  lights->Init();
  lampsGo->SetActive(true);
  engine::LogCapture log;
  EXPECT_EQ(LitAt({1.95, 2.85}), (std::vector<int>{2, 0})) << "lamp 0 follows lamp 2 at once";
  EXPECT_TRUE(log.HasFault(FaultKind::Content, "PhoneLight", "9"));
}

TEST_F(LampTest, WithoutAChapterOneRootTheLampsKeepTheirOwnListWithAWarning) {
  // Moved out from under the chapter root, so the search for it finds nothing and the lamps fall
  // back on the list they already hold.
  lampsGo->transform()->SetParent(chapter->transform());
  *lights->m_Key = {4, 4};
  engine::LogCapture log;
  lights->Init();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  EXPECT_EQ(*lights->m_Key, (std::vector<int>{4, 4}));
}

TEST_F(LampTest, TheSchoolBagLockDrawsItsCodeIntoTheRootBeforeThePhoneStartReadsIt) {
  auto* lock = Element("SchoolBag", mission->gameObject()->transform())->AddComponent<LockSchoolBag>();
  lock->m_KeyLength = 4;
  lock->m_PasswordLength = 3;
  // The lock draws its code and puts it in the root; the lamps' Init below comes after this so
  // that it picks up the drawn array.
  lock->CloseInit();
  const std::vector<int>& code = *lock->m_Key;
  ASSERT_EQ(code.size(), 6u);
  // Four digits are drawn from 0 to 2, as m_KeyLength and m_PasswordLength say; the array still
  // has six places and the last two stay 0.
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(i < 4 ? code[i] >= 0 && code[i] < 3 : code[i] == 0);
  // Compares the pointers, not the digits: equal contents in two arrays would not carry a later
  // draw across.
  EXPECT_TRUE(mission->m_SchoolBagKey == lock->m_Key) << "one array for the root and the lock";
  lights->Init();
  EXPECT_TRUE(lights->m_Key == lock->m_Key);
}

// ---- door plate, glass, code box ----

TEST_F(PropsTest, TheDoorPlateChecksAfterFiveHundredthsAndCompletesOnlyWhenEverythingIsDone) {
  auto* a = MakeOp("M1_A");
  auto* plate = MakeOp<Doorplate>("M1_Plate");
  plate->m_OperationBase = {a};
  plate->m_Preconditions = {"M1_Key"};
  plate->Init();
  Log::SetForceOpenLog(true);
  engine::LogCapture log;
  // One of the two conditions is met, the listed operation but not the precondition, so the check
  // runs and leaves the plate undone.
  DataMgr::SaveDo("M1_A");
  plate->On_Complete();
  Advance(0.1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "检测解锁中"));
  EXPECT_EQ(plate->m_Value(), 0) << "the key is not done yet";

  DataMgr::SaveDo("M1_Key");
  plate->On_Complete();
  // A single step is shorter than the delay, so the value must still be 0 even though both
  // conditions now hold.
  Step();
  EXPECT_EQ(plate->m_Value(), 0) << "not before 0.05 s";
  Advance(0.1);
  EXPECT_EQ(plate->m_Value(), 1);
}

TEST_F(PropsTest, TheGlassIsDoneByItsOtherKeyAndShowsItsDepth) {
  auto* glass = MakeOp<GlassAnim>("M1_Glass");
  auto* image = glass->gameObject()->AddComponent<engine::Image>();
  auto shared = engine::Material::Create("GlassMat", "UI/Glass");
  image->material = shared;
  glass->m_PreOp = "M1_Break";
  glass->Init();
  // The other key is not done yet, so the first Init must leave the glass undone; the second,
  // after the save, finds the key and completes it without a tap.
  EXPECT_EQ(glass->m_Value(), 0);
  DataMgr::SaveDo("M1_Break");
  glass->Init();
  EXPECT_EQ(glass->m_Value(), 1);
  ASSERT_TRUE(glass->m_Material);
  EXPECT_FLOAT_EQ(glass->m_Material->GetFloat("_Deep"), 0.2f);
  // The depth goes to the glass's own copy, so other users of the shared material keep their look.
  EXPECT_FALSE(shared->HasProperty("_Deep")) << "the bundle's material is left as loaded";
}

TEST_F(PropsTest, TheGlassAnimationCompletesOneSecondAfterItsSound) {
  auto* glass = MakeOp<GlassAnim>("M1_Glass");
  glass->gameObject()->AddComponent<engine::Image>()->material = engine::Material::Create("GlassMat", "UI/Glass");
  glass->m_SoundName = "sound_101";
  glass->Init();
  // Drops notes from the set-up, so the list below holds only the sound of the animation.
  Notes();
  glass->startAnim();
  EXPECT_EQ(Notes(), std::vector<std::string>{"sound_101"});
  Advance(0.9);
  EXPECT_EQ(glass->m_Value(), 0);
  // The total is 1.1 s, just past the second; the check at 0.9 s shows that completion did not
  // come with the sound.
  Advance(0.2);
  EXPECT_EQ(glass->m_Value(), 1);
}

TEST_F(PropsTest, TheCodeBoxCompletesOnlyWithItsItemSelected) {
  auto* box = MakeOp<BoxPassword>("M1_Box");
  box->m_SelectItem.m_ItemName = "M1_Oil";
  box->Init();
  // Without a selection the tap is refused and the box can be tapped again, which the second half
  // relies on.
  TapOp(box);
  Step(3);
  EXPECT_EQ(box->m_Value(), 0);
  // Give only puts the oil in the bag; the tap on it makes it the selected item that the box asks
  // for.
  Tap(Give("M1_Oil"));
  TapOp(box);
  Step(3);
  EXPECT_EQ(box->m_Value(), 1);
}

}  // namespace

// ---- the chapter-1 template ----

namespace {

class ChapterPropsTest : public scenes_testing::ChapterFixture {
 protected:
  void SetUp() override {
    ChapterFixture::SetUp();
    StartGame();
  }
  // Has the same need as the bell test's helper: the chat must be open, so the callers assert it
  // first.
  void CloseChat() { WindowManager::Instance()->FindWindow(WindowName::Window_Chat)->Close(); }
};

TEST_F(ChapterPropsTest, ChapterOneCarriesThePropsWiredInOrder) {
  engine::LogCapture log;
  ResumeChapter(1, "M1_2_Hall");
  // A log line with this text reports trouble in building the template, so none may appear while
  // the chapter loads.
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("Template Mission1"), std::string::npos) << line.text;
  engine::GameObject* root = Now()->gameObject();
  auto* lock = root->FindPath("M1_1_Study/Pop/M1_SchoolBag")->GetComponent<LockSchoolBag>();
  auto* lights = root->FindPath("M1_2_Hall/M1_PhoneStart/PhoneLight")->GetComponent<PhoneLight>();
  ASSERT_TRUE(lock && lights);
  // A comparison of pointers again: in the real chapter, too, the lamps must follow the lock's
  // array and not a copy of it.
  EXPECT_TRUE(lights->m_Key == lock->m_Key) << "the lamps hold the lock's own code array";
  EXPECT_EQ(lights->m_LightImgs.size(), 6u);
  auto* bell = root->FindPath("M1_2_Hall/M1_Bell")->GetComponent<BikeBell>();
  ASSERT_TRUE(bell && bell->m_Parent);
  EXPECT_EQ(bell->m_Parent->m_Key.size(), 4u);
  auto* scratch = root->FindPath("M1_1_Study/M1_ScratchCover")->GetComponent<UIDETB>();
  ASSERT_TRUE(scratch && scratch->m_nowTex) << "the cover's picture is readable";
  EXPECT_EQ(scratch->m_nowTex->width(), 400) << "the drawing renders at twice the cover's 200 units";
  auto* dark = root->FindPath("M1_3_Garden/Darken")->GetComponent<M1AnimCtr>();
  ASSERT_TRUE(dark);
  // The darkening waits switched off until something starts it; enabled from the load it would
  // begin to fade unasked.
  EXPECT_FALSE(dark->enabled());
  EXPECT_TRUE(root->FindPath("M1_2_Hall/M1_Glass")->GetComponent<GlassAnim>()->m_Material->HasProperty("_Deep"));
}

// The hall's misted glass clears on a tap: its sound, then a second later its depth and its
// wiped picture; the cleared glass takes no more taps, also after a reload.
TEST_F(ChapterPropsTest, TappingTheHallsGlassClearsItsMist) {
  // The hall's thread read, so the phone does not hold the taps back for it.
  GameDataManager::GetMissionDatas(1);
  DataMgr::SetNowChapter(1);
  DataMgr::SaveDo("WatchAllChat1_002");
  ResumeChapter(1, "M1_2_Hall");
  engine::GameObject* go = Now()->gameObject()->FindPath("M1_2_Hall/M1_Glass");
  auto* glass = go->GetComponent<GlassAnim>();
  ASSERT_TRUE(glass && glass->m_Material);
  EXPECT_FLOAT_EQ(glass->m_Material->GetFloat("_Deep"), 0);
  auto& audio = world().Service<engine::AudioSystem>();
  audio.ClearLog();
  engine::UiTestDriver input(world());
  // Goes through the input driver, so the tap also proves that the glass can be hit where it
  // stands, which a direct OnPointerClick would not.
  ASSERT_TRUE(input.TapOn(go));
  EXPECT_EQ(audio.Count(engine::AudioAction::PlayOneShot, "sound_157"), 1u);
  Advance(0.5);
  EXPECT_FLOAT_EQ(glass->m_Material->GetFloat("_Deep"), 0) << "not before a second";
  Advance(1);
  EXPECT_FLOAT_EQ(glass->m_Material->GetFloat("_Deep"), 0.2f);
  EXPECT_TRUE(go->FindChild("Clear")->activeSelf());
  ASSERT_TRUE(Window_Chat::isOpen) << "the glass says what its clearing shows";
  // The chat is closed and time passes before the saved key is checked; the glass shows its
  // cleared look earlier than that.
  CloseChat();
  Advance(0.5);
  EXPECT_TRUE(DataMgr::IsDo("M1_Glass"));
  EXPECT_FALSE(go->GetComponent<engine::Image>()->raycastTarget);
  Restart();
  ResumeChapter(1, "M1_2_Hall");
  // The restart rebuilds the scene, so the glass is looked up again; the pointer from before it
  // must not be used.
  go = Now()->gameObject()->FindPath("M1_2_Hall/M1_Glass");
  EXPECT_FLOAT_EQ(go->GetComponent<GlassAnim>()->m_Material->GetFloat("_Deep"), 0.2f);
  EXPECT_TRUE(go->FindChild("Clear")->activeSelf());
  EXPECT_FALSE(go->GetComponent<engine::Image>()->raycastTarget);
}

// The garden's rope wants a flame: bare-handed its tip shows; with the lit lamp selected it
// burns from the foot up over its time and is gone, also after a reload.
TEST_F(ChapterPropsTest, TheGardensRopeBurnsWhenTappedWithTheLitLamp) {
  ResumeChapter(1, "M1_3_Garden");
  engine::GameObject* go = Now()->gameObject()->FindPath("M1_3_Garden/Rope");
  auto* rope = go->GetComponent<DisRedRope>();
  ASSERT_TRUE(rope && rope->m_Material);
  // Reads the material on each call, so the same expression follows the burn; 0 is unburnt and the
  // end lies near 1.
  auto height = [&] { return rope->m_Material->GetFloat("_CutoffHeight"); };
  engine::UiTestDriver input(world());
  ASSERT_TRUE(input.TapOn(go));
  Advance(0.5);
  EXPECT_EQ(UIRoot::Instance()->m_TopText->text, LanguageManager::Instance()->GetText("M1_Tip_Rope"));
  EXPECT_FLOAT_EQ(height(), 0) << "no flame, no burn";

  Window_Main* bag = Window_Main::GetWindow();
  BagItem* lamp = bag->GetItemId("M1_LitLamp", false, true);
  ASSERT_TRUE(lamp);
  // The item is selected by tapping its Trigger child, as a player would, and the steps after it
  // let the selection take effect before it is checked.
  ASSERT_TRUE(input.TapOn(lamp->gameObject()->FindChild("Trigger")));
  Step(2);
  ASSERT_TRUE(bag->IsSelect("M1_LitLamp"));
  ASSERT_TRUE(input.TapOn(go));
  Advance(1);
  EXPECT_GT(height(), 0.3f);
  // The bounds are wide around the 0.5 expected after one second, because the tap and the frames
  // before the burn take a little time themselves.
  EXPECT_LT(height(), 0.7f) << "halfway through its two seconds";
  EXPECT_FALSE(DataMgr::IsDo("M1_Rope")) << "done once burnt";
  Advance(1.5);
  EXPECT_GT(height(), 0.95f);
  ASSERT_TRUE(Window_Chat::isOpen) << "the burnt rope says what it let fall";
  CloseChat();
  Advance(0.5);
  EXPECT_TRUE(DataMgr::IsDo("M1_Rope"));
  // Being selected for the burn does not use the lamp up, so it must still be in the bag
  // afterwards.
  EXPECT_TRUE(bag->HasItem("M1_LitLamp")) << "the lamp is kept";
  EXPECT_FALSE(go->GetComponent<engine::Image>()->raycastTarget);
  Restart();
  ResumeChapter(1, "M1_3_Garden");
  auto* image = Now()->gameObject()->FindPath("M1_3_Garden/Rope")->GetComponent<engine::Image>();
  // After the reload the rope is hidden by its alpha and takes no taps; the object itself still
  // exists, which is why its image can be read.
  EXPECT_FLOAT_EQ(image->color.a, 0) << "a burnt rope stays gone";
  EXPECT_FALSE(image->raycastTarget);
}

// The art room's way to the hidden room is closed until the paint jars slide its wall open:
// then the corner's passage and the arrow show, and a restart keeps them.
TEST_F(ChapterPropsTest, ThePaintJarsOpenTheWayToTheHiddenRoomAndItStaysOpen) {
  ResumeChapter(1, "M1_9_ArtRoom");
  // Looks the part up anew on every call, so it can be used after the restart as well, when the
  // earlier objects are gone.
  auto way = [&](const char* part) { return Now()->gameObject()->FindPath(std::string("M1_9_ArtRoom/") + part); };
  ASSERT_TRUE(way("Btn_Next") && way("Passage"));
  EXPECT_FALSE(way("Btn_Next")->activeSelf()) << "no arrow to the hidden room yet";
  EXPECT_FALSE(way("Passage")->activeSelf());
  // The jars in the order of the corridor painting's plate, found before the close-up opens
  // (an open close-up is shown above the room).
  std::vector<engine::Ref<engine::GameObject>> jars;
  // The jars are tapped in the order 2, 0, 3, 1. They are held as references taken beforehand,
  // because their path under the room may no longer lead to them once the close-up is open.
  for (const char* jar : {"Jar2", "Jar0", "Jar3", "Jar1"})
    jars.emplace_back(way((std::string("Pop/M1_PaintJars/") + jar).c_str()));
  engine::UiTestDriver input(world());
  ASSERT_TRUE(input.TapOn(way("Btn_Jars")));
  Advance(1.5);
  for (auto& jar : jars) {
    ASSERT_TRUE(input.TapOn(jar.Get())) << input.lastFault();
    // A pause after each tap lets the jar's reaction finish before the next one is touched.
    Advance(0.5);
  }
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("M1_PaintJars"));
  ASSERT_TRUE(Window_Chat::isOpen) << "the jars say what they opened";
  // The chat is closed before the room is checked, so that the arrow and the passage are seen in
  // the room's final state.
  CloseChat();
  EXPECT_TRUE(way("Btn_Next")->activeSelf()) << "the arrow to the hidden room";
  EXPECT_TRUE(way("Passage")->activeSelf()) << "the passage drawn in the corner";
  Restart();
  ResumeChapter(1, "M1_9_ArtRoom");
  EXPECT_TRUE(way("Btn_Next")->activeSelf()) << "after a restart";
  EXPECT_TRUE(way("Passage")->activeSelf());
}

}  // namespace
