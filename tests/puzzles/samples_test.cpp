// The sample locks of the content, opened in the sandbox and tapped as a finger would: a
// wrong entry saves nothing, the answer and the kind's wait save the done key on disk, a fresh
// game on that data folder shows the solved look, and the skip pays 5 gold.
#include "engine/ui/test_driver.h"
#include "gamedata/data_mgr.h"
#include "menus/component_skip.h"
#include "menus/window_cw.h"
#include "puzzles/lock_base.h"
#include "puzzles/lock_sandbox.h"
#include "puzzles/locks/lock_rotate_base.h"
#include "puzzles/locks/lock_text_base.h"
#include "scenes/window_main.h"
#include "support/game_fixture.h"

namespace {

using ui_testing::GameFixture;

struct Sample {
  const char* name;
  std::vector<const char*> triggers;  // paths from the lock's root
  std::vector<int> answer;            // taps per trigger
  int offTrigger;                     // the trigger one tap short in the wrong entry
  double wait;                        // seconds from the deciding tap to the save
};

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {"Sample_LockTextBase", {"Wheel0", "Wheel1", "Wheel2"}, {1, 2, 3}, 2, 0.8},
      {"Sample_LockRotateBase", {"Dial0", "Dial1"}, {2, 5}, 1, 0},
      {"Sample_LockRotateWait", {"Dial0", "Dial1"}, {1, 3}, 1, 1.0},
      {"Sample_LockRotateFree", {"Dial0", "Dial1", "Dial2"}, {2, 4, 0}, 1, 0.5},
      {"Sample_LockAlphabet", {"Wheel0", "Wheel1"}, {3, 1}, 1, 0},
      {"Sample_LockTextKai", {"Wheel0", "Wheel1"}, {2, 1}, 1, 0.5},
      {"Sample_LockMoveBase", {"Wheel0", "Wheel1"}, {1, 2}, 1, 0},
      {"Sample_LockStangerBox", {"Dial0", "Dial1", "Dial2", "Dial3"}, {0, 0, 0, 1}, 3, 0.5},
      {"Sample_LockDressForm", {"Dial0", "Dial1"}, {2, 1}, 1, 0.5},
      {"Sample_LockAlphabet2", {"Wheel0", "Wheel1"}, {1, 2}, 1, 0.6},
      {"Sample_LockMixPassword", {"Wheel0", "Wheel1"}, {1, 0}, 0, 0.6},
      {"Sample_M1_LockBox", {"Wheel0", "Wheel1"}, {1, 2}, 1, 1.5},
      {"Sample_LockSliderText", {"Wheel0", "Wheel1"}, {1, 2}, 1, 0.1},
      {"Sample_LockAlphabetLight", {"Wheel0", "Wheel1"}, {1, 2}, 1, 0.8},
  };
  return samples;
}

class SamplesTest : public GameFixture {
 protected:
  void Open(const std::string& name) {
    GameDataManager::ResetForTests();
    StartGame();
    sandbox = std::make_unique<LockSandbox>(world(), name);
    for (int i = 0; i < 600 && sandbox->state() != LockSandbox::State::Open; ++i) Step();
    ASSERT_EQ(sandbox->state(), LockSandbox::State::Open) << name;
    Advance(0.6);  // the pop-up's scale-in
  }
  void TearDown() override {
    sandbox.reset();
    GameFixture::TearDown();
  }
  LockBase* lock() { return sandbox->lock(); }
  bool Tap(const std::string& path) {
    engine::GameObject* go = lock()->gameObject()->FindPath(path);
    return go && engine::UiTestDriver(world()).TapOn(go);
  }
  void Enter(const Sample& s, bool wrong) {
    for (size_t t = 0; t < s.triggers.size(); ++t) {
      int taps = s.answer[t] - (wrong && static_cast<int>(t) == s.offTrigger ? 1 : 0);
      for (int k = 0; k < taps; ++k) ASSERT_TRUE(Tap(s.triggers[t])) << s.triggers[t];
    }
  }
  void Restart() {
    sandbox.reset();
    PopMgr::ResetForTests();
    PanelMgr::ResetForTests();
    world_.reset();
    testing_support::ResetGameStatics();
  }
  std::unique_ptr<LockSandbox> sandbox;
};

TEST_F(SamplesTest, EachSampleSolvesByTapsAndStaysSolvedInAFreshGame) {
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.name);
    Open(s.name);
    Enter(s, true);
    Advance(s.wait + 0.5);
    EXPECT_FALSE(DataMgr::IsDo(s.name)) << "one wheel a step off saves nothing";
    ASSERT_FALSE(lock()->m_LockOpend);
    ASSERT_TRUE(Tap(s.triggers[static_cast<size_t>(s.offTrigger)]));
    if (s.wait > 0) {
      EXPECT_FALSE(DataMgr::IsDo(s.name)) << "not before the kind's wait";
      Advance(s.wait + 0.1);
    }
    EXPECT_TRUE(DataMgr::IsDo(s.name));

    Restart();
    Open(s.name);
    EXPECT_TRUE(DataMgr::IsDo(s.name)) << "read back from disk";
    EXPECT_TRUE(lock()->m_LockOpend);
    EXPECT_FALSE(lock()->m_Triggers[0]->raycastTarget) << "triggers dead";
    Restart();
  }
}

TEST_F(SamplesTest, TheSkipSolvesThroughTheKindsOwnOpenWithFiveGoldAndLeavesFourAlone) {
  for (const char* name : {"Sample_LockTextBase", "Sample_M1_LockBox"}) {
    for (int gold : {4, 5}) {  // 4 first: the data folder is kept across rows
      SCOPED_TRACE(::testing::Message() << name << " with " << gold);
      Open(name);
      DataMgr::SetGold(gold);
      ASSERT_TRUE(Tap("SkipButton"));
      ASSERT_TRUE(engine::UiTestDriver(world()).TapOn("Btn_Yes"));
      Advance(1.0);
      EXPECT_EQ(DataMgr::IsDo(name), gold == 5);
      EXPECT_EQ(DataMgr::Gold(), gold == 5 ? 0 : 4);
      engine::GameObject* shackle = lock()->gameObject()->FindPath("Shackle");
      if (shackle && gold == 5 && std::string(name) == "Sample_M1_LockBox") {
        EXPECT_NEAR(shackle->transform()->localPosition().y, 255, 0.01f) << "the lock box's shackle rose";
      }
      Restart();
    }
  }
}

}  // namespace
