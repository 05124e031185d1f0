// The sample locks of the content, opened in the sandbox and tapped as a finger would: a
// wrong entry saves nothing, the answer and the kind's wait save the done key on disk, a fresh
// game on that data folder shows the solved look, and the skip pays 5 gold.
#include <cmath>
#include <functional>
#include <utility>

#include "engine/ui/test_driver.h"
#include "game/lock_sandbox.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "menus/component_skip.h"
#include "menus/window_cw.h"
#include "puzzles/lock_base.h"
#include "puzzles/locks/lock_rotate_base.h"
#include "puzzles/locks/lock_text_base.h"
#include "scenes/window_main.h"
#include "ui/pop_mgr.h"
#include "ui/ui_root.h"
#include "tests/support/game_fixture.h"
#include "tests/puzzles/sandbox_fixture.h"

namespace {

using ui_testing::GameFixture;

struct Sample {
  const char* name;
  std::vector<const char*> triggers;  // paths from the lock's root
  std::vector<int> answer;            // taps per trigger
  int offTrigger;                     // the trigger one tap short in the wrong entry
  double wait;                        // seconds from the deciding tap to the save
  const char* confirm = nullptr;      // an enter button pressed after every entry
  double gap = 0;                     // seconds between taps (turns that block the interface)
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
      {"Sample_LockRorateWithEnter", {"Dial0", "Dial1"}, {2, 5}, 1, 0, "Enter"},
      {"Sample_TVGame", {"Dial0", "Dial1"}, {1, 2}, 1, 0.5},
      {"Sample_M2_BasementBox", {"Dial0", "Dial1"}, {3, 1}, 1, 0.65, nullptr, 0.2},
      {"Sample_LockDrawer", {"Wheel0", "Wheel1"}, {1, 2}, 1, 0.5},
      {"Sample_LockSpriteBase", {"Wheel0", "Wheel1"}, {2, 1}, 1, 0},
  };
  return samples;
}

float ZOf(engine::GameObject* go) { return go->transform()->localEulerAngles().z; }
// Angles compared on the circle.
::testing::AssertionResult SameAngle(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  if (d > 180) d = 360 - d;
  if (d < 0.01f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not " << b;
}

class SamplesTest : public puzzles_testing::SandboxFixture {
 protected:
  void Open(const std::string& name) {
    GameDataManager::ResetStatics();
    StartGame();
    WaitOpen(name);
  }
  LockBase* lock() { return sandbox->lock(); }
  bool Tap(const std::string& path) {
    engine::GameObject* go = lock()->gameObject()->FindPath(path);
    return go && engine::UiTestDriver(world()).TapOn(go);
  }
  void TapFor(const Sample& s, const char* path) {
    ASSERT_TRUE(Tap(path)) << path;
    if (s.gap > 0) Advance(s.gap);
  }
  void Enter(const Sample& s, bool wrong) {
    for (size_t t = 0; t < s.triggers.size(); ++t) {
      int taps = s.answer[t] - (wrong && static_cast<int>(t) == s.offTrigger ? 1 : 0);
      for (int k = 0; k < taps; ++k) TapFor(s, s.triggers[t]);
    }
    if (s.confirm) TapFor(s, s.confirm);
  }
  // The kind's own solved look, where the sample shows it by dials or pictures.
  ::testing::AssertionResult AnswerShown() {
    if (auto* dials = dynamic_cast<LockRotateBase*>(lock())) {
      for (size_t i = 0; i < dials->m_Key.size() && i < dials->m_Trans.size(); ++i) {
        const float at = dials->m_Trans[i]->localEulerAngles().z;
        if (!SameAngle(at, dials->m_Power * static_cast<float>(dials->m_Key[i])))
          return ::testing::AssertionFailure() << "dial " << i << " at " << at;
      }
    }
    if (auto* pictures = dynamic_cast<LockSpriteBase*>(lock())) {
      for (size_t i = 0; i < pictures->m_Key.size(); ++i)
        if (pictures->m_Triggers[i]->sprite != pictures->m_Sprites[static_cast<size_t>(pictures->m_Key[i])])
          return ::testing::AssertionFailure() << "picture " << i;
    }
    return ::testing::AssertionSuccess();
  }
  // Every trigger of the lock, its enter button included, takes no tap.
  bool TriggersDead() {
    for (const auto& t : lock()->m_Triggers)
      if (t && t->raycastTarget) return false;
    return true;
  }
  // The next sample starts on saves of its own: a thread an earlier sample delivered, still
  // unread, would hold every tap but the phone button's.
  void ForgetSaves() {
    Restart();
    std::filesystem::remove_all(engine::DataLayout::In(dir_.path(), engine::DataLayout::kGame));
  }
};

TEST_F(SamplesTest, EachSampleSolvesByTapsAndStaysSolvedInAFreshGame) {
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.name);
    Open(s.name);
    engine::LogCapture log;
    Enter(s, true);
    Advance(s.wait + 0.5);
    EXPECT_FALSE(DataMgr::IsDo(s.name)) << "one wheel a step off saves nothing";
    ASSERT_FALSE(lock()->m_LockOpend);
    TapFor(s, s.triggers[static_cast<size_t>(s.offTrigger)]);
    if (s.confirm) {
      EXPECT_FALSE(DataMgr::IsDo(s.name)) << "not before the enter button";
      TapFor(s, s.confirm);
    }
    if (s.wait > 0) {
      EXPECT_FALSE(DataMgr::IsDo(s.name)) << "not before the kind's wait";
      Advance(s.wait + 0.1);
    }
    EXPECT_TRUE(DataMgr::IsDo(s.name));
    // The samples leave their chat ids empty: no chat starts, and no paragraph is named as
    // missing (a dialogue of an empty id says so without an id, in the log and the caption).
    for (const std::string& line : log.Texts(engine::LogLevel::Warning))
      if (line.find("没有对话ID") != std::string::npos) EXPECT_EQ(line, "=====没有对话ID=====:");
    engine::Text* top = UIRoot::Instance()->m_TopText.Get();
    EXPECT_TRUE(!top || top->text.find("没有对话_ID") == std::string::npos || top->text == "没有对话_ID:") << top->text;

    Restart();
    Open(s.name);
    EXPECT_TRUE(DataMgr::IsDo(s.name)) << "read back from disk";
    EXPECT_TRUE(lock()->m_LockOpend);
    EXPECT_TRUE(TriggersDead());
    EXPECT_TRUE(AnswerShown());
    ForgetSaves();
  }
}

// The kinds' edge cases, on the samples as a finger plays them.
TEST_F(SamplesTest, EdgeCasesOfTheSamples) {
  struct Row {
    const char* what;
    const char* sample;
    std::function<void()> play;
  };
  const Row rows[] = {
      {"seven taps on a seven-position dial come full circle", "Sample_LockRorateWithEnter",
       [this] {
         engine::GameObject* dial = lock()->gameObject()->FindPath("Dial0");
         for (int k = 0; k < 7; ++k) ASSERT_TRUE(Tap("Dial0"));
         Advance(0.3);
         EXPECT_TRUE(SameAngle(ZOf(dial), 0));
         ASSERT_TRUE(Tap("Enter"));
         EXPECT_FALSE(DataMgr::IsDo("Sample_LockRorateWithEnter"));
       }},
      {"the free dial solves on (3, 5, 1) for the answer (2, 4, 0)", "Sample_LockRotateFree",
       [this] {
         for (auto [dial, taps] : {std::pair{"Dial0", 3}, {"Dial1", 5}, {"Dial2", 1}})
           for (int k = 0; k < taps; ++k) ASSERT_TRUE(Tap(dial));
         Advance(0.6);
         EXPECT_TRUE(DataMgr::IsDo("Sample_LockRotateFree"));
       }},
      {"the restart turns a dial three steps back by +135 degrees", "Sample_LockRotateWait",
       [this] {
         engine::GameObject* dial = lock()->gameObject()->FindPath("Dial1");
         for (int k = 0; k < 3; ++k) ASSERT_TRUE(Tap("Dial1"));
         Advance(0.3);
         const float before = ZOf(dial);
         ASSERT_TRUE(Tap("Restart"));
         Advance(0.4);
         EXPECT_TRUE(SameAngle(ZOf(dial), before + 135));
         EXPECT_FALSE(DataMgr::IsDo("Sample_LockRotateWait"));
       }},
      {"letters run from Z back to A", "Sample_LockAlphabet",
       [this] {
         auto* letter = lock()->gameObject()->FindPath("Wheel0/Symbol")->GetComponent<engine::Text>();
         for (int k = 0; k < 25; ++k) ASSERT_TRUE(Tap("Wheel0"));
         EXPECT_EQ(letter->text, "Z");
         ASSERT_TRUE(Tap("Wheel0"));
         EXPECT_EQ(letter->text, "A");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Open(row.sample);
    row.play();
    Restart();
  }
}

// The base dial's sample fills every list of the contract: solving applies each of them and
// closes the pop-up after its end event; a fresh game shows the same look and delivers nothing.
TEST_F(SamplesTest, TheBaseDialSampleAppliesEveryListOnceAndOnlyTheLookAtLoad) {
  const char* name = "Sample_LockRotateBase";
  Open(name);
  for (const char* item : {"M1_Letter", "M1_SpareKey"}) Window_Main::GetWindow()->GetItemId(item, false, true);
  engine::GameObject* go = lock()->gameObject();
  auto image = [&](const char* path) { return go->FindPath(path)->GetComponent<engine::Image>(); };
  auto object = [&](const char* path) { return go->FindPath(path); };
  auto expectSolvedLook = [&] {
    EXPECT_NEAR(image("Cover")->color.a, 0, 1e-3);
    EXPECT_NEAR(image("Note")->color.a, 1, 1e-3);
    EXPECT_NEAR(image("Glint")->color.a, 0, 1e-3);
    EXPECT_NEAR(image("Mark")->color.a, 1, 1e-3);
    EXPECT_FALSE(image("Cover")->raycastTarget);
    EXPECT_TRUE(image("Handle")->raycastTarget);
    EXPECT_TRUE(object("Key")->activeSelf());
    EXPECT_FALSE(object("Chain")->activeSelf());
    EXPECT_TRUE(TriggersDead());
  };
  for (int k = 0; k < 2; ++k) ASSERT_TRUE(Tap("Dial0"));
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(Tap("Dial1"));
  EXPECT_TRUE(DataMgr::IsDo(name));
  EXPECT_FALSE(GameDataManager::HaveBagItem("M1_Letter"));
  EXPECT_FALSE(GameDataManager::HaveBagItem("M1_SpareKey")) << "its one key is this lock's";
  EXPECT_TRUE(GameDataManager::HasMailByName("1_005"));
  EXPECT_TRUE(GameDataManager::HaveClue("1_1"));
  const auto* chats = GameDataManager::GetArcPhoneChatsData();
  ASSERT_NE(chats, nullptr);
  EXPECT_EQ(chats->size(), 1u) << "the chat thread granted";
  Advance(1.2);  // the fades
  expectSolvedLook();
  EXPECT_FALSE(PopMgr::Instance()->OpenedBagPop) << "closed after the end event";

  Restart();
  Open(name);
  EXPECT_TRUE(lock()->m_LockOpend);
  go = lock()->gameObject();
  expectSolvedLook();
  EXPECT_EQ(GameDataManager::GetArcPhoneChatsData()->size(), 1u) << "nothing delivered again";
  EXPECT_TRUE(PopMgr::Instance()->OpenedBagPop) << "nothing closes at load";
}

// Right answer, then the skip during the lock's wait before it opens: the lock is already
// opening, so the skip sells nothing and the gold stays.
TEST_F(SamplesTest, TheSkipDuringTheWaitAfterARightAnswerTakesNoGold) {
  const Sample& s = Samples().front();
  ASSERT_STREQ(s.name, "Sample_LockTextBase");
  Open(s.name);
  DataMgr::SetGold(5);
  Enter(s, false);
  ASSERT_FALSE(DataMgr::IsDo(s.name)) << "the wait runs";
  ASSERT_TRUE(lock()->Solving());
  Tap("SkipButton");
  engine::UiTestDriver(world()).TapOn("Btn_Yes");
  Advance(s.wait + 0.2);
  EXPECT_TRUE(DataMgr::IsDo(s.name));
  EXPECT_EQ(DataMgr::Gold(), 5);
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
