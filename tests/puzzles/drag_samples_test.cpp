// The drag-driven samples, played in the sandbox by drags as a finger makes them: a wrong input
// saves nothing, the solving drags and the kind's wait save the done key on disk, a fresh game
// on that data folder opens the solved look with its controls dead, and the skip pays 5 gold
// and runs the kind's own open.
#include <cmath>
#include <functional>

#include "tests/puzzles/drag_sandbox.h"
#include "gamedata/data_mgr.h"
#include "phone/window_chat.h"
#include "puzzles/locks/camera_game.h"
#include "puzzles/locks/clock_game.h"
#include "puzzles/locks/figure_game.h"
#include "puzzles/locks/link_game1.h"
#include "puzzles/locks/lock_activate_game.h"
#include "puzzles/locks/lock_video_jigsaw.h"
#include "puzzles/locks/tape_case_game.h"

namespace {

using engine::Vector2;

using DragSamplesTest = puzzles_testing::DragSandbox;

// Plays each drag sample through a table of closures that send finger drags to whichever lock is
// open. The first test opens a sample, makes a wrong attempt, solves it from the state that
// attempt left, then restarts and opens it again, so the solved look has to come from saved data.
// The other tests cover a restart in mid-attempt and the paid skip. The closures look up the
// current lock each time they run, so they must be called only after Open has loaded their row's
// sample.
struct DragRow {
  const char* name;
  std::function<void()> wrong;  // saves nothing
  std::function<void()> solve;  // the wait counts from its end
  double wait;
  std::function<void()> dead;  // after the reload: the controls do nothing
};

TEST_F(DragSamplesTest, EachSampleSolvesByDragsAndOpensSolvedInAFreshGame) {
  // Joint positions in the figure's local space. Limb presses 60 units out from the joint, so only
  // the angle about it changes.
  const Vector2 redLeftHand{-40, 40}, greenRightHand{40, 40};
  const std::vector<DragRow> rows = {
      {"Sample_CameraGame",
       [&] {
         // Pressed at the first point and released at the last. The expected values fit a straight
         // line through the centre: 0.5 + 44/400 = 0.61 here, and 2 + 50/100 = 2.5 for the blur.
         Path("Saturation", {{0, 200}, {0, 120}, {0, 44}});  // 0.61
         Path("Blur", {{0, 200}, {0, 120}, {0, 50}});        // 2.5
         EXPECT_NEAR(Lock<CameraGame>()->m_Saturation, 0.61f, 0.001f);
         EXPECT_NEAR(Lock<CameraGame>()->m_Mat->GetFloat("_BlurRadius"), 2.5f, 0.001f);
       },
       [&] {
         // Starts at 44, where the wrong drag left the handle; a press at the old 200 would miss
         // it. Releasing at 0 gives the solving value.
         Path("Saturation", {{0, 44}, {0, 100}, {0, 0}});
         Path("Blur", {{0, 50}, {0, 120}, {0, 0}});
       },
       0.5,
       [&] {
         EXPECT_FALSE(Get<engine::Image>("Saturation/Handle")->raycastTarget);
         EXPECT_NEAR(Rect("Blur/Handle")->anchoredPosition().y, 0, 0.01f) << "at its key time";
         EXPECT_FLOAT_EQ(Lock<CameraGame>()->m_Mat->GetFloat("_Saturation"), 0.5f);
       }},
      {"Sample_ClockGame",
       [&] {
         // The key is saved before ActiveGame runs, so it is already on record when the game
         // starts.
         DataMgr::SaveDo("Sample_ClockGame_Pre");
         Lock<ClockGame>()->ActiveGame();
         // The minute hand is left at 9 here and the solving step moves only the hour hand, so
         // this part of the wrong attempt must already be right.
         Path("Dial", {{0, 140}, Polar(140, 150), Polar(100, 195)});
         // From 90 to -45 is 135 degrees clockwise, 4.5 steps of 30, and the hand settles on 5.
         // The solving drag therefore presses at -60, which is 90 - 5 * 30.
         ClockHour(90, -45);
         EXPECT_EQ(Get<ClockDrag>("Dial/Minute")->GetResult(), 9);
         EXPECT_EQ(Get<ClockDrag>("Dial/Hour")->GetResult(), 5) << "one step off";
       },
       [&] { ClockHour(-60, -15); }, 0.3,
       [&] {
         Path("Dial", {{0, 140}, Polar(140, 60), Polar(100, 0)});
         EXPECT_EQ(Get<ClockDrag>("Dial/Minute")->m_CurrentIndex, 0);
       }},
      {"Sample_FigureGame",
       [&] {
         // A turn of 30 degrees that the first Confirm accepts. Red is not touched again before
         // the reload, so the solving step relies on it staying here.
         Limb("Red", redLeftHand, 90, 120);
         Tap("Confirm");
         Advance(0.3);
         EXPECT_EQ(Lock<FigureGame>()->m_currentIndex, 1);
         EXPECT_FLOAT_EQ(Get<engine::Image>("Light0")->color.a, 1);
         // The accepted direction is 60, as the solving step shows, so 49 misses by 11. The
         // failure also takes back the first confirmed pose, not just the second.
         Limb("Green", greenRightHand, 90, 49);  // 11 degrees off with range 10
         Tap("Confirm");
         Advance(0.3);
         EXPECT_EQ(Lock<FigureGame>()->m_currentIndex, 0);
         EXPECT_FLOAT_EQ(Get<engine::Image>("Light0")->color.a, 0) << "every light darkened";
       },
       [&] {
         // Undoes the wrong turn first, because the index fell back to 0 and the first pose has to
         // be confirmed again before the second.
         Limb("Green", greenRightHand, 49, 90);
         EXPECT_NEAR(Z("Green/RightHand"), 0, 0.01f);
         Tap("Confirm");
         EXPECT_EQ(Lock<FigureGame>()->m_currentIndex, 1);
         Limb("Green", greenRightHand, 90, 60);
         // Turning from 90 to 60 is -30 degrees, which Z reports as 330 because it wraps into 0 to
         // 360.
         EXPECT_NEAR(Z("Green/RightHand"), 330, 0.01f);
         Tap("Confirm");
       },
       0,
       [&] {
         Limb("Red", redLeftHand, 90, 150);
         EXPECT_NEAR(Z("Red/LeftHand"), 0, 0.01f);
       }},
      {"Sample_LinkGame1",
       [&] {
         DragBy("Board/BlockD", {0, -150}, 10);  // leaves the exit cell upward
         Advance(0.3);
         EXPECT_EQ(Get<LinkGame1Drag>("Board/BlockD")->startX, 1);
         EXPECT_EQ(Lock<LinkGame1>()->endPosExitDir, 2);
       },
       [&] {
         // Takes back the wrong move by the same distance, then waits 0.3 s before the next block
         // is dragged.
         DragBy("Board/BlockD", {0, 150}, 10);
         Advance(0.3);
         DragBy("Board/BlockC", {0, 150}, 10);
       },
       0.5, [&] { EXPECT_FALSE(Get<engine::Image>("Board/BlockA")->raycastTarget); }},
      {"Sample_TapeCaseGame",
       [&] {
         DragBy("Board/Piece2", {0, -30}, 3);
         Advance(0.5);
         DragBy("Board/Piece1", {30, 0}, 3);
         Advance(0.5);
         EXPECT_EQ(Get<TapeCaseGameBtn>("Board/Piece2")->PosX, 4);
         EXPECT_EQ(Get<TapeCaseGameBtn>("Board/Piece1")->PosY, 4) << "short of its target";
       },
       [&] {
         // Carries on from the board the wrong moves left; the pieces are not put back first.
         DragBy("Board/Piece2", {30, 0}, 3);
         Advance(0.5);
         DragBy("Board/Piece1", {30, 0}, 3);
       },
       0.41, [&] { EXPECT_FALSE(Get<engine::Image>("Board/Piece1")->raycastTarget); }},
      {"Sample_LockActivateGame",
       [&] {
         // An empty path means the points are in the lock's own rectangle.
         Drag("", {-100, -200}, {-100, 200});  // onto the corner lamp's own cell
         EXPECT_EQ(Rect("Token0")->anchoredPosition(), (Vector2{-100, -200})) << "back in the tray";
       },
       [&] {
         Drag("", {-100, -200}, {0, 200});
         Drag("", {100, -200}, {0, 100});
       },
       0.6, [&] { EXPECT_FALSE(Find("Token0")->activeSelf()); }},
      {"Sample_LockVideoJigsaw",
       [&] {
         // Five moves of 30 units. The expected 0.9 matches 90 of the 100 stroke, the last of
         // those moves that still lies inside it.
         DragBy("Rod0", {150, 0}, 5);  // beyond its stroke of 100
         EXPECT_NEAR(Lock<LockVideoJigsaw>()->m_MyKey[0], 0.9f, 0.01f);
       },
       [&] {
         // From 90 this goes back to 50, the place the restart test reaches with a single drag of
         // 50 from the start.
         DragBy("Rod0", {-40, 0}, 4);
         DragBy("Rod1", {-80, 0}, 8);  // opens halfway through the drag
         EXPECT_GT(Rect("Rod1")->anchoredPosition().x, 5) << "stopped where it opened";
       },
       0, [&] { EXPECT_FALSE(Get<PushPullRod>("Rod0")->enabled()); }},
  };
  for (const DragRow& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.name);
    row.wrong();
    // Longer than the longest wait in the table, 0.6 s, so a wrong input that opened the lock late
    // would be caught too.
    Advance(1.0);
    EXPECT_FALSE(DataMgr::IsDo(row.name)) << "a wrong input saves nothing";
    ASSERT_FALSE(lock()->m_LockOpend);
    row.solve();
    if (row.wait > 0) {
      EXPECT_FALSE(DataMgr::IsDo(row.name)) << "not before the kind's wait";
      // The small margin carries the clock past the wait without landing exactly on it.
      Advance(row.wait + 0.05);
    } else {
      Step();
    }
    EXPECT_TRUE(DataMgr::IsDo(row.name));

    // Open resets the data statics and starts a game again, so the done key checked next cannot be
    // left over in memory.
    Restart();
    Open(row.name);
    EXPECT_TRUE(DataMgr::IsDo(row.name)) << "read back from the chapter's file";
    EXPECT_TRUE(lock()->m_LockOpend);
    row.dead();
    Restart();
  }
}

// A restart mid-drag puts the rods and strips back at their start, and the picture still solves.
TEST_F(DragSamplesTest, ARestartMidAttemptPutsTheRodsBackAndThePictureStillSolves) {
  const char* name = "Sample_LockVideoJigsaw";
  Open(name);
  // Taken before any drag. The comparison below walks the same list of parts in the same order, so
  // the two lists must be changed together.
  std::vector<Vector2> start;
  for (const char* part : {"Rod0", "Rod1", "Picture/Strip0", "Picture/Strip1", "Picture/Strip2", "Picture/Strip3"})
    start.push_back(Rect(part)->anchoredPosition());
  DragBy("Rod0", {150, 0}, 5);
  // Makes sure the rod really moved, or the restart would have nothing to undo.
  ASSERT_GT(Lock<LockVideoJigsaw>()->m_MyKey[0], 0.5f);
  ASSERT_TRUE(engine::UiTestDriver(world()).TapOn(Find("Restart")));
  Advance(0.3);
  EXPECT_FALSE(DataMgr::IsDo(name));
  EXPECT_EQ(Lock<LockVideoJigsaw>()->m_MyKey, (std::vector<float>{0, 0}));
  size_t i = 0;
  for (const char* part : {"Rod0", "Rod1", "Picture/Strip0", "Picture/Strip1", "Picture/Strip2", "Picture/Strip3"})
    EXPECT_EQ(Rect(part)->anchoredPosition(), start[i++]) << part << " back at its start";
  DragBy("Rod0", {50, 0}, 5);
  DragBy("Rod1", {-80, 0}, 8);
  Step();
  EXPECT_TRUE(DataMgr::IsDo(name)) << "solved after the restart";
}

// Each row is bought with exactly the price in hand. Rows with an empty check rely on the shared
// ones: the done key is saved and the gold is gone.
TEST_F(DragSamplesTest, TheSkipPaysFiveGoldAndRunsEachKindsOpen) {
  struct SkipRow {
    const char* name;
    std::function<void()> check;  // 1.5 s after the skip
  };
  const std::vector<SkipRow> rows = {
      {"Sample_CameraGame",
       [&] {
         EXPECT_NEAR(Rect("Saturation/Handle")->anchoredPosition().y, 0, 0.01f);
         EXPECT_NEAR(Rect("Saturation/Fill")->anchoredPosition().y, 0, 0.01f);
         EXPECT_FLOAT_EQ(Lock<CameraGame>()->m_Mat->GetFloat("_BlurRadius"), 2);
         EXPECT_TRUE(Window_Chat::isOpen) << "the end chat";
       }},
      {"Sample_ClockGame", [&] { EXPECT_TRUE(Window_Chat::isOpen); }},
      {"Sample_FigureGame", [] {}},
      {"Sample_LinkGame1", [] {}},
      {"Sample_TapeCaseGame", [] {}},
      {"Sample_LockActivateGame",
       [&] {
         EXPECT_NEAR(Rect("Token0")->localPosition().y, -1100, 0.5f) << "the tokens fell";
         EXPECT_FLOAT_EQ(Get<engine::Image>("Lamp2")->color.a, 1);
         EXPECT_FALSE(PopMgr::Instance()->OpenedBagPop) << "the pop-up closed";
         EXPECT_TRUE(DataMgr::IsDo("Sample_LockActivateGame_Op0"));
         EXPECT_TRUE(DataMgr::IsDo("Sample_LockActivateGame_Op1"));
         EXPECT_FALSE(UITouchBlocked());
       }},
      {"Sample_LockVideoJigsaw",
       [&] {
         // Strips stand 80 apart from the top down: 120, 40, -40, -120.
         for (int i = 0; i < 4; ++i)
           EXPECT_EQ(Rect("Picture/Strip" + std::to_string(i))->anchoredPosition(),
                     (Vector2{0, 120.0f - 80.0f * static_cast<float>(i)}))
               << "strip " << i << " in place";
       }},
  };
  for (const SkipRow& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.name);
    // Exactly the price, so a balance of 0 afterwards shows that 5 was taken.
    DataMgr::SetGold(5);
    ASSERT_TRUE(engine::UiTestDriver(world()).TapOn(Find("SkipButton")));
    ASSERT_TRUE(engine::UiTestDriver(world()).TapOn("Btn_Yes"));
    // Looks at 0.5 s, before the chat is due. The shared 1.5 s follows, so this row's check runs 2
    // s after the skip.
    if (std::string(row.name) == "Sample_ClockGame") {
      Advance(0.5);
      EXPECT_FALSE(Window_Chat::isOpen) << "the clock's chat waits 0.8 s";
    }
    Advance(1.5);
    EXPECT_TRUE(DataMgr::IsDo(row.name));
    EXPECT_EQ(DataMgr::Gold(), 0);
    row.check();
    Restart();
  }
}

}  // namespace
