// Sliding boards built in code: where a chess piece steps, the tile picture's finish, and the
// maze's saved cell, placed item and refused moves.
#include "engine/core/log.h"
#include "gamedata/data_mgr.h"
#include "tests/puzzles/lock_fixture.h"
#include "puzzles/locks/lock_sliding.h"

namespace {

using puzzles_testing::LockFixture;

// Plays boards held as flat arrays, where cell i lies in row i / columns and column i % columns.
// Chess builds and loads its lock in one go, while Maze returns it unloaded so that saved values
// can be put in place and the log captured first. Moves change the board or the current cell at
// once and the picture follows, so state is checked right after a press and positions after a wait
// or a fresh load. Fresh locks on a used name find its saved progress.
class LockSlidingTest : public LockFixture {
 protected:
  // In a board 0 is a free cell, -1 a wall and k above 0 the piece shown by m_MoveTrans[k - 1].
  // The board and its target must be set before Init, which places the pieces.
  LockChessMoveBase* Chess(const std::string& name, int columns, std::vector<int> board, std::vector<int> key) {
    auto* lock = MakeLock<LockChessMoveBase>(name, static_cast<int>(board.size()));
    lock->m_ColCount = columns;
    lock->m_Distance = {100, 100};
    lock->m_MyKey = std::move(board);
    lock->m_Key = std::move(key);
    for (int k = 0; k < 3; ++k)
      lock->m_MoveTrans.emplace_back(
          engine::RectTransform::Of(Element("Piece" + std::to_string(k + 1), lock->gameObject()->transform())));
    lock->Init(std::vector<std::string>{});
    return lock;
  }

  // A 2 by 2 maze: cell 0 leads right to 1, and 1 leads down to 3, the finish. Cell 0 also allows
  // up, which has no cell to go to.
  LockMazeBase* Maze(const std::string& name, bool needToSet) {
    auto* lock = MakeLock<LockMazeBase>(name, 4);  // up, down, left, right
    lock->m_ColDount = 2;
    lock->m_MazeInfos.resize(4);
    lock->m_MazeInfos[0].m_CanMove = {true, false, false, true};  // up leads off the board
    lock->m_MazeInfos[1].m_CanMove = {false, true, true, false};
    lock->m_FinishIndex = 3;
    // Cell 0's position; with steps of 100 the cell to its right stands at x = -50 + 100 = 50.
    lock->m_RegionPos = {-50, 50};
    lock->m_OffsetDis = {100, 100};
    lock->m_ItemImage = MakeImage(lock->gameObject(), "Ball", 0);
    lock->m_NeedToSet = needToSet;
    lock->m_SetTrigger = MakeTrigger(lock->gameObject(), "Spot");
    lock->m_SetItemName = "M1_Oil";
    lock->m_SetFloatingTextId = "M1_WrongItem";
    return lock;
  }
  static void Load(LockBase* lock) { lock->Init(std::vector<std::string>{}); }
  static engine::Vector2 PosOf(engine::Image* image) {
    return engine::RectTransform::Of(image->gameObject())->anchoredPosition();
  }
};

TEST_F(LockSlidingTest, AChessPieceStepsIntoTheFirstFreeCellInItsOrder) {
  struct Row {
    const char* what;
    int columns;
    std::vector<int> board;
    int tap;
    std::vector<int> after;
  };
  // The starting cells leave later choices free too, so the order is what gets tested: in the
  // first row both 4 (right) and 0 (up) are free, and 4 wins. In the fourth row 4 is taken and 0
  // is a wall, so the piece goes to 1.
  const std::vector<Row> rows = {
      {"first column: right before up", 3, {0, 0, 0, 1, 0, 0}, 3, {0, 0, 0, 0, 1, 0}},
      {"last column: left first", 3, {0, 0, 0, 0, 0, 1}, 5, {0, 0, 0, 0, 1, 0}},
      {"middle, right taken: left", 3, {0, 0, 0, 0, 1, 2}, 4, {0, 0, 0, 1, 0, 2}},
      {"first column, right taken: up, then up-right", 3, {-1, 0, 0, 1, 2, 0}, 3, {-1, 1, 0, 0, 2, 0}},
      {"closed in by walls and pieces", 3, {-1, -1, -1, -1, 1, 2, -1, -1, -1}, 4, {-1, -1, -1, -1, 1, 2, -1, -1, -1}},
      {"a wall never moves", 3, {-1, 0, 0}, 0, {-1, 0, 0}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets its own name, so no saved key carries over, and a target of nines, which no
    // board contains, so no move can solve it.
    auto* lock = Chess("M1_Chess" + std::to_string(n++), row.columns, row.board, std::vector<int>(row.board.size(), 9));
    Press(lock, row.tap);
    EXPECT_EQ(lock->m_MyKey, row.after);
  }
}

TEST_F(LockSlidingTest, TheCompletingChessMoveOpensAtOnceAndTheSolvedLookPlacesThePieces) {
  // Piece 1 moves from cell 0 to cell 1, which is the whole target.
  auto* lock = Chess("M1_ChessDone", 2, {1, 0}, {0, 1});
  Press(lock, 0);
  EXPECT_TRUE(DataMgr::IsDo("M1_ChessDone")) << "before the 0.1 s step ends";
  // The same name finds the saved done key. The board passed in still has the piece in cell 0, so
  // x = 1 * 100 shows that the solved look follows the target.
  auto* again = Chess("M1_ChessDone", 2, {1, 0}, {0, 1});
  EXPECT_TRUE(again->m_LockOpend);
  EXPECT_NEAR(again->m_MoveTrans[0]->anchoredPosition().x, 100, 0.01f);
}

TEST_F(LockSlidingTest, TheMazeWaitsForItsItemAndKeepsItsCellAcrossLoads) {
  auto* lock = Maze("M1_Maze", true);
  Load(lock);
  // Trigger 3 is right, which cell 0 allows, so only the unplaced item can be holding the move
  // back.
  Press(lock, 3);
  EXPECT_EQ(lock->m_NowIndex, 0) << "no moves before the item is placed";

  Give("M1_SpareKey");
  Tap(Column()[0]);
  lock->Btn_SetItem();
  EXPECT_EQ(root().m_TopText->text, "M1_WrongItem") << "the wrong item shows the text";
  EXPECT_TRUE(lock->m_SetTrigger->raycastTarget) << "and the spot stays live";
  EXPECT_FALSE(DataMgr::IsDo("M1_MazeSetItem"));

  bag->UseItem(false);
  BagItem* oil = Give("M1_Oil");
  Tap(oil);
  lock->Btn_SetItem();
  EXPECT_TRUE(DataMgr::IsDo("M1_MazeSetItem"));
  EXPECT_FALSE(GameDataManager::HaveBagItem("M1_Oil"));
  EXPECT_FALSE(lock->m_SetTrigger->raycastTarget);
  Press(lock, 3);
  Advance(0.2);
  EXPECT_EQ(lock->m_NowIndex, 1);
  // The cell is saved under the lock's name plus "Pos" after the move, not just when the maze is
  // solved.
  EXPECT_EQ(DataMgr::GetString("M1_MazePos", ""), "1");

  // Left mid-way: a new load puts the item on its saved cell, the spot dead.
  engine::DestroyImmediate(lock->gameObject());
  auto* again = Maze("M1_Maze", true);
  Load(again);
  EXPECT_EQ(again->m_NowIndex, 1);
  // Cell 1 of the top row: -50 + 1 * 100.
  EXPECT_NEAR(PosOf(again->m_ItemImage.Get()).x, 50, 0.01f);
  EXPECT_FLOAT_EQ(again->m_ItemImage->color.a, 1);
  EXPECT_FALSE(again->m_SetTrigger->raycastTarget);
  // Down adds one row of two columns: 1 + 2 = 3, the finish cell, and the key is saved without a
  // wait.
  Press(again, 1);
  EXPECT_TRUE(DataMgr::IsDo("M1_Maze")) << "the finish cell solves it";
}

TEST_F(LockSlidingTest, TheMazeRefusesASavedCellOutsideAndAMoveOffTheBoard) {
  // Valid cells are 0 to 3. The key is the lock's name plus "Pos", written before the load that
  // reads it.
  DataMgr::SaveInt("M1_MazeBadPos", 9);
  // Needs no item, so the moves are live from the start and only the board itself can refuse one.
  auto* lock = Maze("M1_MazeBad", false);
  engine::LogCapture log;
  Load(lock);
  EXPECT_EQ(lock->m_NowIndex, 0);
  EXPECT_TRUE(log.HasFault(FaultKind::Input, "Lock", "outside the maze"));
  Press(lock, 0);  // the data allow up from the top row
  // Up would lead to 0 - 2 = -2, so the cell must stay unchanged.
  EXPECT_EQ(lock->m_NowIndex, 0);
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "leads off the board"));
  // The load fell back to cell 0 without writing it either, so the bad number is still stored.
  EXPECT_EQ(DataMgr::GetString("M1_MazeBadPos", ""), "9") << "nothing saved by the refused move";
}

}  // namespace
