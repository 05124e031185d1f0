// The sliding path blocks, the tape case, the lamp tokens and the push-pull rods at their edges.
#include "tests/puzzles/drag_sandbox.h"
#include "engine/media/audio.h"
#include "gamedata/data_mgr.h"
#include "tests/puzzles/lock_fixture.h"
#include "puzzles/locks/link_game1.h"
#include "puzzles/locks/lock_activate_game.h"
#include "puzzles/locks/lock_video_jigsaw.h"
#include "puzzles/locks/tape_case_game.h"
#include "scenes/operation_base.h"

namespace {

using engine::Vector2;
using DragGamesTest = puzzles_testing::DragSandbox;

// Builds small link boards in code instead of opening a sample, so that a test can choose the
// grid, the block count and the segments itself and then call MoveCheck, CheckVictory and Solving
// directly.
class LinkBoard : public puzzles_testing::LockFixture {
 protected:
  // The grid size and the segments are set before Init, which then sets the board up from them. A
  // segment reads as row, column and its two ports. The counter names the boards Links1, Links2
  // and so on, so two boards made in one test do not share a lock name.
  LinkGame1* Board(int rows, int cols, int blocks, std::vector<LinkGame1::BtnInfo> segments) {
    auto* game = MakeLock<LinkGame1>("Links" + std::to_string(++made_), blocks);
    game->m_Row = rows;
    game->m_Col = cols;
    game->m_InitBtn = std::move(segments);
    game->Init(std::vector<std::string>{});
    return game;
  }
  int made_ = 0;
};

TEST_F(LinkBoard, AtACornerPortTheEdgeNeighbourWinsOverTheDiagonal) {
  // Leaving (0,0) by its bottom-right corner: the right neighbour at 7 comes before the
  // diagonal at 1, even when both carry a matching segment.
  LinkGame1* game = Board(2, 2, 2, {{0, 1, 7, 4}, {1, 1, 1, 2}});
  int x = 0, y = 0, port = 0;
  // The last three arguments are outputs: the next cell and the port at the far end of its
  // segment. Entering (0,1) by 7 along the segment 7-4 gives 0, 1, 4.
  game->MoveCheck(5, 0, 0, x, y, port);
  EXPECT_EQ((std::vector<int>{x, y, port}), (std::vector<int>{0, 1, 4}));
  LinkGame1* diagonalOnly = Board(2, 2, 2, {{1, 1, 1, 2}});
  diagonalOnly->MoveCheck(5, 0, 0, x, y, port);
  EXPECT_EQ((std::vector<int>{x, y, port}), (std::vector<int>{1, 1, 2}));
  // Port 4 leads only to the right neighbour (0,1), which has no segment on this board. The
  // outputs still hold 1, 1, 2 from the call before, so the three -1 values show that a dead end
  // overwrites them.
  diagonalOnly->MoveCheck(4, 0, 0, x, y, port);
  EXPECT_EQ((std::vector<int>{x, y, port}), (std::vector<int>{-1, -1, -1}));
}

TEST_F(LinkBoard, AChainLongerThanTheBlocksIsCutAndCannotSolve) {
  for (int blocks : {2, 3, 4}) {
    SCOPED_TRACE(blocks);
    // A straight path along one row: each segment is entered at its left port 0 and left at its
    // right port 4. With the entry cell in column 0 and three segments after it, four cells make
    // the whole way.
    LinkGame1* game = Board(1, 4, blocks, {{0, 1, 0, 4}, {0, 2, 0, 4}, {0, 3, 0, 4}});
    game->m_EnterDir = 4;
    // The exit lies in column 3. Two blocks end the chain in column 1, three in column 2 and four
    // in column 3, so only the last count can solve.
    game->m_ExitPos = {0, 3};
    game->m_ExitDir = 0;
    game->CheckVictory();
    // CheckVictory walks the path and leaves its last cell in endInfo. The assertion stops the
    // test here when there is none, because the next line reads through it.
    ASSERT_TRUE(game->endInfo);
    EXPECT_EQ(game->endInfo->PosY, blocks - 1) << "the entry cell counts as the first";
    EXPECT_EQ(game->Solving(), blocks == 4);
  }
}

// Drags blocks on the sample board and checks three things together: the block's own cell (startX,
// startY), its position on screen, and the board's cells. They must agree after a landing, a
// refusal and a restart, or a later drag would be judged against a wrong board.
TEST_F(DragGamesTest, LinkBlockDragsLockOneAxisAndLandOnlyOnFreeCells) {
  Open("Sample_LinkGame1");
  auto* game = Lock<LinkGame1>();
  auto* c = Get<LinkGame1Drag>("Board/BlockC");
  const Vector2 start = Rect("Board/BlockC")->anchoredPosition();

  // An exact diagonal first step chooses the vertical axis.
  Path("Board", {start, start + Vector2{-15, 15}, start + Vector2{-45, 45}, start + Vector2{-70, 70}});
  EXPECT_FALSE(c->ishor);
  // The block still glides to its cell after the release, so positions are read only once this
  // time has passed.
  Advance(0.3);
  EXPECT_NEAR(Rect("Board/BlockC")->anchoredPosition().x, start.x, 0.01f) << "never sideways";

  // A short move goes back to its own cell without a sound.
  Restart();
  Open("Sample_LinkGame1");
  // The scene was opened anew, so the lock and the block have to be looked up again; the pointers
  // from before belong to the earlier scene.
  game = Lock<LinkGame1>();
  c = Get<LinkGame1Drag>("Board/BlockC");
  engine::AudioSystem& audio = world().Service<engine::AudioSystem>();
  // Adds up both ways of starting the clip, so a sound played by either call would change the
  // count. Only the difference from the value taken before the drag matters.
  auto plays = [&] {
    return audio.Count(engine::AudioAction::PlayOneShot, "sound_101") +
           audio.Count(engine::AudioAction::Play, "sound_101");
  };
  const size_t sounds = plays();
  Path("Board", {start, start + Vector2{0, 15}, start + Vector2{0, 30}, start + Vector2{0, 45}});
  Advance(0.3);
  EXPECT_EQ((std::vector<int>{c->startX, c->startY}), (std::vector<int>{2, 2}));
  EXPECT_EQ(Rect("Board/BlockC")->anchoredPosition(), start);
  EXPECT_EQ(plays(), sounds);
  EXPECT_TRUE(game->Cell(2, 2)->isObstacle);

  // A speed above half a cell leaves the centre over the taken cell above: back to the start.
  game->m_Speed = 80;
  Path("Board",
       {start, start + Vector2{0, 15}, start + Vector2{0, 85}, start + Vector2{0, 175}, start + Vector2{0, 245}});
  Advance(0.3);
  EXPECT_EQ((std::vector<int>{c->startX, c->startY}), (std::vector<int>{2, 2}));
  // Cell takes the row first. Block C starts in row 2 of column 2, the cell above it in row 1 is
  // free, and the one in row 0 is taken. The values 2 and 6 tell the two blocks' cells apart, so a
  // swap or an overwrite would show.
  EXPECT_EQ(game->Cell(0, 2)->isPass(0), 2) << "the taken cell keeps its own block";
  EXPECT_EQ(game->Cell(2, 2)->isPass(0), 6);
  EXPECT_FALSE(game->Cell(1, 2)->isObstacle);

  // The restart puts every block back and judges nothing.
  game->m_Speed = 20;
  auto* d = Get<LinkGame1Drag>("Board/BlockD");
  const Vector2 dStart = Rect("Board/BlockD")->anchoredPosition();
  // The speed is back to 20 by now, so the block follows in small steps. Going down 150 takes
  // block D from row 0 to row 1, the cell that was free above block C.
  DragBy("Board/BlockD", {0, -150}, 10);
  Advance(0.3);
  EXPECT_EQ(d->startX, 1);
  Tap("Restart");
  EXPECT_EQ(d->startX, 0);
  EXPECT_EQ(Rect("Board/BlockD")->anchoredPosition(), dStart);
  // The restart has to free the cell D had moved into as well as put D back; otherwise row 1 would
  // stay blocked with nothing standing there.
  EXPECT_FALSE(game->Cell(1, 2)->isObstacle);
  EXPECT_EQ(game->Cell(0, 2)->isPass(0), 2);
  EXPECT_FALSE(game->Solving());
}

TEST_F(DragGamesTest, TapeFirstDragInsideTheDeadZoneSlidesLeftAndResetRestoresTheMap) {
  Open("Sample_TapeCaseGame");
  auto* game = Lock<TapeCaseGame>();
  auto* piece = Get<TapeCaseGameBtn>("Board/Piece2");
  const Vector2 at = Rect("Board/Piece2")->anchoredPosition();
  // Pressed left of its centre, the finger ends inside the dead zone once the drag has begun.
  Path("Board", {at + Vector2{-8, 0}, at + Vector2{0.5f, 0}});
  Advance(0.5);
  // The finger ends 0.5 right of the centre although it moved 8.5 to the right, and the piece
  // still goes left: from column 5 to column 4 of row 2, which is 40 units on screen.
  EXPECT_EQ((std::vector<int>{piece->PosX, piece->PosY}), (std::vector<int>{2, 4}));
  // The map holds a piece's number in its cell and 0 where nothing stands, so the move has to
  // write 2 into the new cell and clear the old one.
  EXPECT_EQ(game->At(2, 4), 2);
  EXPECT_EQ(game->At(2, 5), 0);
  EXPECT_NEAR(Rect("Board/Piece2")->anchoredPosition().x, at.x - 40, 0.01f);

  DragBy("Board/Piece1", {0, -30}, 3);  // down the left column to the wall
  Advance(0.5);
  // The pull only gives the direction, not the distance: 30 units down carry the piece three rows,
  // from 4 to 7.
  EXPECT_EQ(Get<TapeCaseGameBtn>("Board/Piece1")->PosX, 7);
  Tap("Reset");
  EXPECT_EQ(game->m_Map[2][5], 2);
  EXPECT_EQ(game->m_Map[4][1], 1);
  // Reset must clear the cell the piece had slid into, not just fill its start cell again, or
  // piece 1 would stand in the map twice.
  EXPECT_EQ(game->m_Map[7][1], 0);
  EXPECT_EQ(game->m_Map[0][0], -1);
  EXPECT_EQ(Rect("Board/Piece2")->anchoredPosition(), at);
}

// Three slides solve the sample. The wait after the first two lets a slide end before the next
// drag begins, and the last one is checked on both sides of its wait to show that the solve comes
// at the end of the slide.
TEST_F(DragGamesTest, TapePiecesStayDeadOnceTheirSlideSolvedThePuzzle) {
  Open("Sample_TapeCaseGame");
  DragBy("Board/Piece2", {0, -30}, 3);
  Advance(0.5);
  DragBy("Board/Piece2", {30, 0}, 3);
  Advance(0.5);
  DragBy("Board/Piece1", {30, 0}, 3);
  EXPECT_FALSE(DataMgr::IsDo("Sample_TapeCaseGame")) << "judged when the slide has ended";
  Advance(0.5);
  EXPECT_TRUE(DataMgr::IsDo("Sample_TapeCaseGame"));
  EXPECT_FALSE(Get<engine::Image>("Board/Piece1")->raycastTarget);
  EXPECT_FALSE(Get<engine::Image>("Board/Piece2")->raycastTarget);
}

TEST_F(DragGamesTest, TapeWaitDiesWithTheLock) {
  Open("Sample_TapeCaseGame");
  DragBy("Board/Piece1", {0, -30}, 3);
  // The lock goes away right after the drag, with the slide still running. The second that follows
  // is twice the wait the other tape tests use, so a callback that outlived the lock would have
  // run by then.
  engine::Destroy(lock()->gameObject());
  Advance(1.0);
  EXPECT_FALSE(DataMgr::IsDo("Sample_TapeCaseGame"));
}

TEST_F(DragGamesTest, TokensLightTheLampsBesideThem) {
  Open("Sample_LockActivateGame");
  auto* game = Lock<LockActivateGame>();
  // At takes the column first, then the row counted from the top. Cells are 100 apart: column c
  // and row r lie at x = -100 + 100c and y = 200 - 100r, so (2, 0) is at (100, 200). A lamp reads
  // 2 when lit and 1 when dark, and a token's cell reads 3.
  auto lit = [&] { return std::vector<int>{game->At(0, 0), game->At(2, 0), game->At(1, 2)}; };
  Drag("", {-100, -200}, {0, 200});  // between the two top lamps
  EXPECT_EQ(lit(), (std::vector<int>{2, 2, 1}));
  EXPECT_FLOAT_EQ(Get<engine::Image>("Lamp1")->color.a, 1);
  Drag("", {0, 200}, {-100, 100});  // below the corner lamp: lights it alone
  EXPECT_EQ(lit(), (std::vector<int>{2, 1, 1}));
  EXPECT_FLOAT_EQ(Get<engine::Image>("Lamp1")->color.a, 0) << "the lamp left alone goes off";
  // The token at (1, 1) touches the corner lamps only diagonally, which does not count. The lamp
  // at (1, 2) is directly below it and lights.
  Drag("", {-100, 100}, {0, 100});  // the middle: no corner lamp sees it
  EXPECT_EQ(lit(), (std::vector<int>{1, 1, 2}));
  Drag("", {0, 100}, {100, 200});  // onto a lamp: refused, back to its cell
  EXPECT_EQ(Rect("Token0")->anchoredPosition(), (Vector2{0, 100}));
  // Row 4 at y = -200 is where the tokens start. This drop at y = -300 falls a row lower, outside
  // the grid.
  Drag("", {0, 100}, {0, 100 - 400});  // off the grid: back to its cell
  EXPECT_EQ(Rect("Token0")->anchoredPosition(), (Vector2{0, 100}));
  EXPECT_EQ(game->At(1, 1), 3);
  Tap("Restart");
  EXPECT_EQ(Rect("Token0")->anchoredPosition(), (Vector2{-100, -200}));
  EXPECT_EQ(lit(), (std::vector<int>{1, 1, 1}));
}

TEST_F(DragGamesTest, TokensSolvedHoldTheTouchUntilTheSecondOperationHasCompleted) {
  Open("Sample_LockActivateGame");
  Drag("", {-100, -200}, {0, 200});
  // The first token at (1, 0) lights both corner lamps and the second at (1, 1) lights the lamp
  // below it, so this drop solves the lock.
  Drag("", {100, -200}, {0, 100});
  EXPECT_TRUE(UITouchBlocked());
  // Long enough for the first operation and too short for the second. The touch has to stay
  // blocked between the two, since a tap there would reach a scene that is still changing.
  Advance(0.65);
  EXPECT_TRUE(DataMgr::IsDo("Sample_LockActivateGame"));
  EXPECT_TRUE(DataMgr::IsDo("Sample_LockActivateGame_Op0"));
  EXPECT_FALSE(DataMgr::IsDo("Sample_LockActivateGame_Op1"));
  EXPECT_TRUE(UITouchBlocked()) << "the chain still runs";
  Advance(1.0);
  EXPECT_TRUE(DataMgr::IsDo("Sample_LockActivateGame_Op1"));
  EXPECT_FALSE(UITouchBlocked());
}

TEST_F(DragGamesTest, TokensWithOneOperationRunItCloseAndGiveTheTouchBack) {
  Open("Sample_LockActivateGame");
  // Cut to one operation before the solving drop, so the chain ends with its first member and has
  // no second one to wait for before it closes the pop-up and frees the touch.
  Lock<LockActivateGame>()->m_CompleteOperations.resize(1);
  Drag("", {-100, -200}, {0, 200});
  Drag("", {100, -200}, {0, 100});
  Advance(1.5);
  EXPECT_TRUE(DataMgr::IsDo("Sample_LockActivateGame_Op0"));
  EXPECT_FALSE(UITouchBlocked());
  EXPECT_FALSE(PopMgr::Instance()->OpenedBagPop);
}

TEST_F(DragGamesTest, RodsMoveTheirOwnStripsAndARodWithoutStrokeStaysAtZero) {
  Open("Sample_LockVideoJigsaw");
  auto* game = Lock<LockVideoJigsaw>();
  // A copy taken before any pull. Strip positions are compared with it, indexed by strip.
  const std::vector<Vector2> zero = game->m_JigsawPartsZeroPos;
  DragBy("Rod1", {50, 0}, 5);
  // The stroke of this rod is 100, so a pull of 50 gives 0.5. Strips 2 and 3 then stand at their
  // zero position plus half their travel, while strips 0 and 1 belong to the other rod and stay.
  EXPECT_NEAR(game->m_MyKey[1], 0.5f, 0.001f);
  for (int i : {2, 3})
    EXPECT_NEAR((Rect("Picture/Strip" + std::to_string(i))->anchoredPosition() - zero[static_cast<size_t>(i)] -
                 game->m_MoveDis[static_cast<size_t>(i - 2)] * 0.5f)
                    .magnitude(),
                0, 0.05f)
        << "strip " << i << " halfway";
  for (int i : {0, 1})
    EXPECT_EQ(Rect("Picture/Strip" + std::to_string(i))->anchoredPosition(), zero[static_cast<size_t>(i)]);
  EXPECT_NEAR(Rect("Rod1")->anchoredPosition().y, -150 + 0.5f * 10, 0.01f) << "the slanted rod";

  auto* rod = Get<PushPullRod>("Rod0");
  // The value is the pull as a share of this distance, so zero would mean a division by zero. The
  // rod has to report 0 and keep its place; a NaN would fail these comparisons too, as it equals
  // nothing.
  rod->m_PullDistance = 0;
  const Vector2 at = Rect("Rod0")->anchoredPosition();
  DragBy("Rod0", {40, 0}, 4);
  EXPECT_FLOAT_EQ(rod->m_Value, 0);
  EXPECT_FLOAT_EQ(game->m_MyKey[0], 0) << "never NaN";
  EXPECT_EQ(Rect("Rod0")->anchoredPosition(), at);
}

}  // namespace
