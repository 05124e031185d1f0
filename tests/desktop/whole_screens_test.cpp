// The game's screens arrive whole: what a screen's taps can open is decoded while the screen
// shows, so a tap on an exit (a panel's arrows and door, its close-ups and locks, the phone)
// opens a screen whose every picture is in at its first frame, and no frame is drawn with a
// shown picture missing. Drawn into memory at 720x1280, every frame.
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/desktop/renderer.h"
#include "engine/desktop/window.h"
#include "engine/ui/test_driver.h"
#include "phone/window_phone.h"
#include "tests/scenes/chapter_fixture.h"
#include "tests/support/case_names.h"
#include "ui/pop_mgr.h"
#include "ui/screen_ready.h"

namespace {

constexpr int kWholeW = 720, kWholeH = 1280;

// An exit of the garden: the object a finger taps, and how to tell that what it opens shows.
struct Exit {
  const char* what;
  const char* tap;    // a path in the chapter, or the main window's button
  const char* opens;  // the panel, scene or pop-up shown once it has opened; "phone": the phone
  friend std::ostream& operator<<(std::ostream& os, const Exit& e) { return os << e.what; }
};

const Exit kExits[] = {
    {"the arrow on to the corridor", "M1_3_Garden/Btn_Next", "M1_4_Corridor"},
    {"the arrow back to the hall", "M1_3_Garden/Btn_Back", "M1_2_Hall"},
    {"the rose bed's close-up", "M1_3_Garden/Btn_Roses", "M1_RosePop"},
    {"the garden's lock", "M1_3_Garden/Btn_Lock", "M1_LockBox"},
    {"the phone", "PhoneBtn", "phone"},
};

class WholeScreensTest : public scenes_testing::ChapterFixture, public ::testing::WithParamInterface<Exit> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ChapterFixture::SetUp();
  }
  void TearDown() override {
    canvas_.reset();
    ChapterFixture::TearDown();
  }
  // One frame of the game, drawn, the workers done first as in the scripted plays.
  void Frame() {
    Step();
    canvas_->Draw();
  }
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
  }
  bool Shows(const std::string& opens) {
    if (opens == "phone") return Window_Phone::Instance() && Window_Phone::Instance()->IsOpen;
    MissionBase* mission = Now();
    engine::GameObject* go = mission ? mission->gameObject()->FindPath(opens) : nullptr;
    if (!go) go = world().Find(opens);
    return go && go->activeInHierarchy();
  }
  engine::GameObject* Tapped(const std::string& tap) {
    if (tap.find('/') == std::string::npos) {
      WindowBase* main = WindowManager::Instance()->FindWindow(WindowName::Window_Main);
      return main ? main->gameObject()->FindChild(tap) : nullptr;
    }
    return Now() ? Now()->gameObject()->FindPath(tap) : nullptr;
  }

  std::unique_ptr<engine::desktop::OffscreenCanvas> canvas_;
};

TEST_P(WholeScreensTest, WhatATapOpensShowsWholeFromItsFirstFrame) {
  const Exit& exit = GetParam();
  StartGame(kWholeW, kWholeH);
  std::string error;
  canvas_ = engine::desktop::OffscreenCanvas::Create(world(), kWholeW, kWholeH, {}, &error);
  ASSERT_NE(canvas_, nullptr) << error;
  // Every wait would show: a frame waits for its pictures for as long as they take.
  canvas_->renderer().SetHoldLimit(600);
  ResumeChapter(1, "M1_3_Garden");
  // The garden as a person looks at it: its exits decoded meanwhile.
  Frames(2);
  ASSERT_TRUE(ScreenReady::Settled());
  const engine::desktop::DrawTotals before = canvas_->renderer().totals();

  engine::GameObject* tapped = Tapped(exit.tap);
  ASSERT_NE(tapped, nullptr) << exit.tap;
  engine::UiTestDriver finger(world(), [&] { Frame(); });
  ASSERT_TRUE(finger.TapOn(tapped)) << finger.lastFault();
  for (int i = 0; i < 4 * 60 && !(Shows(exit.opens) && ScreenReady::Settled()); ++i) Frame();
  ASSERT_TRUE(Shows(exit.opens)) << exit.opens << " did not open";
  Frames(0.5);

  const engine::desktop::DrawTotals& after = canvas_->renderer().totals();
  EXPECT_EQ(after.held - before.held, 0) << "frames waited for pictures not decoded ahead of the tap";
  EXPECT_EQ(after.incomplete, 0) << "frames were drawn with a shown picture missing";
}

INSTANTIATE_TEST_SUITE_P(GardenExits, WholeScreensTest, ::testing::ValuesIn(kExits), testing_support::NamedCases{});

}  // namespace
