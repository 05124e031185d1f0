// The grid locks: the step-on field's traps, marked traps, lives and its quiet second before
// the effects; the lights-out grid's toggles, its wait and its skip button.
#include "engine/core/log.h"
#include "tests/puzzles/lock_fixture.h"
#include "puzzles/locks/lock_grid.h"
#include "tests/puzzles/sample_fixture.h"

namespace {

using puzzles_testing::LockFixture;
using puzzles_testing::SampleFixture;

// Exercises a 10 by 10 field that is crossed by touch and a grid whose taps toggle cells. Input
// arrives either through the scene's pointer path (Tap, Slide) or by direct calls on the lock and
// its buttons. Advance then moves the clock, and the checks read the lock's public fields, the
// touch blocks and DataMgr::IsDo, which is looked up by operation name. Timed checks come in
// pairs, one just before a delay ends and one just after.
class LockEscapeTest : public SampleFixture {
 protected:
  LockEscape* escape() { return lock<LockEscape>(); }
  engine::GameObject* Cell(int i) { return escape()->m_Triggers[static_cast<size_t>(i)]->gameObject(); }
  // Presses on the first cell, drags over the rest and releases on the last, so `cells` must not
  // be empty. A failed ASSERT here leaves this helper only, not the test that called it.
  void Slide(std::vector<int> cells) {
    engine::UiTestDriver driver(world());
    engine::Vector2 p;
    ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(Cell(cells[0]), p));
    driver.Press(p);
    for (size_t i = 1; i < cells.size(); ++i) {
      ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(Cell(cells[i]), p));
      driver.Move(p);
    }
    driver.Release(p);
    Step();
  }
};

// Building the field frees no scene touch it did not block.
TEST_F(LockEscapeTest, TheFieldsBuildLeavesAnotherOwnersSceneBlockInPlace) {
  Open("Sample_LockEscape");
  // A second GameBase on the lock's own object takes the touch block, so it counts as a different
  // owner although both share one GameObject.
  auto* panel = escape()->gameObject()->AddComponent<GameBase>();
  panel->SetCanTouch(false);
  escape()->PasswordInit();
  // Gives a release that the build might delay time to happen before the block is checked.
  Advance(0.5);
  EXPECT_TRUE(root().m_GameTouchGo->activeSelf());
  panel->SetCanTouch(true);
  EXPECT_FALSE(root().m_GameTouchGo->activeSelf());
}

TEST_F(LockEscapeTest, MarkedTrapsCostNothingAndATrapCostsALifeEachTimeItIsTouched) {
  Open("Sample_LockEscape");
  ASSERT_TRUE(Tap(Cell(4)));
  EXPECT_EQ(escape()->m_Life, 3) << "a marked trap pressed";
  // Cells are numbered row * 10 + column, so this runs down column 0 from row 5 to row 7. One of
  // the three is a marked trap and two are safe, which takes 2 off m_Last.
  Slide({50, 60, 70});
  EXPECT_EQ(escape()->m_Life, 3) << "a marked trap slid over";
  EXPECT_EQ(escape()->m_Last, LockEscape::kSafeCells - 2) << "both safe cells stepped on";
  Slide({53, 54, 56});
  EXPECT_EQ(escape()->m_Life, 2) << "one trap crossed between two safe cells";
  EXPECT_EQ(escape()->m_Triggers[53]->sprite, escape()->ButtonOffImg2);
  EXPECT_EQ(escape()->m_Triggers[56]->sprite, escape()->ButtonOffImg2);
  // Cells 53 and 56 are already stepped on, so cell 54 alone changes the count: 2 lives become 1,
  // and the field does not start over.
  Slide({56, 54, 53});
  EXPECT_EQ(escape()->m_Life, 1) << "and back over it, another";
  EXPECT_FALSE(M1_2GameBtn::isPress) << "a release ends the press";
}

TEST_F(LockEscapeTest, TheLastSafeCellShowsTheFieldAtOnceAndTouchesWaitOutTheSecond) {
  Open("Sample_LockEscape");
  std::vector<int> safe;
  for (int i = 0; i < 100; ++i)
    if (LockEscape::kField[i / 10][i % 10] == 1) safe.push_back(i);
  // Steps on all safe cells but the last, which is left for a real tap. Writing i + 1 < size()
  // avoids the unsigned wrap that size() - 1 would have on an empty list.
  for (size_t i = 0; i + 1 < safe.size(); ++i) escape()->Btn_TriggerClick(safe[i]);
  ASSERT_TRUE(Tap(Cell(safe.back())));
  EXPECT_EQ(escape()->m_Triggers[5]->sprite, escape()->ButtonOnImg1) << "the solved field at once";
  ASSERT_TRUE(Tap(Cell(5)));
  EXPECT_EQ(escape()->m_Life, 3) << "a trap touched in the second before the effects costs nothing";
  // 0.9 s and then 1.1 s after the solving tap, either side of the one-second wait.
  Advance(0.9);
  EXPECT_FALSE(DataMgr::IsDo("Sample_LockEscape"));
  Advance(0.2);
  EXPECT_TRUE(DataMgr::IsDo("Sample_LockEscape"));
}

// A step-on field built in code, on the content's cell template.
class LockEscapeBuiltTest : public LockFixture {
 protected:
  // Adds the cell prefab to the base list. The lock below is made with no triggers, and its Init
  // has to produce the 100 cells itself.
  std::vector<std::pair<std::string, std::string>> ChapterTemplates() override {
    auto templates = LockFixture::ChapterTemplates();
    // As in the content's chapter-1 prefabs.
    templates.emplace_back(
        "EscapeButton",
        R"({"name":"EscapeButton","rect":{"size":[34,34]},"components":[{"type":"Image","raycastTarget":true},{"type":"Button"},{"type":"M1_2GameBtn"}],"children":[{"name":"Cross","rect":{"size":[28,28]},"components":[{"type":"Image","raycastTarget":false,"color":[0,0,0,0]}],"children":[]}]})");
    return templates;
  }
};

TEST_F(LockEscapeBuiltTest, LivesBeyondThePicturesAreCutAndAPopUpWithoutOperationsSkipsItsStep) {
  auto* lock = MakeLock<LockEscape>("M1_Escape", 0);
  Element("Panel", lock->gameObject()->transform(), {400, 400});
  lock->m_MaxLife = 5;
  lock->m_LifeImg = {MakeImage(lock->gameObject(), "Life0", 1), MakeImage(lock->gameObject(), "Life1", 1)};
  engine::LogCapture log;
  lock->Init(std::vector<std::string>{});
  EXPECT_EQ(lock->m_MaxLife, 2);
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "beyond its 2 life pictures"));
  ASSERT_EQ(lock->m_Triggers.size(), 100u);
  ASSERT_TRUE(lock->m_Triggers[0]);
  // Cell 5 is a trap, so two touches use up both lives that the two pictures allow. m_Life reads 2
  // afterwards because the field has been reset.
  lock->Btn_TriggerClick(5);
  lock->Btn_TriggerClick(5);
  Advance(1.0);
  EXPECT_EQ(lock->m_Life, 2) << "the last life lost starts the field over";
  lock->LockOpen();
  Advance(1.1);
  EXPECT_TRUE(DataMgr::IsDo("M1_Escape"));
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "no operation in m_Operations"));
}

class GridGame1Test : public LockFixture {
 protected:
  // Colour 0 is the unlit look and colour 1 the lit one, and `key` lists the cells lit in the
  // answer. All fields are set before Init runs.
  GridGame1* Grid(const std::string& name, int cols, int rows, std::vector<int> key) {
    auto* lock = MakeLock<GridGame1>(name, cols * rows);
    lock->m_Col = cols;
    lock->m_Row = rows;
    lock->m_Colors = {engine::Color::black(), engine::Color::yellow()};
    lock->m_Key = std::move(key);
    lock->Init(std::vector<std::string>{});
    return lock;
  }
  // Returns the indices in ascending order, so expected lists must be written in that order too.
  static std::vector<int> Lit(GridGame1* lock) {
    std::vector<int> lit;
    for (int t = 0; t < static_cast<int>(lock->m_Map.size()); ++t)
      if (lock->m_Map[static_cast<size_t>(t)]) lit.push_back(t);
    return lit;
  }
};

TEST_F(GridGame1Test, ATapTogglesTheCellAndItsNeighboursOnTheGrid) {
  struct Row {
    int tap;
    std::vector<int> lit;
  };
  int n = 0;
  // With 4 columns, cell t is at row t / 4, column t % 4. Cell 5 reaches 1 above, 9 below, 4 and
  // 6; corner 0 keeps only 1 and 4; corner 11 keeps 7 and 10. None of these patterns equals the
  // key {2}.
  for (const Row& row : {Row{5, {1, 4, 5, 6, 9}}, Row{0, {0, 1, 4}}, Row{11, {7, 10, 11}}}) {
    SCOPED_TRACE(row.tap);
    auto* lock = Grid("M1_Grid" + std::to_string(n++), 4, 3, {2});
    Press(lock, row.tap);
    EXPECT_EQ(Lit(lock), row.lit);
    EXPECT_EQ(lock->m_Triggers[static_cast<size_t>(row.lit[0])]->color, engine::Color::yellow());
    // No time has passed since the first press. Had this one counted, it would have switched the
    // same cells off again.
    Press(lock, row.tap);
    EXPECT_EQ(Lit(lock), row.lit) << "a tap within 0.1 s is ignored";
  }
}

TEST_F(GridGame1Test, TheMatchingTapBlocksInputAndTheEffectsFollowAfterPointNineSeconds) {
  auto* lock = Grid("M1_GridWin", 3, 3, {0, 1, 3});
  Press(lock, 0);
  EXPECT_TRUE(UIBlocked());
  Advance(0.8);
  EXPECT_FALSE(DataMgr::IsDo("M1_GridWin"));
  EXPECT_TRUE(UIBlocked());
  Advance(0.2);
  EXPECT_TRUE(DataMgr::IsDo("M1_GridWin"));
  EXPECT_FALSE(UIBlocked());
}

TEST_F(GridGame1Test, AsManyLitCellsElsewhereAreNotTheAnswer) {
  auto* lock = Grid("M1_GridCount", 3, 3, {0, 1, 3});
  Press(lock, 8);  // lights 5, 7 and 8: three cells, as the answer has
  ASSERT_EQ(Lit(lock), (std::vector<int>{5, 7, 8}));
  // Longer than the 0.9 s wait, so a solve started by mistake would have finished by now.
  Advance(1.0);
  EXPECT_FALSE(lock->Solving());
  EXPECT_FALSE(DataMgr::IsDo("M1_GridCount"));
  EXPECT_FALSE(UIBlocked());
}

TEST_F(GridGame1Test, TheSkipButtonShowsTheAnswerAndRunsTheSequenceOnceAfterPointEightSeconds) {
  auto* lock = Grid("M1_GridSkip", 3, 3, {4});
  int ends = 0;
  lock->EndEvent.AddListener([&] { ++ends; });
  lock->Btn_Skip();
  lock->Btn_Skip();
  EXPECT_EQ(lock->m_Triggers[4]->color, engine::Color::yellow());
  Advance(0.7);
  EXPECT_FALSE(DataMgr::IsDo("M1_GridSkip"));
  Advance(0.2);
  EXPECT_TRUE(DataMgr::IsDo("M1_GridSkip"));
  // Leaves time for a second run, had the second skip started one, to raise EndEvent before the
  // count is read.
  Advance(1.0);
  EXPECT_EQ(ends, 1);
}

}  // namespace
