// Dial and wheel locks built in code: steps and wraps, the kinds' tests and waits, the solved
// looks at load, and arrays that disagree.
#include <cmath>

#include "tests/puzzles/lock_fixture.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "puzzles/locks/lock_rotate_base.h"
#include "puzzles/locks/lock_text_base.h"

namespace {

using puzzles_testing::LockFixture;
using puzzles_testing::SameAngle;

// Checks a family of locks in which each press advances a dial, wheel, slider or strip, and the
// positions in m_MyKey are compared with the answer in m_Key. The helpers create a lock and fill
// in its arrays; a test adds what its kind needs and then calls Load, which runs Init on those
// fields. Presses change m_MyKey at once, while turns, rolls and waits need Advance. A solved lock
// is recorded under its operation name, so a lock loaded under a name already saved comes up
// solved.
float ZOf(LockBase* lock, int i) {
  return lock->m_Triggers[static_cast<size_t>(i)]->gameObject()->transform()->localEulerAngles().z;
}

class LockKindsTest : public LockFixture {
 protected:
  // Makes `dials` triggers with maxKey positions each. The key may be shorter than the trigger
  // count, as for the enter dial, where the extra trigger is the enter button. Init is left to the
  // caller so that fields such as m_WaitTime or m_PreOps can still be set.
  template <class T>
  T* Dial(const std::string& name, int dials, int maxKey, std::vector<int> key) {
    T* lock = MakeLock<T>(name, dials);
    lock->m_MaxKey = maxKey;
    lock->m_Key = std::move(key);
    return lock;
  }
  // Makes one trigger per key entry; the texts, sliders or strips that the kind moves are assigned
  // by the test before Load.
  template <class T>
  T* Wheel(const std::string& name, std::vector<int> key) {
    T* lock = MakeLock<T>(name, static_cast<int>(key.size()));
    lock->m_Key = std::move(key);
    return lock;
  }
  std::vector<engine::Ref<engine::Text>> Texts(LockBase* lock, const std::string& prefix, size_t n) {
    std::vector<engine::Ref<engine::Text>> texts;
    for (size_t i = 0; i < n; ++i)
      texts.push_back(
          Element(prefix + std::to_string(i), lock->gameObject()->transform())->AddComponent<engine::Text>());
    return texts;
  }
  static void Load(LockBase* lock) { lock->Init(std::vector<std::string>{}); }
  // No time passes between the presses, so later ones arrive while the first turn is still
  // running.
  static void Taps(LockBase* lock, int i, int n) {
    for (int k = 0; k < n; ++k) Press(lock, i);
  }
};

TEST_F(LockKindsTest, AStepIsTheExactFractionOfATurnSoSevenTapsComeFullCircle) {
  // With 7 positions a step is -360/7, about -51.43 degrees. A step rounded to -51 would end seven
  // taps at -357, three degrees short. Dial 1 stays at 0 while the key wants 1, so dial 0 passing
  // 3 does not solve the lock.
  for (int maxKey : {10, 8, 7}) {
    SCOPED_TRACE(maxKey);
    auto* lock = Dial<LockRotateBase>("M1_Dial" + std::to_string(maxKey), 2, maxKey, {3, 1});
    Load(lock);
    EXPECT_FLOAT_EQ(lock->m_Power, -360.0f / static_cast<float>(maxKey));
    Taps(lock, 0, maxKey);
    Advance(0.3);
    EXPECT_EQ(lock->m_MyKey[0], 0);
    EXPECT_TRUE(SameAngle(ZOf(lock, 0), 0)) << "back at its place";
    EXPECT_FALSE(DataMgr::IsDo(lock->m_OpreationName)) << "passed the answer on the way without stopping";
  }
}

TEST_F(LockKindsTest, TheBaseDialSolvesOnTheDecidingTapBeforeTheTurnEnds) {
  auto* lock = Dial<LockRotateBase>("M1_Dial", 2, 8, {1, 2});
  Load(lock);
  Press(lock, 0);
  // The positions go {1, 0}, {1, 1} and, with the next press, {1, 2}. No Advance comes before the
  // check, so the solve has to happen inside the press itself.
  Press(lock, 1);
  EXPECT_FALSE(DataMgr::IsDo("M1_Dial")) << "one dial a step off";
  Press(lock, 1);
  EXPECT_TRUE(DataMgr::IsDo("M1_Dial"));
  EXPECT_TRUE(lock->m_LockOpend);
  Press(lock, 0);
  EXPECT_EQ(lock->m_MyKey[0], 1) << "dead once solved";
}

TEST_F(LockKindsTest, AWaitingDialBlocksTheSceneUntilItSolvesAndReStartTurnsBack) {
  auto* lock = Dial<LockRotateWait>("M1_Wait", 2, 8, {3, 0});
  lock->m_WaitTime = 1;
  Load(lock);
  // Gives {0, 3} against the key {3, 0}, which is no match, so dial 1 can be turned back by
  // ReStart before the real answer is entered.
  Taps(lock, 1, 3);
  Advance(0.3);
  const float before = ZOf(lock, 1);
  lock->ReStart();
  EXPECT_TRUE(UIBlocked());
  Advance(0.3);
  EXPECT_FALSE(UIBlocked());
  EXPECT_TRUE(SameAngle(ZOf(lock, 1), before + 135)) << "three steps of -45 back by +135";
  EXPECT_EQ(lock->m_MyKey[1], 0);

  // ReStart put dial 1 back at 0, so these three taps complete {3, 0} and start the wait of
  // m_WaitTime, one second.
  Taps(lock, 0, 3);
  EXPECT_TRUE(GameBlocked());
  EXPECT_FALSE(DataMgr::IsDo("M1_Wait"));
  lock->Btn_Reset();
  EXPECT_EQ(lock->m_MyKey[0], 3) << "no reset while solving";
  Advance(1.1);
  EXPECT_TRUE(DataMgr::IsDo("M1_Wait"));
  EXPECT_FALSE(GameBlocked());
}

TEST_F(LockKindsTest, TheFreeDialSolvesOnTheSameOffsetOnEveryDial) {
  struct Row {
    const char* what;
    std::vector<int> taps;
    bool solved;
  };
  int n = 0;
  for (const Row& row :
       {Row{"(3, 5, 1) on (2, 4, 0)", {3, 5, 1}, true}, Row{"(3, 5, 0): one dial a step off", {3, 5, 0}, false}}) {
    SCOPED_TRACE(row.what);
    auto* lock = Dial<LockRotateFree>("M1_Free" + std::to_string(n++), 3, 8, {2, 4, 0});
    Load(lock);
    // Taps (3, 5, 1) against the key (2, 4, 0) are ahead by 1 on each dial. Before the last tap
    // the offsets are 1, 1 and 0, so that tap decides. The second row stops at exactly that point.
    for (int d = 0; d < 3; ++d) Taps(lock, d, row.taps[d]);
    Advance(0.1);
    EXPECT_EQ(DataMgr::IsDo(lock->m_OpreationName), row.solved);
  }
}

TEST_F(LockKindsTest, TheStrangerBoxNeverMovesTheTappedDial) {
  auto* lock = Dial<LockStangerBox>("M1_Stranger", 4, 8, {1, 1, 1, 0});
  Load(lock);
  engine::LogCapture log;
  Log::SetForceOpenLog(true);
  // The other three dials each move one step, from 0 to 1, which is the answer. Forced logging is
  // a global switch, so it is on for this press alone and does not reach later tests.
  Press(lock, 3);
  Log::SetForceOpenLog(false);
  EXPECT_EQ(lock->m_MyKey, (std::vector<int>{1, 1, 1, 0}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Password:1,1,1,0"));
  Advance(0.1);
  EXPECT_TRUE(DataMgr::IsDo("M1_Stranger"));
}

TEST_F(LockKindsTest, TheEnterDialReloadedShowsItsAnswerSolvedAndDead) {
  auto* lock = Dial<LockRorateWithEnter>("M1_Enter", 3, 8, {2, 5});
  Load(lock);
  Taps(lock, 0, 2);
  Taps(lock, 1, 5);
  EXPECT_FALSE(DataMgr::IsDo("M1_Enter")) << "tested only on enter";
  Press(lock, 2);
  EXPECT_TRUE(DataMgr::IsDo("M1_Enter"));

  // Uses the same operation name as the solved lock, so this one finds its save record at Load.
  auto* again = Dial<LockRorateWithEnter>("M1_Enter", 3, 8, {2, 5});
  int ends = 0;
  again->EndEvent.AddListener([&] { ++ends; });
  Load(again);
  // A step is -45 degrees, so the answer {2, 5} stands at -90 and -225. Turning from the current
  // angle on each load would give -180 and -450 here.
  Load(again);
  EXPECT_TRUE(SameAngle(ZOf(again, 0), -90));
  EXPECT_TRUE(SameAngle(ZOf(again, 1), -225)) << "placed once, whatever the loads";
  EXPECT_TRUE(again->m_LockOpend);
  Press(again, 2);
  EXPECT_EQ(ends, 0) << "enter runs nothing a second time";
}

TEST_F(LockKindsTest, TheBasementBoxTurnsOnlyOnceItsPreconditionsAreDone) {
  auto* lock = Dial<M2_BasementBox>("M2_Basement", 1, 4, {1});
  lock->m_PreOps = {"M2_Pre"};
  Load(lock);
  Press(lock, 0);
  EXPECT_EQ(lock->m_MyKey[0], 0);
  // Saved after Load and without loading again, so the lock has to look its preconditions up when
  // it is pressed.
  DataMgr::SaveDo("M2_Pre");
  Press(lock, 0);
  EXPECT_TRUE(UIBlocked());
  Advance(0.2);
  EXPECT_TRUE(UIBlocked()) << "the answer holds it for the wait";
  Advance(0.5);
  EXPECT_TRUE(DataMgr::IsDo("M2_Basement"));
  EXPECT_FALSE(UIBlocked());
}

TEST_F(LockKindsTest, ADigitWheelWrapsAndItsRollShowsTheNextSymbol) {
  auto* lock = Wheel<LockTextBase>("M1_Digits", {4, 1});
  lock->m_Texts = Texts(lock, "Digit", 2);
  lock->m_Texts2 = Texts(lock, "Next", 2);
  lock->m_MoveDir = {0, 40};
  Load(lock);
  // Ten presses carry wheel 0 from 0 round to 0. It passes 4 while wheel 1 is still at 0 instead
  // of 1, so nothing is solved on the way. Each roll gets 0.2 s to end.
  for (int i = 0; i < 10; ++i) {
    Press(lock, 0);
    Advance(0.2);
  }
  EXPECT_EQ(lock->m_Texts[0]->text, "0");
  EXPECT_EQ(lock->m_Texts2[0]->text, "1");
  // The roll shifts the text by m_MoveDir, so it must be set back to its rest position or the
  // digits would drift with each press.
  EXPECT_EQ(engine::RectTransform::Of(lock->m_Texts[0]->gameObject())->anchoredPosition(), engine::Vector2(0, 0));
  Taps(lock, 0, 4);
  EXPECT_FALSE(GameBlocked());
  Press(lock, 1);
  EXPECT_TRUE(GameBlocked()) << "the wait starts while the roll still moves";
  Advance(0.5);
  EXPECT_FALSE(DataMgr::IsDo("M1_Digits"));
  Advance(0.4);
  EXPECT_TRUE(DataMgr::IsDo("M1_Digits"));
  EXPECT_FALSE(GameBlocked());
}

TEST_F(LockKindsTest, TheLockBoxRaisesItsShackleOnASkipAndSolvesAfterIt) {
  auto* lock = Wheel<M1_LockBox>("M1_LockBox", {1, 2});
  lock->m_Texts = Texts(lock, "Digit", 2);
  engine::GameObject* hook = Element("Hook", lock->gameObject()->transform());
  lock->m_LockHook = hook->transform();
  Load(lock);
  // The digits are still at 0, so the opening does not depend on the key matching.
  lock->LockOpen();  // as the skip's callback calls it
  EXPECT_TRUE(UIBlocked());
  Advance(0.5);
  EXPECT_NEAR(hook->transform()->localPosition().y, 255, 0.01f);
  Advance(0.3);
  EXPECT_TRUE(DataMgr::IsDo("M1_LockBox"));
  EXPECT_FALSE(UIBlocked());
}

TEST_F(LockKindsTest, LettersRunFromAToZAndWrap) {
  auto* lock = Wheel<LockAlphabet>("M1_Letters", {3, 1});
  lock->m_Texts = Texts(lock, "Letter", 2);
  Load(lock);
  Taps(lock, 0, 25);
  EXPECT_EQ(lock->m_Texts[0]->text, "Z");
  Press(lock, 0);
  EXPECT_EQ(lock->m_Texts[0]->text, "A");
}

TEST_F(LockKindsTest, MixedListsWrapEachAtItsOwnLength) {
  auto* lock = Wheel<LockMixPassword>("M1_Mix", {1, 2});
  lock->m_Texts = Texts(lock, "Sym", 2);
  lock->m_SelectKey = {MixPasswordSelectKey{{0x7532, 0x4E59}}, MixPasswordSelectKey{{'X', 'Y', 'Z'}}};
  Load(lock);
  // Wheel 1 must go first. It passes 2 while wheel 0 is at 0 and ends on 3 % 3 = 0, then wheel 0
  // ends on 3 % 2 = 1. In the other order wheel 1 would pass 2 with wheel 0 already at 1, which is
  // the answer {1, 2}.
  Taps(lock, 1, 3);
  Taps(lock, 0, 3);
  EXPECT_FALSE(lock->Solving());
  EXPECT_EQ(lock->m_Texts[0]->text, "乙");
  EXPECT_EQ(lock->m_Texts[1]->text, "X");
}

TEST_F(LockKindsTest, SlidersSolvedAtLoadStandAtRestPlusTheirAnswer) {
  auto* lock = Wheel<LockMoveBase>("M1_Sliders", {2});
  engine::GameObject* slider = Element("Slider", lock->gameObject()->transform());
  engine::RectTransform::Of(slider)->SetAnchoredPosition({10, 20});
  lock->m_MoveTrans = {engine::RectTransform::Of(slider)};
  lock->m_MaxKey = 4;
  lock->m_Distance = {30, 0};
  DataMgr::SaveDo("M1_Sliders");
  Load(lock);
  Load(lock);
  // Rest (10, 20) plus 2 steps of (30, 0) is (70, 20). Adding the steps again on the second load
  // would give (130, 20).
  EXPECT_EQ(engine::RectTransform::Of(slider)->anchoredPosition(), engine::Vector2(70, 20));
}

TEST_F(LockKindsTest, AStripSolvesWhenItsSlideEnds) {
  auto* lock = Wheel<LockSliderText>("M1_Strip", {1});
  engine::GameObject* strip = Element("Strip", lock->gameObject()->transform());
  lock->m_ContentTrans = {engine::RectTransform::Of(strip)};
  lock->m_ItemSpace = 50;
  Load(lock);
  Press(lock, 0);
  EXPECT_FALSE(DataMgr::IsDo("M1_Strip"));
  // Were this press counted, the strip would stand at 2 and miss its answer of 1.
  Press(lock, 0);
  EXPECT_EQ(lock->m_MyKey[0], 1) << "latched while the slide runs";
  Advance(0.2);
  EXPECT_TRUE(DataMgr::IsDo("M1_Strip"));
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(strip)->anchoredPosition().y, 50);
}

TEST_F(LockKindsTest, ArraysThatDisagreeAreLoggedOnceAndReadNothing) {
  // Two faults in one lock: no positions to turn through, and two triggers for a single key entry.
  // The letter wheel below adds the third by leaving m_SelectKey empty.
  auto* dial = Dial<LockRotateBase>("M1_Bad", 2, 0, {1});
  auto* letters = Wheel<LockAlphabet2>("M1_Bad2", {1});
  letters->m_Texts = Texts(letters, "Letter", 1);
  engine::LogCapture log;
  Load(dial);
  Load(dial);
  Load(letters);
  Press(dial, 0);
  Press(dial, 1);
  Press(letters, 0);
  EXPECT_EQ(dial->m_MyKey, (std::vector<int>{0}));
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "M1_Bad (M1_Bad): m_MaxKey below 1"));
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "a dial past m_Key"));
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "an empty m_SelectKey"));
  // One error per fault: neither the second load of the dial nor the three presses log another.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
  EXPECT_FALSE(DataMgr::IsDo("M1_Bad"));
}

}  // namespace
