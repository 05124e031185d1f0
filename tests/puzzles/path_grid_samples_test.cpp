// The pipe, sliding, grid and assembly samples of the content, each played in the sandbox by
// taps and drags on a seeded start: a wrong input first saves nothing, then the solving input
// and the kind's wait save the done key on disk, and a fresh game on that data folder shows
// the solved look. The skip pays 5 gold and runs each kind's own LockOpen.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "puzzles/locks/lock_assembly.h"
#include "puzzles/locks/lock_grid.h"
#include "puzzles/locks/lock_pipe.h"
#include "puzzles/locks/lock_sliding.h"
#include "tests/puzzles/sample_fixture.h"
#include "scenes/operation_base.h"

namespace {

using puzzles_testing::SampleFixture;

// Plays each sample through real taps and drags, and works out the remaining moves from the live
// puzzle state wherever the start is shuffled. A table row supplies a wrong input, a solving
// input, the delay before the save and a check of the solved look, and one loop runs these steps
// in that order. Two further tests use the same helpers for a restart mid-attempt and for the paid
// skip. The row functions look up the lock when they are called, so they must run only after Open
// has loaded their sample.
struct PathRow {
  const char* name;
  std::function<void()> wrong;
  std::function<void()> solve;
  double wait;  // seconds from the deciding input to the save
  std::function<void()> solvedLook;
};

class PathGridSamplesTest : public SampleFixture {
 protected:
  engine::GameObject* Trigger(int i) { return lock()->m_Triggers[static_cast<size_t>(i)]->gameObject(); }

  // LockPipe: the trigger taps that join the sample's route, in order.
  std::vector<int> PipeTaps() {
    auto* pipe = lock<LockPipe>();
    struct Cell {
      int x, y, a, b;
    };
    // Each entry is a cell's x and y, counted from 1, and the two sides that must be open there.
    const Cell route[] = {{5, 1, 0, 3}, {6, 1, 1, 2}, {6, 2, 0, 3}, {7, 2, 1, 2}, {7, 3, 0, 2},
                          {7, 4, 0, 2}, {7, 5, 0, 2}, {7, 6, 0, 2}, {7, 7, 0, 2}};
    std::vector<int> taps;
    for (const Cell& c : route) {
      // Tries 0 to 3 turns and takes the fewest that open both sides; a piece that already fits
      // adds no taps.
      for (int k = 0; k < 4; ++k) {
        const auto pass = pipe_dirs::Turned(pipe->Pipes[c.x][c.y].m_CanPass, k);
        if (pass[static_cast<size_t>(c.a)] && pass[static_cast<size_t>(c.b)]) {
          // Triggers run along y in groups of seven: cell (6, 2) is 5 * 7 + 1 = 36. A piece
          // needing k turns is listed k times.
          for (int t = 0; t < k; ++t) taps.push_back((c.x - 1) * 7 + (c.y - 1));
          break;
        }
      }
    }
    return taps;
  }
  // Takes the half-open range from `from` up to but not including `to`, so a caller can leave the
  // last tap out.
  void TapTriggers(const std::vector<int>& taps, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      ASSERT_TRUE(Tap(Trigger(taps[i])));
      Advance(0.25);  // the piece takes clicks again once turned
    }
  }

  // PipeGame2: the swaps (select, target) that put every movable piece in its own cell.
  std::vector<std::pair<int, int>> Swaps() {
    auto* game = lock<PipeGame2>();
    std::vector<int> at;
    for (auto* piece : game->m_MyMap) at.push_back(piece->index);
    std::vector<std::pair<int, int>> swaps;
    for (int c = 0; c < static_cast<int>(at.size()); ++c) {
      if (at[static_cast<size_t>(c)] == c) continue;
      const int d = static_cast<int>(std::find(at.begin(), at.end(), c) - at.begin());
      swaps.emplace_back(d, c);
      std::swap(at[static_cast<size_t>(c)], at[static_cast<size_t>(d)]);
    }
    return swaps;
  }
  // The first tap selects and the second names the target. The pieces are looked up by cell at
  // this moment, so earlier swaps are taken into account.
  void Swap(std::pair<int, int> s) {
    auto* game = lock<PipeGame2>();
    ASSERT_TRUE(Tap(game->m_MyMap[static_cast<size_t>(s.first)]->m_Img->gameObject()));
    ASSERT_TRUE(Tap(game->m_MyMap[static_cast<size_t>(s.second)]->m_Img->gameObject()));
  }

  // Waits after the drag, so the next one starts from a knob at rest.
  void Knob(engine::Vector2 by) {
    DragBy(Find("Grid/Knob"), by);
    Advance(0.3);
  }
  engine::Vector2 Pos(const std::string& path) { return engine::RectTransform::Of(Find(path))->anchoredPosition(); }

  std::vector<PathRow> Rows();
};

std::vector<PathRow> PathGridSamplesTest::Rows() {
  // Locals of this function, so the returned lambdas have to capture them by value.
  const engine::Vector2 up{0, 60}, down{0, -60}, left{-60, 0}, right{60, 0};
  return {
      {"Sample_LockPipe",
       [this] {
         const auto taps = PipeTaps();
         ASSERT_FALSE(taps.empty()) << "the seeded start needs turns";
         TapTriggers(taps, 0, taps.size() - 1);
       },
       [this] {
         const auto taps = PipeTaps();
         ASSERT_EQ(taps.size(), 1u) << "one turn left";
         ASSERT_TRUE(Tap(Trigger(taps[0])));
       },
       1.2, [this] { EXPECT_EQ(Find("PipeGameBg")->children().size(), 0u) << "no pieces in the solved look"; }},
      {"Sample_PipeGame2",
       [this] {
         const auto swaps = Swaps();
         ASSERT_GE(swaps.size(), 2u) << "the seeded shuffle needs two swaps";
         // Stops before the last swap, leaving the board one swap short for the solving step.
         for (size_t i = 0; i + 1 < swaps.size(); ++i) {
           Swap(swaps[i]);
           Advance(0.9);
         }
       },
       [this] {
         const auto swaps = Swaps();
         ASSERT_EQ(swaps.size(), 1u);
         Swap(swaps[0]);
       },
       0.8, [this] { EXPECT_EQ(Find("Board")->children().size(), 2u) << "no pieces in the solved look"; }},
      {"Sample_LockChessMoveBase",
       [this] {
         ASSERT_TRUE(Tap("Cell0"));
         Advance(0.2);
         ASSERT_TRUE(Tap("Cell1"));
         Advance(0.2);
       },
       [this] { ASSERT_TRUE(Tap("Cell4")); }, 0,
       [this] {
         EXPECT_NEAR(Pos("Piece1").x, 100, 0.01f);
         EXPECT_NEAR(Pos("Piece2").x, 100, 0.01f);
         EXPECT_NEAR(Pos("Piece2").y, -50, 0.01f);
       }},
      {"Sample_PuzzleGame1", [this] { ASSERT_TRUE(Tap("Tile0")); },
       [this] {
         // The restart test solves the untouched start with the same four taps, so the Tile0 tap
         // before them leaves the board just as solvable.
         for (const char* tile : {"Tile2", "Tile4", "Tile1"}) {
           ASSERT_TRUE(Tap(tile));
           Advance(0.3);
         }
         // Kept out of the loop because nothing may advance the clock after the deciding tap: the
         // caller first checks that the save has not happened yet.
         ASSERT_TRUE(Tap("Tile2"));
       },
       0.5, nullptr},
      {"Sample_LockMazeBase",
       [this] {
         Select("M1_SampleMazeBall");
         ASSERT_TRUE(Tap("SetSpot"));
         Advance(1.1);
         ASSERT_TRUE(Tap("Right"));
         Advance(0.2);
       },
       [this] { ASSERT_TRUE(Tap("Down")); }, 0,
       [this] {
         EXPECT_NEAR(Pos("Ball").x, 50, 0.01f);
         EXPECT_NEAR(Pos("Ball").y, 0, 0.01f);
         EXPECT_FLOAT_EQ(Find("Ball")->GetComponent<engine::Image>()->color.a, 1);
         EXPECT_FALSE(Find("SetSpot")->GetComponent<engine::Image>()->raycastTarget);
       }},
      {"Sample_LockEscape",
       [this] {
         // Safe 3 to safe 6 over the marked 4 and the trap 5, three times.
         engine::Vector2 a, b;
         ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(Trigger(3), a));
         ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(Trigger(6), b));
         auto* escape = lock<LockEscape>();
         for (int k = 0; k < 3; ++k) {
           // The direction alternates, so each slide starts where the last one ended and crosses
           // cells 4 and 5 again.
           engine::UiTestDriver(world()).Drag(k % 2 ? b : a, k % 2 ? a : b, 12);
           Step();
           // The lives go 2, 1 and then back to 3, because the third loss resets the field.
           EXPECT_EQ(escape->m_Life, k < 2 ? 2 - k : 3) << "one life per slide";
         }
         Advance(0.9);
         EXPECT_EQ(escape->m_Last, LockEscape::kSafeCells) << "the field starts over";
       },
       [this] {
         auto* escape = lock<LockEscape>();
         // Cell i is row i / 10, column i % 10 of the field, and a value of 1 marks a safe cell.
         for (int i = 0; i < 100; ++i)
           if (LockEscape::kField[i / 10][i % 10] == 1) {
             ASSERT_TRUE(Tap(Trigger(i)));
           }
         // m_Last counts the safe cells still to be found, so it reaches 0 before the delayed
         // save.
         EXPECT_EQ(escape->m_Last, 0);
       },
       1.0, [this] { EXPECT_EQ(Find("Panel")->children().size(), 0u) << "no field in the solved look"; }},
      {"Sample_GridGame1",
       [this] {
         ASSERT_TRUE(Tap("Cell4"));
         Advance(0.2);
       },
       [this] { ASSERT_TRUE(Tap("Cell0")); }, 0.9, nullptr},
      {"Sample_LockJigsawBase",
       [this] {
         for (const char* item : {"M1_SampleJigsaw_1", "M1_SampleJigsaw_2"}) {
           Select(item);
           ASSERT_TRUE(Tap("SetSpot"));
         }
         Advance(1.1);
         DragBy(Find("Piece1"), {10.5f, 250});  // to (110.5, 100), half a unit too far
         EXPECT_FALSE(lock<LockJigsawBase>()->m_Parts[0]->m_Complete());
       },
       [this] {
         // From (110.5, 100) this ends at (103, 98): not exact, but near enough to count, and the
         // solved look then stands at y = 100.
         DragBy(Find("Piece1"), {-7.5f, -2});
         Advance(0.2);
         DragBy(Find("Piece2"), {3, 252});
       },
       0,
       [this] {
         for (const char* piece : {"Piece1", "Piece2"}) {
           EXPECT_NEAR(Pos(piece).y, 100, 0.01f) << piece;
           EXPECT_FLOAT_EQ(Find(piece)->GetComponent<engine::Image>()->color.a, 1);
           EXPECT_FALSE(Find(piece)->GetComponent<engine::Image>()->raycastTarget);
         }
       }},
      {"Sample_LockHanoiTowerBase",
       [this] {
         // A drop that hits no column must leave the disc with its old parent.
         engine::GameObject* disc = Find("Col0/Disc1");
         DragBy(disc, {70, 0});  // between Col0 and Col1
         EXPECT_EQ(disc->parent()->name(), "Col0");
       },
       [this] {
         // Two discs take 2 * 2 - 1 = 3 moves. Each path names the column where the disc is at
         // that moment, so these lines depend on their order.
         DragOnto(Find("Col0/Disc1"), Find("Col1"));
         DragOnto(Find("Col0/Disc0"), Find("Col2"));
         DragOnto(Find("Col1/Disc1"), Find("Col2"));
       },
       0,
       [this] {
         engine::GameObject* col = Find("Col2");
         ASSERT_EQ(col->children().size(), 2u);
         EXPECT_EQ(col->children()[0]->name(), "Disc1") << "the top disc first, as play stacks them";
         EXPECT_EQ(col->children()[1]->name(), "Disc0");
       }},
      {"Sample_LockRockerBase",
       [this, up, down, left, right] {
         // Coming back to the centre ends the attempt: the wrong round leaves m_MyKey cleared,
         // ready for the next one.
         for (engine::Vector2 step : {up, left, down, right}) Knob(step);  // 1, 0, 3, 4
         EXPECT_EQ(lock<LockRockerBase>()->m_MyKey, "");
         EXPECT_NEAR(Pos("Grid/Knob").x, 0, 0.01f) << "back in the centre";
       },
       [this, up, down, left, right] {
         for (engine::Vector2 step : {up, right, down}) Knob(step);
         // A plain drag in place of Knob, which would advance the clock; this kind has to save at
         // once.
         DragBy(Find("Grid/Knob"), left);
       },
       0, [this] { EXPECT_FALSE(Find("Grid/Knob")->GetComponent<engine::Image>()->raycastTarget); }},
  };
}

TEST_F(PathGridSamplesTest, EachSampleSolvesByTapsAndDragsAndStaysSolvedInAFreshGame) {
  const size_t rows = Rows().size();
  for (size_t r = 0; r < rows; ++r) {
    // The name comes from a throwaway table, since the sample must be open before the row's
    // functions are used.
    Open(Rows()[r].name);
    const PathRow row = Rows()[r];  // the lambdas read this fixture's current world
    SCOPED_TRACE(row.name);
    ASSERT_FALSE(lock()->m_LockOpend) << "the seeded start is not solved";
    row.wrong();
    // Longer than the wait after the solving input, so a wrong input that did count would have
    // been saved by now.
    Advance(row.wait + 0.5);
    EXPECT_FALSE(DataMgr::IsDo(row.name)) << "the wrong input saves nothing";
    ASSERT_FALSE(lock()->m_LockOpend);
    row.solve();
    // Rows with a wait of 0 skip this and must have saved by the time the solving input returns.
    if (row.wait > 0) {
      EXPECT_FALSE(DataMgr::IsDo(row.name)) << "not before the kind's wait";
      Advance(row.wait + 0.1);
    }
    EXPECT_TRUE(DataMgr::IsDo(row.name));

    // From here on only the data on disk links the two games, so the solved look has to come from
    // the load.
    Restart();
    Open(row.name);
    EXPECT_TRUE(DataMgr::IsDo(row.name)) << "read back from disk";
    EXPECT_TRUE(lock()->m_LockOpend);
    // Some rows have no look to check and pass nullptr.
    if (row.solvedLook) row.solvedLook();
    // Closes this sample's game, so the next row opens in a new one.
    Restart();
  }
}

// A restart mid-attempt puts the puzzle back at its start, and it then solves from there.
TEST_F(PathGridSamplesTest, ARestartMidAttemptStartsOverAndThePuzzleStillSolves) {
  struct Again {
    const char* name;
    const char* button;
    std::function<void()> mid;
    std::function<void()> started;  // the start is back
    std::function<void()> solve;    // from the start
    double wait;
  };
  auto safeCells = [] {
    std::vector<int> cells;
    for (int i = 0; i < 100; ++i)
      if (LockEscape::kField[i / 10][i % 10] == 1) cells.push_back(i);
    return cells;
  };
  const std::vector<Again> rows = {
      {"Sample_LockPipe", "RestartButton",
       [this] {
         const auto taps = PipeTaps();
         // At least two turns must be missing, or the single tap below would already solve the
         // pipe.
         ASSERT_GE(taps.size(), 2u);
         TapTriggers(taps, 0, 1);
       },
       [this] { EXPECT_FALSE(PipeTaps().empty()) << "turned afresh, not solved"; },
       [this] {
         const auto taps = PipeTaps();
         TapTriggers(taps, 0, taps.size());
       },
       1.2},
      {"Sample_GridGame1", "RestartButton",
       [this] {
         ASSERT_TRUE(Tap("Cell4"));
         Advance(0.2);
       },
       [this] {
         auto* grid = lock<GridGame1>();
         std::vector<int> lit;
         // m_Map has a flag for each cell while m_InitMap lists the lit cells, so the flags are
         // turned into a list. That list comes out ascending, hence the sort of the other.
         for (int t = 0; t < static_cast<int>(grid->m_Map.size()); ++t)
           if (grid->m_Map[static_cast<size_t>(t)]) lit.push_back(t);
         std::vector<int> start = grid->m_InitMap;
         std::sort(start.begin(), start.end());
         EXPECT_EQ(lit, start);
       },
       [this] {
         ASSERT_TRUE(Tap("Cell4"));
         Advance(0.2);
         ASSERT_TRUE(Tap("Cell0"));
       },
       0.9},
      {"Sample_LockEscape", "RestartButton",
       [this, safeCells] {
         const auto cells = safeCells();
         for (size_t i = 0; i < 2; ++i) ASSERT_TRUE(Tap(Trigger(cells[i])));
         EXPECT_EQ(lock<LockEscape>()->m_Last, LockEscape::kSafeCells - 2);
       },
       [this] { EXPECT_EQ(lock<LockEscape>()->m_Last, LockEscape::kSafeCells); },
       [this, safeCells] {
         for (int i : safeCells()) ASSERT_TRUE(Tap(Trigger(i)));
       },
       1.0},
      {"Sample_PuzzleGame1", "RestartButton",
       [this] {
         ASSERT_TRUE(Tap("Tile2"));  // into the gap
         Advance(0.3);
       },
       [this] {
         auto* game = lock<PuzzleGame1>();
         // m_InitMap lists the tiles without the gap; the gap is -1 in the last cell.
         std::vector<int> start = game->m_InitMap;
         start.push_back(-1);
         EXPECT_EQ(game->m_MyKey, start);
         EXPECT_NEAR(Pos("Tile2").x, 0, 0.01f) << "the tile back in its start cell";
         EXPECT_NEAR(Pos("Tile2").y, -50, 0.01f);
       },
       [this] {
         for (const char* tile : {"Tile2", "Tile4", "Tile1", "Tile2"}) {
           ASSERT_TRUE(Tap(tile));
           Advance(0.3);
         }
       },
       0.5},
  };
  for (const Again& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.name);
    row.mid();
    ASSERT_TRUE(Tap(row.button));
    // Gives the restart time to settle, and also shows that it does not itself count as solving.
    Advance(1.0);
    EXPECT_FALSE(DataMgr::IsDo(row.name));
    row.started();
    row.solve();
    Advance(row.wait + 0.1);
    EXPECT_TRUE(DataMgr::IsDo(row.name)) << "solved after the restart";
    Restart();
  }
}

TEST_F(PathGridSamplesTest, TheSkipPaysFiveGoldAndRunsEachKindsOwnOpen) {
  struct Skip {
    const char* name;
    std::function<void()> atOnce;  // right after the skip
    double wait;
    std::function<void()> after;
  };
  // Each kind opens in its own way, so atOnce checks what has to be there straight after the
  // payment, and after checks what follows once the wait is over.
  const std::vector<Skip> skips = {
      {"Sample_PuzzleGame1",
       [this] {
         auto* game = lock<PuzzleGame1>();
         EXPECT_EQ(game->m_MyKey, game->m_KeyMap) << "the finished picture";
         EXPECT_NEAR(Pos("Tile4").x, 0, 0.01f);
         EXPECT_NEAR(Pos("Tile4").y, -50, 0.01f);
       },
       0, nullptr},
      {"Sample_LockJigsawBase",
       [this] {
         // Each piece has its own key besides the lock's, and the skip must write all of them.
         for (const auto& part : lock<LockJigsawBase>()->m_Parts)
           EXPECT_TRUE(DataMgr::IsDo(part->m_KeyName + "Complete")) << "every piece saved in place";
       },
       0.2, [this] { EXPECT_NEAR(Pos("Piece2").x, -100, 0.01f); }},
      {"Sample_LockPipe",
       [this] {
         // This time comes on top of the row's wait: the lock is still unsaved 0.3 s after the
         // skip and saved 1.1 s later.
         Advance(0.3);
         EXPECT_TRUE(Find("Water")->activeSelf()) << "the water first";
         EXPECT_FALSE(DataMgr::IsDo("Sample_LockPipe"));
       },
       1.0, [] { EXPECT_TRUE(DataMgr::IsDo("Sample_LockPipe_Op")) << "then the effects and the operation"; }},
      {"Sample_LockEscape",
       [this] {
         auto* escape = lock<LockEscape>();
         EXPECT_EQ(escape->m_Triggers[0]->sprite, escape->ButtonOnImg2) << "the solved field";
         EXPECT_EQ(escape->m_Triggers[4]->sprite, escape->ButtonOnImg1);
         EXPECT_FALSE(escape->m_Triggers[0]->GetComponent<engine::Button>()->enabled());
       },
       1.1, [] { EXPECT_TRUE(DataMgr::IsDo("Sample_LockEscape_Op")) << "and its operation after a second"; }},
  };
  for (const Skip& s : skips) {
    SCOPED_TRACE(s.name);
    Open(s.name);
    // Exactly the price, so a balance of 0 proves that 5 was taken, no more and no less.
    DataMgr::SetGold(5);
    ASSERT_TRUE(Tap("SkipButton"));
    // The question appears outside the lock, so it is answered through a driver on the whole
    // world.
    ASSERT_TRUE(engine::UiTestDriver(world()).TapOn("Btn_Yes"));
    EXPECT_EQ(DataMgr::Gold(), 0);
    s.atOnce();
    Advance(s.wait + 0.1);
    EXPECT_TRUE(DataMgr::IsDo(s.name));
    if (s.after) s.after();
    Restart();
  }
}

}  // namespace
