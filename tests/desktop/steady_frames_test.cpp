// Steady frames allocate nothing: the title, a lock, a panel with the bag and the phone open,
// and the dialogue window, each drawn into memory at 720x1280 for a while after it settled
// (the clock's retries for its unanswered time sources included: the sources are asked again
// every second). Counted, not timed.
#include <functional>
#include <string>

#include "engine/desktop/window.h"
#include "engine/media/material.h"
#include "engine/media/render.h"
#include "engine/ui/test_driver.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "tests/scenes/chapter_fixture.h"
#include "tests/support/heap_count.h"
#include "ui/pop_base.h"

namespace {

constexpr int kSteadyW = 720, kSteadyH = 1280;

class SteadyFramesTest : public scenes_testing::ChapterFixture {
 protected:
  void SetUp() override {
    if (!testing_support::HeapCounting()) GTEST_SKIP() << "a sanitizer keeps its own allocator: nothing is counted";
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // As the program: the world and the renderer do not check themselves (their checks
    // allocate, and the program leaves them out).
    validate_ = false;
    ChapterFixture::SetUp();
  }
  void TearDown() override {
    canvas_.reset();
    ChapterFixture::TearDown();
    engine::Material::SetRecordWrites(true);
  }
  void Start() {
    StartGame(kSteadyW, kSteadyH);
    // As the program: nothing records material writes and blits for tests to read.
    engine::Material::SetRecordWrites(false);
    world().Service<engine::RenderPipeline>().recordBlits = false;
    std::string error;
    canvas_ = engine::desktop::OffscreenCanvas::Create(world(), kSteadyW, kSteadyH, {}, &error);
    ASSERT_NE(canvas_, nullptr) << error;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Step();
      canvas_->Draw();
    }
  }
  // Settles the screen, then counts what its frames allocate over more than two seconds.
  long long SteadyAllocations(const char* screen) {
    Frames(180);
    const long long before = testing_support::HeapAllocations();
    Frames(150);
    const long long made = testing_support::HeapAllocations() - before;
    RecordProperty(screen, static_cast<int>(made));
    return made;
  }
  std::unique_ptr<engine::desktop::OffscreenCanvas> canvas_;
};

TEST_F(SteadyFramesTest, TheTitleALockAPanelWithThePhoneAndTheDialogueAllocateNothing) {
  Start();
  EXPECT_EQ(SteadyAllocations("title"), 0) << "the title";

  ResumeChapter(1, "M1_3_Garden");
  MissionBase* mission = Now();
  ASSERT_NE(mission, nullptr);
  engine::GameObject* box = mission->gameObject()->FindPath("M1_3_Garden/Pop/M1_LockBox");
  ASSERT_NE(box, nullptr);
  auto* lock = box->GetComponent<PopBase>();
  ASSERT_NE(lock, nullptr);
  lock->Btn_OpenNoAnim();
  EXPECT_EQ(SteadyAllocations("lock"), 0) << "the garden's lock";
  lock->Btn_CloseNow();

  auto* main = WindowManager::Instance()->FindWindow(WindowName::Window_Main);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(engine::UiTestDriver(world()).TapOn(main->gameObject()->FindChild("PhoneBtn")));
  Frames(60);
  Window_Phone* phone = Window_Phone::Instance();
  ASSERT_TRUE(phone && phone->IsOpen);
  EXPECT_EQ(SteadyAllocations("panel, bag and phone"), 0) << "the garden with the bag and the phone";
  phone->ClosePhone();
  Frames(60);

  ASSERT_NE(Window_Chat::StartChat("1_001", nullptr, false), nullptr);
  EXPECT_EQ(SteadyAllocations("dialogue"), 0) << "the dialogue over the garden";
}

}  // namespace
