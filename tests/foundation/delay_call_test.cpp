// The two runners of delayed calls and named routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/delay_call_action.h"
#include "game/game_manager.h"
#include "tests/support/temp_world.h"

namespace {

using Q_SDK::DelayCallAction;

// Logs step 0 before its first wait and then one entry per frame without end, so the log shows
// exactly when a routine was started and stopped. The tag is taken by value because the coroutine
// frame outlives the caller's argument; the log is only pointed to and must outlive the routine.
engine::Routine Ticking(std::vector<std::string>* log, std::string tag) {
  log->push_back(tag + "0");
  for (int i = 1;; ++i) {
    co_await engine::NextFrame();
    log->push_back(tag + std::to_string(i));
  }
}

class DelayCallTest : public ::testing::Test, public testing_support::WorldFixture {};

TEST_F(DelayCallTest, RunnerLivesOnItsPersistentObject) {
  DelayCallAction::Create();
  auto* go = engine::GameObject::Find("[DelayCallAction]");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->keptAcrossLoads());
  EXPECT_EQ(DelayCallAction::Instance()->gameObject(), go);
}

// A delay of zero still never runs inside the call, so the caller can finish its own work first.
TEST_F(DelayCallTest, ZeroDelayRunsOnALaterFrameAndScaleZeroFreezesSeconds) {
  int calls = 0;
  DelayCallAction::Instance()->DelayStart(0, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  world().Step();
  EXPECT_EQ(calls, 1);

  world().SetTimeScale(0);
  DelayCallAction::Instance()->DelayStart(0.5f, [&] { ++calls; });
  // Adds 10 so that the total tells the two pending calls apart: after a hundred frames at time
  // scale zero, 1 + 10 = 11 means that only the frame delay ran.
  DelayCallAction::Instance()->NextFrame([&] { calls += 10; });
  world().Step(100);
  EXPECT_EQ(calls, 11) << "frame delays still run, second delays wait";
  world().SetTimeScale(1);
  world().Advance(0.6);
  EXPECT_EQ(calls, 12);
}

// AddCoroutine runs a routine up to its first wait at once, so a0 is logged by the call and a1 by
// the frame. Adding the name again stops the old routine before b0 is logged, and so no a2
// follows.
TEST_F(DelayCallTest, NamedRoutineReplacesTheRunningOneBeforeItsFirstStep) {
  auto* runner = DelayCallAction::Instance();
  std::vector<std::string> log;
  runner->AddCoroutine("M1_Guide", Ticking(&log, "a"));
  world().Step();
  runner->AddCoroutine("M1_Guide", Ticking(&log, "b"));
  world().Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1", "b0", "b1", "b2"}));
  runner->RemoveCoroutine("M1_Guide");
  // Removing an unknown name does nothing.
  runner->RemoveCoroutine("never-added");
  world().Step();
  EXPECT_EQ(log.size(), 5u);
}

// A routine whose first step re-adds its own name is replaced by the new one, and the name
// still stops whatever runs under it.
engine::Routine ReAddingItsOwnName(DelayCallAction* runner, std::vector<std::string>* log) {
  // The nested call below runs while the outer AddCoroutine is still in progress. If the outer
  // call recorded its own routine afterwards, it would overwrite the entry for the inner one,
  // which would then run on with no name to stop it by.
  log->push_back("outer0");
  runner->AddCoroutine("M1_Guide", Ticking(log, "inner"));
  for (int i = 1;; ++i) {
    co_await engine::NextFrame();
    log->push_back("outer" + std::to_string(i));
  }
}

engine::Routine RemovingItsOwnName(DelayCallAction* runner, std::vector<std::string>* log) {
  // A running routine can't be cut off in the middle of a step: the rest of the first step still
  // logs self0, and the stop takes effect at the next wait.
  runner->RemoveCoroutine("M1_Guide");
  for (int i = 0;; ++i) {
    log->push_back("self" + std::to_string(i));
    co_await engine::NextFrame();
  }
}

TEST_F(DelayCallTest, RoutineThatReAddsItsOwnNameInItsFirstStepCanStillBeStoppedByName) {
  auto* runner = DelayCallAction::Instance();
  std::vector<std::string> log;
  runner->AddCoroutine("M1_Guide", ReAddingItsOwnName(runner, &log));
  // outer0 and inner0 were both logged inside AddCoroutine, so this frame adds only inner1; the
  // outer routine is not resumed.
  world().Step();
  EXPECT_EQ(log, (std::vector<std::string>{"outer0", "inner0", "inner1"})) << "the re-added routine replaced it";
  ASSERT_EQ(runner->m_Coroutines.count("M1_Guide"), 1u);
  EXPECT_TRUE(runner->m_Coroutines.at("M1_Guide").IsRunning());
  runner->RemoveCoroutine("M1_Guide");
  world().Step(2);
  EXPECT_EQ(log.size(), 3u) << "nothing runs under the name after RemoveCoroutine";
  EXPECT_TRUE(runner->m_Coroutines.empty());

  runner->AddCoroutine("M1_Guide", RemovingItsOwnName(runner, &log));
  world().Step(2);
  EXPECT_EQ(log.back(), "self0") << "removing its own name in its first step stops it";
  EXPECT_TRUE(runner->m_Coroutines.empty());
}

// Delayed calls aren't kept under a name, so clearing the names leaves them pending. x0 and y0 are
// logged because the first steps ran before the removal.
TEST_F(DelayCallTest, RemoveAllStopsNamedRoutinesButNotPendingDelays) {
  auto* runner = DelayCallAction::Instance();
  std::vector<std::string> log;
  int delayed = 0;
  runner->AddCoroutine("one", Ticking(&log, "x"));
  runner->AddCoroutine("two", Ticking(&log, "y"));
  runner->DelayStart(0.1f, [&] { ++delayed; });
  runner->RemoveAllCoroutine();
  world().Advance(0.2);
  EXPECT_EQ(log, (std::vector<std::string>{"x0", "y0"}));
  EXPECT_EQ(delayed, 1);
  EXPECT_TRUE(runner->m_Coroutines.empty());
}

TEST_F(DelayCallTest, EndedRoutineNameIsReusedWithoutError) {
  auto* runner = DelayCallAction::Instance();
  int n = 0;
  // DelayFloat only builds the routine, which lets a delay be run under a name. It ends by itself,
  // and its name must then be free for the next one.
  runner->AddCoroutine("once", runner->DelayFloat(0, [&] { ++n; }));
  world().Step(2);
  runner->AddCoroutine("once", runner->DelayFloat(0, [&] { ++n; }));
  world().Step(2);
  EXPECT_EQ(n, 2);
}

// An empty action is accepted by the call and reported when it comes due, as one error and not an
// exception.
TEST_F(DelayCallTest, EmptyActionIsLoggedAsAnError) {
  engine::LogCapture log;
  DelayCallAction::Instance()->DelayStart(0, nullptr);
  world().Step();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(DelayCallTest, CoroutineManagerSitsOnTheGameManagerAndWaitsOneFrame) {
  // The game manager must exist first, because the instance is expected on that very object and
  // not on one of its own.
  auto* gmObject = engine::GameObject::Create("GameManager");
  gmObject->AddComponent<GameManager>();
  auto* cm = CoroutineManager::Instance();
  ASSERT_NE(cm, nullptr);
  EXPECT_EQ(cm->gameObject(), gmObject);
  int n = 0;
  // The argument's type matters: the int 1 is one frame, while the float 0.25 below is seconds of
  // game time. Writing 1.0f here would make a different wait.
  cm->DelayStart(1, [&] { ++n; });
  cm->DelayStart(0.25f, [&] { n += 10; });
  world().Step();
  EXPECT_EQ(n, 1);
  world().Advance(0.25);
  EXPECT_EQ(n, 11);
}

}  // namespace
