// The camera sliders, the clock hands and the posed figures at their edges.
#include <cmath>

#include "tests/puzzles/drag_sandbox.h"
#include "gamedata/data_mgr.h"
#include "tests/puzzles/lock_fixture.h"
#include "puzzles/locks/camera_game.h"
#include "puzzles/locks/clock_game.h"
#include "puzzles/locks/figure_game.h"

namespace {

using engine::Vector2;
using DragGamesTest = puzzles_testing::DragSandbox;

// Plays the camera, clock and figure locks with real drags and taps, and sets their values
// directly where an exact edge matters. The camera and clock tests check two things apart: what a
// control shows while it moves, and when the game judges the result. The figure tests follow
// m_currentIndex, the pose that the next confirmation is compared with. Solving() turns true as
// soon as a camera answer is accepted, while the done key is saved only after a wait, so the tests
// advance time between the two checks.
TEST_F(DragGamesTest, CameraJudgesTheRangesBoundsIncludedOnceTheFingerLifts) {
  struct Case {
    float saturation, blur;
    bool opens;
  };
  // The accepted ranges are 0.4 to 0.6 for saturation and 1.5 to 2.5 for blur. Both ends open the
  // lock, and one hundredth beyond an end does not.
  for (const Case& c : {Case{0.6f, 2.5f, true}, Case{0.4f, 1.5f, true}, Case{0.61f, 2, false}, Case{0.5f, 2.51f, false},
                        Case{0.39f, 2, false}}) {
    SCOPED_TRACE(::testing::Message() << c.saturation << " / " << c.blur);
    Open("Sample_CameraGame");
    auto* game = Lock<CameraGame>();
    game->ChangeSaturation(c.saturation);
    game->ChangeBlur(c.blur);
    game->CheckVictory();
    EXPECT_EQ(game->Solving(), c.opens);
    Advance(0.6);
    EXPECT_EQ(DataMgr::IsDo("Sample_CameraGame"), c.opens);
    GameDataManager::ClearMissionDatas(1);  // the next row starts unsolved
    Restart();
  }

  Open("Sample_CameraGame");
  // Saturation is put in range first, so that the blur drag alone decides whether the lock opens.
  Lock<CameraGame>()->ChangeSaturation(0.5f);
  engine::UiTestDriver driver(world());
  driver.Press(Screen("Blur", {0, 200}));
  driver.Move(Screen("Blur", {0, 100}));
  driver.Move(Screen("Blur", {0, 0}));
  EXPECT_NEAR(Lock<CameraGame>()->m_Blur, 2, 0.01f) << "applied live";
  Advance(1.0);
  EXPECT_FALSE(Lock<CameraGame>()->Solving()) << "nothing judged while the finger is down";
  driver.Release(Screen("Blur", {0, 0}));
  EXPECT_TRUE(Lock<CameraGame>()->Solving());
  EXPECT_TRUE(UITouchBlocked());
  Advance(0.6);
  EXPECT_TRUE(DataMgr::IsDo("Sample_CameraGame"));
  EXPECT_FALSE(UITouchBlocked());
}

TEST_F(DragGamesTest, CameraSliderBeforeItsConditionMovesNothingButItsReleaseStillJudges) {
  Open("Sample_CameraGame");
  auto* game = Lock<CameraGame>();
  auto* blur = Get<CameraGameDrag2>("Blur/Handle");
  blur->m_PreOp = "Sample_CameraGame_Pre";
  game->ChangeSaturation(0.5f);
  game->ChangeBlur(2);
  // The game already holds 0.5 and 2, both in range. The blocked drag leaves the slider's own
  // value at 4 and does not pass it on, so the release judges the game's values and solves.
  Path("Blur", {{0, 200}, {0, 100}, {0, 20}});
  EXPECT_FLOAT_EQ(Rect("Blur/Handle")->anchoredPosition().y, 200) << "the handle stayed";
  EXPECT_FLOAT_EQ(blur->m_Value, 4);
  EXPECT_FLOAT_EQ(game->m_Blur, 2);
  EXPECT_TRUE(game->Solving()) << "the release ran the test";
}

TEST_F(DragGamesTest, CameraSliderWithAnEmptyRangeKeepsItsValue) {
  Open("Sample_CameraGame");
  auto* blur = Get<CameraGameDrag2>("Blur/Handle");
  // With both ends equal the range has no length, and working out the handle's share of it would
  // divide by zero.
  blur->m_MoveRange = {50, 50};
  blur->Init();
  EXPECT_FLOAT_EQ(blur->m_Value, 4) << "never NaN";
  Path("Blur", {{0, 50}, {0, 0}, {0, -100}});
  EXPECT_FLOAT_EQ(blur->m_Value, 4);
  EXPECT_FLOAT_EQ(Lock<CameraGame>()->m_Blur, 4);
  EXPECT_FALSE(std::isnan(Lock<CameraGame>()->m_Mat->GetFloat("_BlurRadius")));
}

TEST_F(DragGamesTest, CameraRestartReturnsHandlesFollowersAndValues) {
  Open("Sample_CameraGame");
  Path("Saturation", {{0, 200}, {0, 100}, {0, -100}});
  // The fill follows at half the handle's position: -100 gives -50 here, and 200 gives 100 after
  // the restart.
  EXPECT_NEAR(Rect("Saturation/Fill")->anchoredPosition().y, -50, 0.05f);
  Tap("Restart");
  EXPECT_NEAR(Rect("Saturation/Handle")->anchoredPosition().y, 200, 0.05f);
  EXPECT_NEAR(Rect("Saturation/Fill")->anchoredPosition().y, 100, 0.05f) << "the follower went back too";
  EXPECT_FLOAT_EQ(Lock<CameraGame>()->m_Saturation, 1);
  EXPECT_FLOAT_EQ(Lock<CameraGame>()->m_Mat->GetFloat("_Saturation"), 1);
}

TEST_F(DragGamesTest, ClockHandsStayFrozenUntilTheirConditionAndSnapToTwelveSteps) {
  Open("Sample_ClockGame");
  Path("Dial", {{0, 140}, Polar(140, 150), Polar(100, 195)});
  EXPECT_EQ(Get<ClockDrag>("Dial/Minute")->m_CurrentIndex, 0) << "frozen before its condition";
  EXPECT_NEAR(Z("Dial/Minute"), 0, 0.01f);

  DataMgr::SaveDo("Sample_ClockGame_Pre");
  // The condition is saved first, then ActiveGame lets the hands follow it.
  Lock<ClockGame>()->ActiveGame();
  auto* hour = Get<ClockDrag>("Dial/Hour");
  ClockHour(90, 135);
  EXPECT_EQ(hour->m_CurrentIndex, 1);
  Path("Dial", {Polar(50, 120), {-40, 60}, {0, 80}});  // exactly on the axis
  EXPECT_EQ(hour->m_CurrentIndex, 0);
  EXPECT_EQ(hour->GetResult(), 12);
  // From 90 to -15 degrees is 255 degrees counter-clockwise, or 8.5 steps of 30, and the hand
  // settles on step 8. That is a rotation of 240 and reads as 12 - 8 = 4.
  ClockHour(90, -15);  // half past three, pressed where the hand points
  EXPECT_EQ(hour->m_CurrentIndex, 8);
  EXPECT_EQ(hour->GetResult(), 4);
  EXPECT_NEAR(Z("Dial/Hour"), 240, 0.01f) << "pointing at 4 o'clock";
  EXPECT_FALSE(Lock<ClockGame>()->Solving()) << "the minute hand still reads 12";
}

TEST(FigureGameIn360, AcceptsTargetsWithinRangeAroundTheCircleBothWays) {
  struct Case {
    float limb, target;
    bool in;
  };
  // The distance is taken the short way round: 355 to 2 is 7 and passes, 355 to 6 is 11 and fails.
  // A distance of exactly 10 still passes, as with 20 and 30.
  for (const Case& c : {Case{20, 10, true}, Case{20, 30, true}, Case{20, 9.9f, false}, Case{20, 30.1f, false},
                        Case{355, 350, true}, Case{355, 2, true}, Case{355, 6, false}, Case{5, 358, true},
                        Case{5, 0, true}, Case{5, 354, false}, Case{0, 180, false}, Case{359.5f, 0.5f, true}}) {
    EXPECT_EQ(FigureGame::In360(c.limb, c.target, 10), c.in) << c.limb << " against " << c.target;
  }
}

TEST_F(DragGamesTest, FigureWrongPoseSendsBackToTheFirstAndRestartDarkensWithoutJudging) {
  Open("Sample_FigureGame");
  auto* game = Lock<FigureGame>();
  // This one limb satisfies pose 0 but not pose 1, so the first confirmation moves on and the
  // second sends the index back to 0.
  Limb("Red", {-40, 40}, 90, 120);
  Tap("Confirm");
  Tap("Confirm");  // pose 1 wants the same red hand, and the green right hand at 330
  EXPECT_EQ(game->m_currentIndex, 0);
  Tap("Confirm");
  Advance(0.3);
  // The limb was not moved again, so the third confirmation passes pose 0 once more and lights its
  // lamp.
  EXPECT_EQ(game->m_currentIndex, 1) << "judged against pose 0 again";
  EXPECT_FLOAT_EQ(Get<engine::Image>("Light0")->color.a, 1);
  Tap("Restart");
  EXPECT_EQ(game->m_currentIndex, 0);
  EXPECT_FLOAT_EQ(Get<engine::Image>("Light0")->color.a, 0);
  EXPECT_NEAR(Z("Red/LeftHand"), 0, 0.01f);
}

class FigureCounts : public puzzles_testing::LockFixture {};

TEST_F(FigureCounts, UnequalPosesAndLightsAreLoggedAndReadNoFurtherThanTheShortest) {
  auto* game = MakeLock<FigureGame>("CountedFigure", 0);
  game->range = 10;
  for (auto* figure : {&game->RedFigure, &game->GreenFigure})
    for (int i = 0; i < 4; ++i)
      figure->push_back(Element("Limb" + std::to_string(figure->size()) + (figure == &game->RedFigure ? "R" : "G"),
                                game->gameObject()->transform(), {20, 80})
                            ->AddComponent<DragFigure>());
  // Two red poses, one green pose and two lights leave one complete pose. The default keys match
  // the limbs as they stand, so a single confirmation opens the lock.
  game->m_RedFigureKey = {FigureKey{}, FigureKey{}};
  game->m_GreenFigureKey = {FigureKey{}};
  game->m_Light = {MakeImage(game->gameObject(), "L0", 0), MakeImage(game->gameObject(), "L1", 0)};
  int opened = 0;
  game->EndEvent.AddListener([&] { ++opened; });
  game->Init(std::vector<std::string>{});
  game->InputKey();
  EXPECT_EQ(opened, 1) << "one pose can be read";
  game->InputKey();
  // A restart after the solution must not rewind: the index stays at 1 and the end event does not
  // run again.
  game->Btn_ReStart();
  EXPECT_EQ(opened, 1) << "confirming after the last pose does nothing";
  EXPECT_EQ(game->m_currentIndex, 1);
}

}  // namespace
