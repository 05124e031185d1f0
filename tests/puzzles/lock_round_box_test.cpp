// The mechanical locks built in code: ring steps and bars, turntable shifts and the exchange,
// slider wraps, colour mixtures, and moduli that cannot be read.
#include <cmath>
#include <functional>

#include "tests/puzzles/lock_fixture.h"

#include "engine/core/log.h"
#include "gamedata/data_mgr.h"
#include "phone/window_chat.h"
#include "puzzles/locks/lock_round_box.h"

namespace {

using puzzles_testing::LockFixture;
using puzzles_testing::SameAngle;

// Builds mechanical locks on real engine objects and drives them by button taps and a stepped
// clock, checking their numbers, their transforms and the saved done key. A builder fills a lock's
// public fields but leaves it unloaded, so a test can still change a field before Load runs the
// lock's Init. Presses change the state arrays at once, while turns, slides and the done key need
// Advance, so the order of press, Advance and expectation is part of each test.
class MechanicalLocksTest : public LockFixture {
 protected:
  static void Load(LockBase* lock) { lock->Init(std::vector<std::string>{}); }
  // Advances no time between the presses, so all n arrive while the first turn may still be
  // running; the ring and slider tests rely on such taps being counted.
  static void Taps(LockBase* lock, int i, int n) {
    for (int k = 0; k < n; ++k) Press(lock, i);
  }
  // Invokes the click handler directly instead of going through Press; bars and the exchange
  // button are not in m_Triggers, so they have no index to press.
  static void Click(engine::Image* image) { image->GetComponent<engine::Button>()->onClick.Invoke(); }
  // Names the elements prefix0, prefix1 and so on under the lock, so element i stands for index i
  // in the lock's arrays.
  std::vector<engine::Ref<engine::RectTransform>> Rects(LockBase* lock, const std::string& prefix, size_t n) {
    std::vector<engine::Ref<engine::RectTransform>> out;
    for (size_t i = 0; i < n; ++i)
      out.emplace_back(
          engine::RectTransform::Of(Element(prefix + std::to_string(i), lock->gameObject()->transform(), {20, 20})));
    return out;
  }
  // Three rings of eight steps; ring i has its gaps at `gaps[i]`; one bar at slot 0.
  LockRoundBox* RoundBox(std::vector<std::vector<int>> gaps) {
    auto* lock = MakeLock<LockRoundBox>("M1_RoundBox", 3);
    lock->m_MaxKey = 8;
    for (auto& g : gaps) lock->m_Key.push_back(Key{g});
    // Each ring's transform is that of its own button, so a tap turns the very object that was
    // tapped.
    for (const auto& trigger : lock->m_Triggers)
      lock->m_Trans.emplace_back(engine::RectTransform::Of(trigger->gameObject()));
    lock->m_IronBarsTrigger.emplace_back(MakeTrigger(lock->gameObject(), "BarButton"));
    lock->m_IronBars = Rects(lock, "Bar", 1);
    lock->m_IronBarsPoint = {0};
    // Indexed by the depth a bar reaches, 0 to 3 for three rings: depth 2 puts the bar at y = -80.
    // A shorter table makes Load log an error.
    lock->m_MoveDis = {0, 40, 80, 120};
    return lock;
  }
  // Compare the result with SameAngle, not by value: -45 and 315 degrees are the same turn.
  float Z(engine::RectTransform* t) { return t->localEulerAngles().z; }
};

TEST_F(MechanicalLocksTest, RingsTurnAnExactEighthAndComeFullCircle) {
  auto* lock = RoundBox({{0}, {0}, {0}});
  Load(lock);
  // A full turn over m_MaxKey steps: 360 / 8 = 45 degrees, negative for the direction of the turn.
  EXPECT_FLOAT_EQ(lock->m_Power, -45.0f);
  Press(lock, 0);
  Advance(0.2);
  EXPECT_TRUE(SameAngle(Z(lock->m_Trans[0].Get()), -45));
  // With the first tap this makes eight: 8 % 8 = 0 for the key and 8 * -45 = -360 for the angle,
  // so both must return to the start.
  Taps(lock, 0, 7);
  Advance(0.3);
  EXPECT_EQ(lock->m_MyKey[0], 0);
  EXPECT_TRUE(SameAngle(Z(lock->m_Trans[0].Get()), 0)) << "eight taps, back at step 0";
}

TEST_F(MechanicalLocksTest, ABarStopsAtTheFirstRingWithoutAGapAndHoldsTheRings) {
  // Pushed from the last ring inwards: ring 2 and ring 1 pass at slot 0, ring 0 does not.
  auto* lock = RoundBox({{3}, {0}, {0}});
  Load(lock);
  Click(lock->m_IronBarsTrigger[0].Get());
  Advance(0.2);
  EXPECT_EQ(lock->DeepIndex[0], 2);
  // Depth 2 reads m_MoveDis[2] = 80, and the bar moves downwards.
  EXPECT_FLOAT_EQ(lock->m_IronBars[0]->anchoredPosition().y, -80);
  Press(lock, 1);
  EXPECT_EQ(lock->m_MyKey[1], 0) << "a bar in holds the rings";
  EXPECT_EQ(Plays("button"), 2u) << "the tap still sounds";
  // The same button works both ways: a bar that is in comes out, whatever its depth, and only then
  // do the rings turn again.
  Click(lock->m_IronBarsTrigger[0].Get());
  EXPECT_EQ(lock->DeepIndex[0], 0) << "pulled out";
  // Ring 0's gap at its own slot 3 faces the bar after five steps.
  Taps(lock, 0, 5);
  // The gap now stands at (3 + 5) % 8 = 0, the bar's slot.
  Advance(0.2);
  Click(lock->m_IronBarsTrigger[0].Get());
  // Depth 3 equals the number of rings, so the bar is through all of them; the depth is set at
  // once, the done key only later.
  EXPECT_EQ(lock->DeepIndex[0], 3);
  EXPECT_FALSE(DataMgr::IsDo("M1_RoundBox"));
  Advance(0.45);
  EXPECT_TRUE(DataMgr::IsDo("M1_RoundBox")) << "0.4 s after the last ring is passed";
}

TEST_F(MechanicalLocksTest, RestartPullsTheBarsAndTurnsThreeStepsBackBy135Degrees) {
  auto* lock = RoundBox({{1}, {1}, {0}});
  Load(lock);
  Taps(lock, 1, 3);
  Advance(0.2);
  EXPECT_TRUE(SameAngle(Z(lock->m_Trans[1].Get()), -135));
  Click(lock->m_IronBarsTrigger[0].Get());  // passes ring 2 only
  // Three steps moved ring 1's gap to (1 + 3) % 8 = 4, so the bar passes ring 2 at slot 0 and
  // stops there.
  ASSERT_EQ(lock->DeepIndex[0], 1);
  lock->ReStart();
  EXPECT_EQ(lock->DeepIndex[0], 0);
  // The depth is back to 0 without any wait, but the ring needs time to turn back its 3 * 45 = 135
  // degrees.
  Advance(0.35);
  EXPECT_EQ(lock->m_MyKey[1], 0);
  EXPECT_TRUE(SameAngle(Z(lock->m_Trans[1].Get()), 0)) << "turned back by +135";
  EXPECT_FLOAT_EQ(lock->m_IronBars[0]->anchoredPosition().y, 0);
}

// Builds a two-table lock whose m_MyKey[s] is the number of the token in slot s, starting as 0 to
// 7; m_Key is the arrangement to reach. The exchange swaps slots 0 and 4, the first slot of each
// table.
struct TurntableFixture : MechanicalLocksTest {
  // h = 4: turntable 0 holds slots 0-3, turntable 1 slots 4-7.
  LockRotateBox* Turntables(std::vector<int> key) {
    auto* lock = MakeLock<LockRotateBox>("M1_Turntables", 2);
    lock->m_CirNum = 4;
    lock->m_Key = std::move(key);
    lock->m_KeyTrans = Rects(lock, "Token", 8);
    lock->m_PathTrans = Rects(lock, "Marker", 16);
    lock->m_ExchangeTrigger = MakeTrigger(lock->gameObject(), "Exchange");
    return lock;
  }
};

// A turn moves each token one slot on and the last one to the front, so 0 1 2 3 becomes 3 0 1 2
// while the other table stays as it is.
TEST_F(TurntableFixture, ATurnShiftsEveryTokenOfItsTableAndTheExchangeSwapsTheMeetingSlots) {
  auto* lock = Turntables({0, 1, 2, 3, 4, 5, 6, 7});
  Load(lock);
  // The turn reorders m_KeyTrans itself, so the original pointers are noted first to tell which
  // object ended up in which slot.
  std::vector<engine::RectTransform*> tokens;
  for (const auto& t : lock->m_KeyTrans) tokens.push_back(t.Get());
  Press(lock, 0);
  EXPECT_EQ(lock->m_MyKey, (std::vector<int>{3, 0, 1, 2, 4, 5, 6, 7}));
  EXPECT_EQ(lock->m_KeyTrans[1].Get(), tokens[0]) << "the token objects follow";
  // A second turn, if taken, would give 2 3 0 1; slot 0 still holding 3 shows that it was dropped.
  lock->m_Triggers[0]->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(lock->m_MyKey[0], 3) << "the turned table waits 0.2 s";
  Advance(0.25);
  Click(lock->m_ExchangeTrigger.Get());
  EXPECT_EQ(lock->m_MyKey, (std::vector<int>{4, 0, 1, 2, 3, 5, 6, 7}));
}

TEST_F(TurntableFixture, AnExchangeThatCompletesTheTargetLeavesItShutUntilATurnDoes) {
  // The target is the starting order with slots 0 and 4 swapped, so a single exchange reaches it.
  auto* lock = Turntables({4, 1, 2, 3, 0, 5, 6, 7});
  Load(lock);
  Click(lock->m_ExchangeTrigger.Get());
  EXPECT_EQ(lock->m_MyKey, lock->m_Key);
  Advance(0.25);
  EXPECT_FALSE(DataMgr::IsDo("M1_Turntables")) << "the exchange runs no test";
  // Table 1 has four slots, so turns one to three leave it shifted and the fourth restores it. The
  // check at the top of each pass shows that none of the earlier turns opened the lock.
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(DataMgr::IsDo("M1_Turntables"));
    Press(lock, 1);
    Advance(0.25);
  }
  EXPECT_TRUE(DataMgr::IsDo("M1_Turntables")) << "four turns bring the arrangement back";
}

TEST_F(MechanicalLocksTest, SlidersWrapAndOnlyASliderTapDecides) {
  auto* lock = MakeLock<LockCenser>("M1_Censer", 2);
  lock->m_HorMoveTrans = Rects(lock, "Hor", 1);
  lock->m_CirMoveTrans = Rects(lock, "Ring", 1);
  lock->m_LineMaxKey = 3;
  // The first slider has 3 positions and the ring 4, so the two triggers wrap at different counts.
  lock->m_CirMaxKey = 4;
  lock->m_Key = {1, 1};
  lock->m_Distances = {{10, 0}, {0, 10}, {5, 5}, {5, -5}};
  lock->m_HorMoveTrans[0]->SetAnchoredPosition({-50, 0});
  Load(lock);
  Taps(lock, 0, 3);
  Advance(0.2);
  EXPECT_EQ(lock->m_MyKey[0], 0);
  EXPECT_FLOAT_EQ(lock->m_HorMoveTrans[0]->anchoredPosition().x, -50) << "three taps, back at the start";
  // The order matters: after the slider tap the state is 1, 0, and the ring tap then makes it 1,
  // 1, the target.
  Press(lock, 0);
  Press(lock, 1);
  // Longer than the 0.55 s that is enough further down, so the shut lock is not merely a matter of
  // waiting.
  Advance(0.7);
  EXPECT_EQ(lock->m_MyKey, lock->m_Key);
  EXPECT_FALSE(DataMgr::IsDo("M1_Censer")) << "a ring tap completing it leaves it shut";
  // The slider runs 1, 2, 0, 1: only the third tap meets the target again, and this time a slider
  // tap is the last one.
  Taps(lock, 0, 3);
  EXPECT_FALSE(lock->m_Triggers[0]->enabled()) << "the parts are switched off";
  EXPECT_FALSE(DataMgr::IsDo("M1_Censer"));
  Advance(0.55);
  EXPECT_TRUE(DataMgr::IsDo("M1_Censer"));
}

// Builds a lock of four colour buttons over a three-colour palette, with two windows showing
// mixtures. Taps have no effect on the colours until the condition named by m_Pre is saved as
// done.
struct ColorBoxFixture : MechanicalLocksTest {
  LockColorBox* ColorBox(std::vector<NeedColor> key) {
    auto* lock = MakeLock<LockColorBox>("M1_ColorBox", 4);
    lock->m_SelectColors = {{1, 0, 0, 1}, {0.3f, 0.7f, 0.1f, 1}, {0.2f, 0.1f, 0.9f, 1}};
    lock->m_Col = 2;
    lock->m_Key = std::move(key);
    lock->m_MixImgs = {MakeImage(lock->gameObject(), "Window0", 1), MakeImage(lock->gameObject(), "Window1", 1)};
    lock->m_Pre = "M1_ColorPre";
    lock->m_ChatID = "1_005";
    return lock;
  }
};

// m_Pre is left unsaved here, so the tap opens the chat and returns without a colour step or a
// button sound.
TEST_F(ColorBoxFixture, BeforeItsConditionATapOnlyPlaysTheChat) {
  auto* lock = ColorBox({{0, 0}, {1, 1}});
  Load(lock);
  Press(lock, 0);
  EXPECT_TRUE(Window_Chat::isOpen);
  EXPECT_EQ(lock->m_ColorIndex[0], 0);
  EXPECT_EQ(Plays("button"), 0u);
}

TEST_F(ColorBoxFixture, PaletteColoursOneAndTwoMatchATargetOfTwoAndOne) {
  // Meets the condition in m_Pre; without it the taps below would only open the chat.
  DataMgr::SaveDo("M1_ColorPre");
  auto* lock = ColorBox({{2, 1}, {1, 1}});
  Load(lock);
  Press(lock, 0);    // button 0: colour 1
  Taps(lock, 2, 2);  // button 2: colour 2, the last tap deciding
  // Fractions such as 0.3 and 0.7 have no exact binary form, so == can hold only if the tapped
  // mixture and the target are computed with the same rounding, whichever colour comes first.
  EXPECT_TRUE(lock->m_MixImgs[0]->color == lock->m_MixColors[0]) << "mixed alike, compared exactly";
  EXPECT_FALSE(DataMgr::IsDo("M1_ColorBox"));
  Advance(0.55);
  EXPECT_TRUE(DataMgr::IsDo("M1_ColorBox"));
}

// Integer division or remainder by zero is undefined in C++, so a lock with such a modulus has to
// notice it at load and ignore taps afterwards.
TEST_F(MechanicalLocksTest, ModuliBelowOneAreLoggedAtLoadAndTapsReadNothing) {
  auto* self = this;
  // The first string is both the trace label and the text the error log must contain, so a changed
  // log message has to be changed here too.
  const std::vector<std::pair<const char*, std::function<LockBase*()>>> cases = {
      {"m_MaxKey below 1",
       [self] {
         auto* l = self->RoundBox({{0}, {0}, {0}});
         l->m_MaxKey = 0;
         return l;
       }},
      {"m_Divide below 1",
       [self] {
         auto* l = self->RoundBox({{0}, {0}, {0}});
         l->m_Divide = 0;
         return l;
       }},
      {"a depth past m_MoveDis",
       [self] {
         auto* l = self->RoundBox({{0}, {0}, {0}});
         l->m_MoveDis = {0, 40};
         return l;
       }},
      {"a gap slot past a ring's Pass",
       [self] {
         // Ring 1 has slots 0 to 7, so a gap at 9 can never face a bar.
         return self->RoundBox({{0}, {9}, {0}});
       }},
      {"m_CirNum below 1",
       [self] {
         // m_CirNum is left at its default, which is the value under test.
         auto* l = self->MakeLock<LockRotateBox>("M1_Plates", 2);
         return l;
       }},
      {"m_LineMaxKey below 1",
       [self] {
         auto* l = self->MakeLock<LockCenser>("M1_Sliders", 1);
         l->m_CirMaxKey = 2;
         l->m_Key = {1};
         l->m_HorMoveTrans = self->Rects(l, "H", 1);
         return l;
       }},
      {"the palette below 1",
       [self] {
         // m_SelectColors stays empty, so the palette size is 0 while m_Col is valid.
         auto* l = self->MakeLock<LockColorBox>("M1_Colors", 2);
         l->m_Col = 1;
         return l;
       }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    // Created before the lock, so that whatever Load logs is captured.
    engine::LogCapture log;
    LockBase* lock = make();
    Load(lock);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, what));
    for (int t = 0; t < static_cast<int>(lock->m_Triggers.size()); ++t) Taps(lock, t, 3);
    // Only the ring lock has bars; the cast is null for the others, and their cases skip the
    // click.
    if (auto* round = dynamic_cast<LockRoundBox*>(lock)) Click(round->m_IronBarsTrigger[0].Get());
    // Outlasts the opening delays in the tests above, so a lock that had wrongly opened would have
    // saved by now.
    Advance(0.6);
    EXPECT_FALSE(DataMgr::IsDo(lock->m_OpreationName));
    // Four of the cases build a lock of the same name, so each one is removed before the next is
    // made.
    engine::DestroyImmediate(lock->gameObject());
  }
}

}  // namespace
