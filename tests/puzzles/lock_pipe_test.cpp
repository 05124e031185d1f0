// The pipe locks: quarter turns, the route search's rules, the latch and the timed effects of
// the rotating-pipe field, and the swaps, shuffle and tap reading of the pipe-swap board.
#include <cmath>

#include "engine/core/log.h"
#include "tests/puzzles/lock_fixture.h"
#include "puzzles/locks/lock_pipe.h"
#include "tests/puzzles/sample_fixture.h"
#include "scenes/operation_base.h"

namespace {

using puzzles_testing::LockFixture;
using puzzles_testing::SampleFixture;
using Dirs = std::array<bool, 4>;

// Exercises two pipe boards: one whose pieces turn in place, opened from a sample scene, and one
// whose pieces change places, built in code. Both keep a model of which sides each piece opens to,
// and CheckVictory follows the routes through that model, filling isOpen with one result per
// route. Some tests tap and then wait out the animations, while others write the openings directly
// and call CheckVictory themselves. Input changes the model at once; pictures and effects follow
// as Advance moves the clock.
class LockPipeTest : public SampleFixture {
 protected:
  LockPipe* pipe() { return lock<LockPipe>(); }
  // Every playing cell without openings, then the given cells.
  void Board(const std::vector<std::pair<std::pair<int, int>, Dirs>>& cells) {
    // The playing cells are 1 to 7 on both axes, with x as the row and y as the column. Rows and
    // columns 0 and 8 form the border where routes start and end. Only the model is written; the
    // pictures keep their angles.
    for (int x = 1; x <= 7; ++x)
      for (int y = 1; y <= 7; ++y) pipe()->Pipes[x][y].m_CanPass = {};
    for (const auto& [at, pass] : cells) pipe()->Pipes[at.first][at.second].m_CanPass = pass;
  }
  // The 2 is the side on which the route leaves its start, right, and the 0 the side on which it
  // enters its end, left. Both are indices into Dirs.
  static LockPipe::Key Route(int sx, int sy, int ex, int ey) { return {sx, sy, 2, ex, ey, 0}; }
  float AngleOf(int cell) {
    return pipe()->m_Triggers[static_cast<size_t>(cell)]->gameObject()->transform()->localEulerAngles().z;
  }
};

// Dirs holds left, up, right and down at indices 0 to 3, so the side opposite to i is (i + 2) % 4.
constexpr Dirs kH{true, false, true, false};  // left and right
constexpr Dirs kV{false, true, false, true};  // up and down
constexpr Dirs kX{true, true, true, true};

TEST_F(LockPipeTest, ATapTurnsAPieceAQuarterClockwiseAndFourTapsBringItBack) {
  Open("Sample_LockPipe");
  const Dirs before = pipe()->Pipes[1][2].m_CanPass;  // trigger 1
  const float angle = AngleOf(1);
  ASSERT_TRUE(Tap(pipe()->m_Triggers[1]->gameObject()));
  EXPECT_EQ(pipe()->Pipes[1][2].m_CanPass, pipe_dirs::Turned(before, 1)) << "the model turns at once";
  EXPECT_FALSE(pipe()->m_Triggers[1]->raycastTarget) << "the piece takes no clicks while it turns";
  Advance(0.25);
  EXPECT_TRUE(pipe()->m_Triggers[1]->raycastTarget);
  // The remainder folds whole turns away: an angle of -90 that is read back as 270 gives 270 + 90
  // = 360, which becomes 0.
  EXPECT_NEAR(std::remainder(AngleOf(1) - angle + 90, 360.0f), 0, 0.01f) << "-90 degrees, with the model";
  // Each tap waits out its turn, because the piece takes no clicks until it has stopped.
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(Tap(pipe()->m_Triggers[1]->gameObject()));
    Advance(0.25);
  }
  EXPECT_EQ(pipe()->Pipes[1][2].m_CanPass, before);
  EXPECT_NEAR(std::remainder(AngleOf(1) - angle, 360.0f), 0, 0.01f);
}

TEST_F(LockPipeTest, TheSearchFollowsItsRules) {
  struct Row {
    const char* what;
    std::vector<LockPipe::Key> routes;
    std::vector<std::pair<std::pair<int, int>, Dirs>> cells;
    std::vector<bool> open;
  };
  const Dirs downLeft{true, false, false, true};
  const Dirs upRight{false, true, true, false};
  // In the second row the chain runs along row 2 and drops from (2, 3) into the end (3, 3). The
  // pieces join, but the end accepts its left side only. In the last row both routes pass through
  // (4, 4), one across and one down, so a cell used by one route must stay usable for the other.
  const std::vector<Row> rows = {
      {"a chain reaching the end from the left",
       {Route(3, 0, 3, 4)},
       {{{3, 1}, kH}, {{3, 2}, kH}, {{3, 3}, kH}},
       {true}},
      {"a chain reaching the end from above",
       {Route(2, 0, 3, 3)},
       {{{2, 1}, kH}, {{2, 2}, kH}, {{2, 3}, downLeft}},
       {false}},
      {"a start whose right neighbour does not open to it", {Route(3, 0, 3, 3)}, {{{3, 1}, kV}, {{3, 2}, kH}}, {false}},
      {"a start on the right border", {Route(3, 8, 3, 3)}, {{{3, 7}, kH}}, {false}},
      // Two pieces join only when each opens toward the other.
      {"a piece opening toward one that does not open back",
       {Route(3, 0, 3, 4)},
       {{{3, 1}, kH}, {{3, 2}, Dirs{false, false, true, false}}, {{3, 3}, kH}},
       {false}},
      {"a start off the board", {Route(-1, 2, 3, 3)}, {}, {false}},
      {"two routes through one cross",
       {Route(4, 0, 4, 8), Route(1, 0, 7, 8)},
       {{{4, 1}, kH},
        {{4, 2}, kH},
        {{4, 3}, kH},
        {{4, 4}, kX},
        {{4, 5}, kH},
        {{4, 6}, kH},
        {{4, 7}, kH},
        {{1, 1}, kH},
        {{1, 2}, kH},
        {{1, 3}, kH},
        {{1, 4}, downLeft},
        {{2, 4}, kV},
        {{3, 4}, kV},
        {{5, 4}, kV},
        {{6, 4}, kV},
        {{7, 4}, upRight},
        {{7, 5}, kH},
        {{7, 6}, kH},
        {{7, 7}, kH}},
       {true, true}},
  };
  Open("Sample_LockPipe");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Board(row.cells);
    pipe()->m_key = row.routes;
    // Called directly, with no Advance between rows, so no timed effect runs while the boards are
    // exchanged. isOpen is computed afresh each time: the first row opens its route and the next
    // ones must read false again.
    pipe()->CheckVictory();
    EXPECT_EQ(pipe()->isOpen, row.open);
  }
  EXPECT_TRUE(pipe()->Solving()) << "both routes open: solved";
}

TEST_F(LockPipeTest, TheWaterShowsFirstAndTheEffectsFollowWithTapsRefusedMeanwhile) {
  Open("Sample_LockPipe");
  // Row 4 is complete except for (4, 3), which stands upright. Cell (1, 1) lies off the route and
  // is also upright, so a turn would change its openings and a refused tap can be told from an
  // accepted one.
  Board(
      {{{1, 1}, kV}, {{4, 1}, kH}, {{4, 2}, kH}, {{4, 3}, kV}, {{4, 4}, kH}, {{4, 5}, kH}, {{4, 6}, kH}, {{4, 7}, kH}});
  pipe()->m_key = {Route(4, 0, 4, 8)};
  // Given an end chat so that its removal can be seen. The removal depends on the operation named
  // in m_Pre, which is saved as done below.
  auto* first = pipe()->m_Operations[0].As<OperationBase>();
  first->m_EndChat = "1_001";
  auto* pool = Element("Pool", pipe()->gameObject()->transform())->AddComponent<OperationBase>();
  pool->m_OperationName = "M1_PipePool";
  pipe()->m_PoolOp = pool;
  pipe()->m_Pre = "M1_PipePre";
  DataMgr::SaveDo("M1_PipePre");

  // Triggers count along the rows from 0, so cell (x, y) is trigger (x - 1) * 7 + (y - 1), here 3
  // * 7 + 2 = 23.
  ASSERT_TRUE(Tap(pipe()->m_Triggers[3 * 7 + 2]->gameObject()));  // (4, 3) turns to lie across
  EXPECT_TRUE(pipe()->Solving());
  Advance(0.1);
  EXPECT_FALSE(Find("Water")->activeSelf());
  Advance(0.15);
  EXPECT_TRUE(Find("Water")->activeSelf()) << "0.2 s after the tap";
  const Dirs other = pipe()->Pipes[1][1].m_CanPass;
  Advance(0.1);
  // The tap still reaches the piece, so it is the lock that has to ignore it.
  ASSERT_TRUE(Tap(pipe()->m_Triggers[0]->gameObject()));
  EXPECT_EQ(pipe()->Pipes[1][1].m_CanPass, other) << "taps are refused before the effects";
  EXPECT_FALSE(DataMgr::IsDo("Sample_LockPipe"));
  Advance(1.0);
  EXPECT_TRUE(DataMgr::IsDo("Sample_LockPipe")) << "1.2 s after the tap";
  EXPECT_EQ(first->m_EndChat, "") << "with the precondition done, the end chat goes";
  // The pool and the first operation come after the lock's own record, so they get a further
  // second.
  Advance(1.0);
  EXPECT_TRUE(DataMgr::IsDo("M1_PipePool"));
  EXPECT_TRUE(DataMgr::IsDo("Sample_LockPipe_Op"));
}

TEST_F(LockPipeTest, APopUpWithoutOperationsSaysSoAndSkipsTheirSteps) {
  Open("Sample_LockPipe");
  pipe()->m_Operations.clear();
  engine::LogCapture log;
  pipe()->LockOpen();
  // Past the 1.2 s at which the effects start; the lock must be recorded as done even with nothing
  // to run.
  Advance(1.3);
  EXPECT_TRUE(DataMgr::IsDo("Sample_LockPipe"));
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "no operation in m_Operations"));
}

// ---- PipeGame2, built in code ----

class PipeGame2Test : public LockFixture {
 protected:
  // Builds the board but leaves Init or CloseInit to the test, which may want to seed the random
  // generator first. `fixed` lists the cells whose pieces must not move.
  PipeGame2* Make(int rows, int cols, std::vector<int> fixed = {}) {
    auto* game = MakeLock<PipeGame2>("M1_PipeSwap", 0);
    engine::GameObject* board = Element("Board", game->gameObject()->transform(), {300, 500});
    origin = Element("Origin", board->transform(), {0, 0});
    engine::RectTransform::Of(origin)->SetAnchoredPosition({-100, 200});
    origin2 = Element("Origin2", board->transform(), {0, 0});
    // Half a spacing up and to the left of Origin. Origin is therefore the centre of cell (0, 0)
    // and Origin2 the board's outer corner: (-150, 250) plus (50, -50) is (-100, 200).
    engine::RectTransform::Of(origin2)->SetAnchoredPosition({-150, 250});
    engine::GameObject* piece = Element("Piece", game->gameObject()->transform(), {90, 90});
    piece->AddComponent<engine::Image>();
    piece->SetActive(false);
    game->m_Row = rows;
    game->m_Col = cols;
    game->m_Obj = piece;
    game->m_Container = engine::RectTransform::Of(board);
    game->m_Origin = engine::RectTransform::Of(origin);
    game->m_Origin2 = engine::RectTransform::Of(origin2);
    game->m_Spacing = 100;
    game->m_InitPipe.assign(static_cast<size_t>(rows * cols), 1);
    game->m_InitRotate.assign(static_cast<size_t>(rows * cols), 1);
    game->m_FixPos = std::move(fixed);
    // Keeps a shuffle or a swap from solving the board by chance in the tests that do not set
    // their own route.
    game->m_Key = {{99, 99, 0, 0, -1, 2}};  // an end nothing reaches
    return game;
  }
  // A tap at the centre of cell (x, y), read as the board reads it.
  void Click(PipeGame2* game, int x, int y) { ClickAt(game, {50.0f + 100.0f * y, -50.0f - 100.0f * x}); }
  // Takes an offset from Origin2 with y pointing up, so cells lie at negative y. It needs
  // m_parent, which Make does not set, so the tests call Init first. The handler is called
  // directly, without a raycast.
  void ClickAt(PipeGame2* game, engine::Vector2 fromOrigin2) {
    engine::PointerEventData e;
    e.position = puzzles_testing::ScreenOf(game->m_parent.Get(),
                                           engine::RectTransform::Of(origin2)->anchoredPosition() + fromOrigin2);
    game->OnPointerClick(e);
  }
  static engine::Vector2 PosOf(PipeGame2::PipeInfo* piece) {
    return engine::RectTransform::Of(piece->m_Img->gameObject())->anchoredPosition();
  }
  engine::GameObject* origin = nullptr;
  engine::GameObject* origin2 = nullptr;
};

TEST_F(PipeGame2Test, SelectingCellSevenAndTappingCellZeroSwapsTheTwoOnAFiveByThreeBoard) {
  engine::Random::InitState(7);
  PipeGame2* game = Make(5, 3);
  game->Init(std::vector<std::string>{});
  // Holds the pieces themselves, because the shuffle decides which piece lies in which cell.
  auto* at7 = game->m_MyMap[7];
  auto* at0 = game->m_MyMap[0];
  // Row 2, column 1 on 3 columns is 2 * 3 + 1 = 7. Multiplying by the 5 rows instead would give
  // 11, a mistake that a square board would hide.
  Click(game, 2, 1);
  EXPECT_EQ(game->LastClick, 7);
  Click(game, 2, 1);
  EXPECT_EQ(game->LastClick, 7) << "the same piece stays selected";
  Click(game, 0, 0);
  EXPECT_TRUE(UIBlocked()) << "no second swap during the animation";
  // The map is exchanged at once, while the pictures are still on their way to each other's cells.
  EXPECT_EQ(game->m_MyMap[0], at7);
  EXPECT_EQ(game->m_MyMap[7], at0);
  Advance(0.9);
  EXPECT_FALSE(UIBlocked());
  const engine::Vector2 cell0 = game->CellPos(0, 0), cell7 = game->CellPos(2, 1);
  EXPECT_NEAR(PosOf(at7).x, cell0.x, 0.01f);
  EXPECT_NEAR(PosOf(at7).y, cell0.y, 0.01f);
  EXPECT_NEAR(PosOf(at0).x, cell7.x, 0.01f);
  EXPECT_NEAR(PosOf(at0).y, cell7.y, 0.01f);
  EXPECT_EQ(game->LastClick, -1);
}

TEST_F(PipeGame2Test, TheLastMovablePieceStartsInItsOwnCellAndTheFixedOnesStay) {
  PipeGame2* game = Make(3, 3, {4, 8});
  // Several seeds, so that the result does not hang on one lucky shuffle.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    engine::Random::InitState(seed);
    game->CloseInit();
    PipeGame2::PipeInfo* last = game->m_MoveList.back();
    // With 4 and 8 fixed the movable cells are 0 to 3 and 5 to 7, which makes 7 the last.
    EXPECT_EQ(last->index, 7) << "cell 8 is fixed";
    EXPECT_EQ(game->m_MyMap[7], last);
    EXPECT_TRUE(game->m_MyMap[4]->isFix);
    EXPECT_TRUE(game->m_MyMap[8]->isFix);
    // The 2 are Origin and Origin2, the 9 the pieces. Pieces kept from one earlier build would
    // make it 20. The template hangs under the lock, not the board, and is not counted.
    EXPECT_EQ(game->m_Container->gameObject()->children().size(), 2u + 9u) << "a rebuild replaces the pieces";
  }
}

TEST_F(PipeGame2Test, TapsAboveTheReferenceOrOnFixedPiecesSelectNothing) {
  PipeGame2* game = Make(3, 3, {4});
  game->Init(std::vector<std::string>{});
  ClickAt(game, {50, 40});  // above the board, where a mirrored reading would find row 0
  EXPECT_EQ(game->LastClick, -1);
  Click(game, 1, 1);
  EXPECT_EQ(game->LastClick, -1) << "a fixed piece";
  // An x of 350 is column 3 on a board with columns 0 to 2. Without a range check, 0 * 3 + 3 would
  // pick cell 3, the start of the next row.
  ClickAt(game, {350, -50});
  EXPECT_EQ(game->LastClick, -1) << "right of the board";
}

TEST_F(PipeGame2Test, AFailedFirstPieceEndsTheWholeCheck) {
  PipeGame2* game = Make(1, 3);
  game->Init(std::vector<std::string>{});
  // Overwrites what the shuffle and the start rotations left, so that all three pieces lie across.
  for (auto* piece : game->m_MyMap) piece->m_Pass = {true, false, true, false};
  // Here the end comes first: cell (0, 3), just right of the board, entered on side 0, left. The
  // start is (0, -1), just left of the board, leaving on side 2, right.
  const PipeGame2::KeyInfo open{0, 3, 0, 0, -1, 2};
  struct Row {
    const char* what;
    std::vector<PipeGame2::KeyInfo> routes;
    std::vector<bool> open;
  };
  // In the first two rows the second route would be open on its own, yet it must read false,
  // because the check stops at the first route's failure.
  for (const Row& row : {Row{"first route blocked", {{0, 3, 0, 5, 1, 3}, open}, {false, false}},
                         Row{"a start beside the board on the other axis", {{0, 3, 0, 0, 7, 0}, open}, {false, false}},
                         Row{"an end not facing the last piece", {{0, 3, 1, 0, -1, 2}}, {false}}}) {
    SCOPED_TRACE(row.what);
    game->m_Key = row.routes;
    game->CheckVictory();
    EXPECT_EQ(game->isOpen, row.open);
    EXPECT_FALSE(game->Solving());
  }
  // The middle piece opens only toward the end: the piece before it opens toward it, but
  // it does not open back.
  game->m_Key = {open};
  game->m_MyMap[1]->m_Pass = {false, false, true, false};
  game->CheckVictory();
  EXPECT_EQ(game->isOpen, std::vector<bool>{false});
  EXPECT_FALSE(game->Solving());
  // Only the middle piece differs from the failed check above, so its left opening alone decides
  // the result.
  game->m_MyMap[1]->m_Pass = {true, false, true, false};
  game->CheckVictory();
  EXPECT_TRUE(DataMgr::IsDo("M1_PipeSwap")) << "the straight row joins start and end";
}

}  // namespace
