// Random-code locks built in code: the school bag's colour code shared with the chapter root
// and the phone lamps, the wall lamps' order and wings, the trial lock's fixed first entry,
// the iron gauze's opposite pieces and the soft box's drawn order, in either set-up order.
#include <set>

#include "tests/puzzles/code_lock_fixture.h"

#include "engine/core/random.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "puzzles/locks/lock_iron_gauze.h"
#include "puzzles/locks/lock_random_click.h"
#include "puzzles/locks/lock_school_bag.h"
#include "puzzles/locks/lock_wall_lamp.h"
#include "puzzles/locks/soft_box_anim.h"
#include "scenes/mission1.h"
#include "puzzles/locks/phone_start.h"

namespace {

using puzzles_testing::CodeLockFixture;

class RandomLocksTest : public CodeLockFixture {};

// ---- the school bag ----

class SchoolBagTest : public RandomLocksTest {
 protected:
  // The base set-up runs first because the mission is placed under its chapter. Neither the lock
  // nor the lamps are initialised here, so each test chooses their order. The lamps are given no
  // pointer to the mission, only a place beneath it.
  void SetUp() override {
    RandomLocksTest::SetUp();
    mission = Element("Mission1", chapter->transform())->AddComponent<Mission1>();
    lock = MakeLock<LockSchoolBag>("M1_SchoolBag", 6);
    lock->m_CurrentMission = mission;
    for (int i = 0; i < 6; ++i) {
      lock->m_Lights.push_back(MakeImage(lock->gameObject(), "Light" + std::to_string(i), 0));
      lock->m_LightSpr.push_back(std::make_shared<engine::Sprite>());
    }
    engine::GameObject* lampsGo = Element("PhoneLight", mission->gameObject()->transform());
    lamps = lampsGo->AddComponent<PhoneLight>();
  }
  Mission1* mission = nullptr;
  LockSchoolBag* lock = nullptr;
  PhoneLight* lamps = nullptr;
};

TEST_F(SchoolBagTest, TheCodeIsOneArrayDrawnInPlaceSoTheLampsShowItWhicheverIsSetUpFirst) {
  for (bool lampsFirst : {true, false}) {
    SCOPED_TRACE(lampsFirst ? "lamps first" : "lock first");
    if (lampsFirst) lamps->Init();
    Load(lock);
    if (!lampsFirst) lamps->Init();
    // m_Key is a pointer, so these comparisons test that all three hold the same array, not merely
    // equal numbers. A draw that replaced the array instead of filling it would leave the others
    // with an old code.
    EXPECT_TRUE(lamps->m_Key == lock->m_Key && lock->m_Key == mission->m_SchoolBagKey) << "one array";
    // The second pass loads the same lock again, and a pool that was only appended to would then
    // hold 12 entries.
    EXPECT_EQ(lock->m_KeyPool.size(), 6u) << "the pool is rebuilt, not grown";
  }
}

TEST_F(SchoolBagTest, AFailureKeepsTheCodeAndAReloadDrawsANewOne) {
  // Fixed seeds make both draws repeatable. Without them the second draw could by chance equal the
  // first and break the later comparison.
  engine::Random::InitState(3);
  Load(lock);
  const std::vector<int> code = *lock->m_Key;
  std::vector<int> wrong = code;
  // Only the last entry is changed, and the remainder keeps it a valid trigger: 5 becomes 0.
  wrong[5] = (wrong[5] + 1) % 6;
  Taps(lock, wrong);
  EXPECT_FALSE(Interactable(lock, 0)) << "judging";
  Advance(0.5 + 1.05);
  EXPECT_TRUE(Interactable(lock, 0));
  EXPECT_EQ(*lock->m_Key, code) << "the code stays";
  engine::Random::InitState(4);
  Load(lock);
  EXPECT_NE(*lock->m_Key, code) << "a reload draws anew";
  Taps(lock, code);
  Advance(1.6);
  EXPECT_FALSE(DataMgr::IsDo("M1_SchoolBag")) << "the old code fails";
  Taps(lock, *lock->m_Key);
  Advance(0.51 + 1.05);
  EXPECT_TRUE(DataMgr::IsDo("M1_SchoolBag"));
}

TEST_F(SchoolBagTest, ColoursMayRepeat) {
  // Despite its name, the field limits the values drawn and not the number of entries: with 1
  // every draw is 0, yet the code still has six entries.
  lock->m_PasswordLength = 1;
  Load(lock);
  EXPECT_EQ(*lock->m_Key, (std::vector<int>(6, 0)));
}

// ---- the wall lamps ----

class WallLampTest : public RandomLocksTest {
 protected:
  // Lamps and wing pictures are counted separately so that a test can supply too few pictures. The
  // wait W is set to 0.2 s, and the times in these tests are multiples of it.
  LockWallLamp* Make(int lamps, int sprites) {
    auto* lock = MakeLock<LockWallLamp>("M1_WallLamp", lamps);
    for (const auto& t : lock->m_Triggers) lock->m_TriggerImgs.push_back(MakeImage(t->gameObject(), "Glow", 0));
    for (int i = 0; i < sprites; ++i) lock->m_ButterflySpr.push_back(std::make_shared<engine::Sprite>());
    lock->m_ButterflyWings = MakeImage(lock->gameObject(), "Wings", 1);
    lock->m_WaitTime = 0.2f;
    return lock;
  }
  // Finds which picture the wings show by comparing sprite pointers, and gives -1 if it is none of
  // the lock's own.
  static int Wings(LockWallLamp* lock) {
    for (size_t i = 0; i < lock->m_ButterflySpr.size(); ++i)
      if (lock->m_ButterflyWings->sprite == lock->m_ButterflySpr[i]) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(WallLampTest, AWrongSecondTapShakesTheWingsAndDrawsANewOrder) {
  // Pictures 0 to 3 each stand for the lamp of that number, which leaves 4 and 5 as frames that
  // point to no lamp.
  auto* lock = Make(4, 6);
  Load(lock);
  const std::vector<int> first = lock->Code();
  EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 4u) << "every lamp once";
  EXPECT_EQ(Wings(lock), first[0]);
  Press(lock, first[0]);
  EXPECT_FALSE(Interactable(lock, 0));
  Advance(0.21);
  EXPECT_EQ(Wings(lock), 5) << "a neutral frame";
  Advance(0.21);
  EXPECT_EQ(Wings(lock), first[1]);
  EXPECT_TRUE(Interactable(lock, 0)) << "back after 2.01 W";
  // Each lamp occurs once in the order, so first[2] is a wrong second tap.
  Press(lock, first[2] == first[1] ? first[3] : first[2]);
  EXPECT_EQ(lock->m_CurrentIndex, 0);
  // The shake shows 5, 4 and 5 for one W each. The first step is 0.21 s so that every check falls
  // just after a change, and the last one comes at 0.81 s, just past 4 W.
  const std::vector<std::pair<double, int>> frames = {{0.21, 5}, {0.2, 4}, {0.2, 5}};
  for (const auto& [dt, sprite] : frames) {
    Advance(dt);
    EXPECT_EQ(Wings(lock), sprite);
  }
  EXPECT_FALSE(Interactable(lock, 0));
  Advance(0.2);
  EXPECT_EQ(Wings(lock), lock->Code()[0]) << "the new first lamp after 4 W";
  EXPECT_TRUE(Interactable(lock, 0));
  // The order is read again because the wrong tap replaced it, and copied so that the loop does
  // not depend on the lock's own array while tapping. Each 0.45 s step outlasts the 2.01 W, about
  // 0.4 s, for which a right tap keeps the buttons off.
  for (int lamp : std::vector<int>(lock->Code())) {
    Press(lock, lamp);
    Advance(0.45);
  }
  EXPECT_TRUE(DataMgr::IsDo("M1_WallLamp"));
  EXPECT_EQ(lock->m_TriggerImgs[0]->color.a, 1) << "lit";
}

TEST_F(WallLampTest, NoLampsOrTooFewWingPicturesAreLoggedAndLeftOut) {
  {
    engine::LogCapture log;
    auto* none = Make(0, 2);
    Load(none);
    EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "no lamps"));
    EXPECT_TRUE(none->Code().empty()) << "no draw";
  }
  engine::LogCapture log;
  // With three lamps and two pictures, lamp 2 has no picture of its own.
  auto* lock = Make(3, 2);
  lock->m_OpreationName = "M1_WallLamp2";
  Load(lock);
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "m_ButterflySpr shorter"));
  // Picks a lamp that is not first in the order, so the tap is wrong whatever was drawn.
  Press(lock, lock->Code()[0] == 0 ? 1 : 0);  // shakes towards pictures that are missing
  Advance(1.0);
  EXPECT_TRUE(Interactable(lock, 0));
}

// ---- trial taps ----

TEST_F(RandomLocksTest, AFixedFirstEntryAlwaysLeadsAndAFoundPartMustBeTappedAgainAfterAMiss) {
  // Several seeds are tried so that a 2 in front cannot be put down to one lucky draw.
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    engine::Random::InitState(seed);
    auto* lock = MakeLock<LockRandomClick>("M1_Trial" + std::to_string(seed), 4);
    lock->isFix = true;
    lock->m_FirstPassWord = 2;
    for (const auto& t : lock->m_Triggers) {
      lock->m_EffectImgs.push_back(MakeImage(t->gameObject(), "Effect", 0));
      lock->m_BgEffectImgs.push_back(MakeImage(t->gameObject(), "Bg", 0));
    }
    Load(lock);
    EXPECT_EQ(lock->m_Key[0], 2);
    EXPECT_EQ(std::set<int>(lock->m_Key.begin(), lock->m_Key.end()).size(), 4u);
    // The third tap repeats the first entry where m_Key[2] is wanted. It counts as a miss, unlike
    // the picture lock's ignored repeat, and the effect on trigger 2, the fixed first entry, goes
    // out again.
    Taps(lock, {lock->m_Key[0], lock->m_Key[1], lock->m_Key[0]});  // a found one again is wrong
    EXPECT_EQ(lock->CurrentIndex, 0);
    EXPECT_EQ(lock->m_EffectImgs[2]->color.a, 0);
    Taps(lock, lock->m_Key);
    EXPECT_TRUE(UIBlocked());
    Advance(0.45);
    EXPECT_TRUE(DataMgr::IsDo(lock->m_OpreationName));
    EXPECT_FALSE(UIBlocked());
  }
}

TEST_F(RandomLocksTest, AFixedFirstEntryOutsideTheTriggersIsLoggedAndTheWholeOrderDrawn) {
  auto* lock = MakeLock<LockRandomClick>("M1_Trial", 3);
  lock->isFix = true;
  // Three triggers are numbered 0 to 2, so 3 is the first number out of range.
  lock->m_FirstPassWord = 3;
  engine::LogCapture log;
  Load(lock);
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "m_FirstPassWord"));
  EXPECT_EQ(std::set<int>(lock->m_Key.begin(), lock->m_Key.end()), (std::set<int>{0, 1, 2}));
}

// ---- the iron gauze ----

TEST_F(RandomLocksTest, TheGauzeWantsThePieceOppositeOnItsRingAndOpensAfterEightRightTaps) {
  // The opposite piece is half a ring further on, wrapping within its own ring of 8. Piece 9 is
  // place 1 of the second ring, so it gives place 5, piece 13. Piece 12 is place 4, which wraps to
  // place 0, piece 8.
  EXPECT_EQ(LockIronGauze::Opposite(9, 8), 13);
  EXPECT_EQ(LockIronGauze::Opposite(12, 8), 8);
  EXPECT_EQ(LockIronGauze::Opposite(3, 8), 7);
  auto* lock = MakeLock<LockIronGauze>("M2_Gauze", 16);
  lock->CirNum = 8;
  for (const auto& t : lock->m_Triggers) lock->m_TriggerImgs.push_back(MakeImage(t->gameObject(), "Lit", 0));
  Load(lock);
  EXPECT_FLOAT_EQ(lock->m_Triggers[0]->alphaHitTestMinimumThreshold, 0.2f);
  // Sixteen pieces form eight opposite pairs, one for each right tap. NextIndex is read afresh
  // each time because it changes as the next piece is drawn, and the assertion at the top shows
  // that the gauze does not open early.
  for (int tap = 0; tap < 8; ++tap) {
    ASSERT_FALSE(DataMgr::IsDo("M2_Gauze")) << tap;
    Press(lock, lock->NextIndex);
    EXPECT_TRUE(UIBlocked());
    Advance(0.45);
    for (const auto& piece : lock->m_TriggerImgs) {
      const engine::Color c = piece->color;
      EXPECT_TRUE(c.r == 1 && c.g == 1 && c.b == 1) << "no piece is ever dimmed";
    }
  }
  EXPECT_TRUE(DataMgr::IsDo("M2_Gauze"));
  EXPECT_FALSE(UIBlocked());
}

TEST_F(RandomLocksTest, AWrongGauzeTapResetsTheWholeGauzeAfterOneSecond) {
  auto* lock = MakeLock<LockIronGauze>("M2_Gauze", 8);
  lock->CirNum = 4;
  for (const auto& t : lock->m_Triggers) lock->m_TriggerImgs.push_back(MakeImage(t->gameObject(), "Lit", 0));
  Load(lock);
  Press(lock, lock->NextIndex);
  Advance(0.45);
  // Of 8 pieces, loading draws one and leaves 7. The right tap takes its opposite and the next
  // draw takes another, which leaves 5.
  ASSERT_EQ(lock->m_LastList.size(), 5u);
  // The piece after the wanted one is always wrong, and the remainder wraps 7 to 0.
  Press(lock, (lock->NextIndex + 1) % 8 == lock->NextIndex ? 0 : (lock->NextIndex + 1) % 8);
  EXPECT_TRUE(UIBlocked());
  Advance(1.05);
  EXPECT_FALSE(UIBlocked());
  EXPECT_EQ(lock->m_LastList.size(), 7u) << "a new game with one piece drawn";
}

// ---- the soft box ----

class SoftBoxTest : public RandomLocksTest {
 protected:
  // Links the box to the lock through m_Bro but leaves Init to the test, since the order of set-up
  // is part of what is tested.
  SoftBoxAnim* Box(LockClickImg* lock, int lights) {
    auto* box = Element("SoftBox", chapter->transform())->AddComponent<SoftBoxAnim>();
    for (int i = 0; i < lights; ++i)
      box->LightImages.push_back(MakeImage(box->gameObject(), "Light" + std::to_string(i), 0));
    box->m_Bro = lock;
    return box;
  }
  LockClickImg* Pictures() {
    auto* lock = MakeLock<LockClickImg>("M1_Pictures", 3);
    *lock->m_Key = {0, 1, 2};
    for (const auto& t : lock->m_Triggers) lock->m_TriggerImgs.push_back(MakeImage(t->gameObject(), "Marker", 0));
    return lock;
  }
  // A seed whose draw of three lights is 2, 0, 1.
  static uint32_t SeedFor201() {
    // Repeats the draw by taking a random place from the pool and removing it until none is left.
    // Seeds start at 1 so that 0 can report that none was found. The search leaves the random
    // source changed, so a caller must seed again before the real draw.
    for (uint32_t seed = 1; seed < 200; ++seed) {
      engine::Random::InitState(seed);
      std::vector<int> pool = {0, 1, 2}, drawn;
      while (!pool.empty()) {
        const int r = engine::Random::Range(0, static_cast<int>(pool.size()));
        drawn.push_back(pool[static_cast<size_t>(r)]);
        pool.erase(pool.begin() + r);
      }
      if (drawn == std::vector<int>{2, 0, 1}) return seed;
    }
    return 0;
  }
};

TEST_F(SoftBoxTest, DrawnTwoZeroOneTheLockOpensOnlyForThatOrderWhicheverIsSetUpFirst) {
  const uint32_t seed = SeedFor201();
  ASSERT_NE(seed, 0u);
  for (bool boxFirst : {true, false}) {
    SCOPED_TRACE(boxFirst ? "box first" : "lock first");
    auto* lock = Pictures();
    lock->m_OpreationName = boxFirst ? "M1_PicturesA" : "M1_PicturesB";
    auto* box = Box(lock, 3);
    if (!boxFirst) Load(lock);
    // Seeding comes right before Init, after any earlier Load, so that nothing else uses up
    // numbers and shifts the draw away from 2, 0, 1.
    engine::Random::InitState(seed);
    box->Init();
    if (boxFirst) Load(lock);
    EXPECT_EQ(lock->Code(), (std::vector<int>{2, 0, 1}));
    // This was the lock's own order before the draw, so it must now fail. The wait after it lets
    // the failure's flash end before the next taps.
    Taps(lock, {0, 1, 2});
    Advance(0.75);
    EXPECT_FALSE(DataMgr::IsDo(lock->m_OpreationName));
    Taps(lock, {2, 0, 1});
    EXPECT_TRUE(DataMgr::IsDo(lock->m_OpreationName));
  }
}

TEST_F(SoftBoxTest, TheBoxFlashesItsOrderInALoop) {
  auto* lock = Pictures();
  auto* box = Box(lock, 3);
  box->gameObject()->SetActive(false);
  box->Init();
  box->gameObject()->SetActive(true);
  // 0.5 s wait, all lights 0.6 s, then one light per 0.6 s.
  std::vector<int> seen;
  // The first light is on from 1.1 s to 1.7 s, so the checks at 1.4, 2.0 and 2.6 s each fall in
  // the middle of one light's turn.
  for (double dt : {1.4, 0.6, 0.6}) {
    Advance(dt);
    // Stays -1 if no light is on, which could not match an entry of the code.
    int lit = -1;
    for (int i = 0; i < 3; ++i)
      if (box->LightImages[static_cast<size_t>(i)]->color.a > 0.5f) lit = i;
    seen.push_back(lit);
  }
  EXPECT_EQ(seen, lock->Code());
}

TEST_F(SoftBoxTest, ABoxWhoseLightsDifferFromTheLocksTriggersIsLoggedAndDrawsNothing) {
  auto* lock = Pictures();
  // Two lights cannot show an order of three triggers, so the draw is refused with a single error.
  auto* box = Box(lock, 2);
  engine::LogCapture log;
  box->Init();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(lock->Code(), (std::vector<int>{0, 1, 2})) << "the lock keeps its own order";
}

}  // namespace
