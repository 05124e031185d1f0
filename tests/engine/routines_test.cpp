// Routines: every kind of wait under different time scales, stopping, and failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/temp_world.h"
#include "tests/support/case_names.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Routine;

// Starts routines on behaviours and steps the world by hand, so that each wait is checked against
// the very frame that ends it. StartCoroutine runs a body up to its first wait before it returns,
// and later steps of the world resume it. The routines report through pointers to the test's own
// variables, which must therefore stay alive as long as the world is stepped.
class RoutinesTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  Behaviour* Host(const char* name = "Host") { return GameObject::Create(name)->AddComponent<Behaviour>(); }
};

// The tag is taken by value so that the coroutine's frame owns it; a reference to a temporary
// would dangle once the routine is suspended.
Routine Mark(std::vector<std::string>* log, std::string tag) {
  log->push_back(tag + ":begin");
  co_await engine::NextFrame();
  log->push_back(tag + ":end");
}

TEST_F(RoutinesTest, FirstStepRunsAtOnceThenResumesNextFrame) {
  std::vector<std::string> log;
  auto h = Host()->StartCoroutine(Mark(&log, "r"));
  EXPECT_EQ(log, (std::vector<std::string>{"r:begin"}));
  EXPECT_TRUE(h.IsRunning());
  world().Step();
  EXPECT_EQ(log.back(), "r:end");
  EXPECT_FALSE(h.IsRunning());
}

// When does a wait of 1 s end, in frames of 0.1 s, under each time scale?
struct ScaledCase {
  double scale;
  bool realtime;
  int framesToEnd;  // -1: never within 100 frames
};
std::ostream& operator<<(std::ostream& os, const ScaledCase& c) {
  // The scale is printed in whole tenths, so 0.5 reads "Scaled x5 tenths" and no fraction is lost
  // in the cast.
  return os << (c.realtime ? "Realtime" : "Scaled") << " x" << static_cast<int>(c.scale * 10) << " tenths";
}

class ScaledWaitTest : public RoutinesTest, public ::testing::WithParamInterface<ScaledCase> {};

TEST_P(ScaledWaitTest, EndsAfterTheRightNumberOfFrames) {
  const auto c = GetParam();
  world().SetTimeScale(c.scale);
  bool done = false;
  // The lambda captures nothing and gets its pointers as parameters: parameters are copied into
  // the coroutine's frame, while captures live in the lambda object, which is gone after this
  // statement.
  Host()->StartCoroutine([](bool* d, bool realtime) -> Routine {
    if (realtime) co_await engine::WaitSecondsRealtime(1.0);
    else co_await engine::WaitSeconds(1.0);
    *d = true;
  }(&done, c.realtime));
  int frames = 0;
  // The bound of 100 frames is what ends the loop for a wait that never finishes.
  while (!done && frames < 100) {
    world().Step(1, 0.1);
    ++frames;
  }
  EXPECT_EQ(done ? frames : -1, c.framesToEnd);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledWaitTest,
                         ::testing::Values(ScaledCase{1, false, 10}, ScaledCase{2, false, 5}, ScaledCase{0, false, -1},
                                           ScaledCase{0, true, 10}, ScaledCase{2, true, 10},
                                           ScaledCase{0.5, false, 20}),
                         testing_support::NamedCases{});

TEST_F(RoutinesTest, NextFrameAndPredicateWaitsHoldUnderZeroTimeScale) {
  world().SetTimeScale(0);
  bool flag = false;
  std::vector<std::string> log;
  Host()->StartCoroutine([](bool* f, std::vector<std::string>* l) -> Routine {
    co_await engine::NextFrame();
    l->push_back("frame");
    co_await engine::WaitUntil([f] { return *f; });
    l->push_back("until");
  }(&flag, &log));
  world().Step();
  EXPECT_EQ(log, (std::vector<std::string>{"frame"}));
  // With the flag still false, three more frames leave the routine waiting at its predicate.
  world().Step(3);
  EXPECT_EQ(log.size(), 1u);
  flag = true;
  world().Step();
  EXPECT_EQ(log.back(), "until");
}

TEST_F(RoutinesTest, EndOfFrameResumesAfterLateUpdateInTheSameFrame) {
  class Late : public Behaviour {
   public:
    void LateUpdate() override { log->push_back("late"); }
    std::vector<std::string>* log = nullptr;
  };
  std::vector<std::string> log;
  auto* late = GameObject::Create("L")->AddComponent<Late>();
  late->log = &log;
  // A whole frame is run and its entry cleared, so the log below holds just the frame in which the
  // routine waits.
  world().Step();
  log.clear();
  late->StartCoroutine([](std::vector<std::string>* l) -> Routine {
    co_await engine::EndOfFrame();
    l->push_back("eof");
  }(&log));
  world().Step();
  EXPECT_EQ(log, (std::vector<std::string>{"late", "eof"}));
}

TEST_F(RoutinesTest, WaitsForAnotherRoutineAndForAnAsyncOperation) {
  auto* host = Host();
  auto op = std::make_shared<engine::AsyncOperation>();
  std::vector<std::string> log;
  host->StartCoroutine([](std::vector<std::string>* l, std::shared_ptr<engine::AsyncOperation> o) -> Routine {
    co_await Mark(l, "child");  // started on the same behaviour, awaited to its end
    l->push_back("after-child");
    co_await o;
    l->push_back("after-op");
  }(&log, op));
  // The child's first step runs inside the parent's start, before any frame has passed.
  EXPECT_EQ(log, (std::vector<std::string>{"child:begin"}));
  world().Step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"child:begin", "child:end", "after-child"}));
  op->Complete();
  world().Step();
  EXPECT_EQ(log.back(), "after-op");

  auto slow = host->StartCoroutine([]() -> Routine { co_await engine::WaitSeconds(0.5); }());
  bool waited = false;
  host->StartCoroutine([](engine::RoutineHandle h, bool* w) -> Routine {
    co_await h;
    *w = true;
  }(slow, &waited));
  // The awaited routine needs 0.5 s: after 0.4 s the waiter is still held, and after 0.6 s both
  // have finished.
  world().Advance(0.4);
  EXPECT_FALSE(waited);
  world().Advance(0.2);
  EXPECT_TRUE(waited);
}

// Counts once when started and once for each frame that resumes it, so the counter is 1 plus those
// frames. It has no end of its own and must be stopped from outside.
Routine Forever(int* counter) {
  for (;;) {
    ++*counter;
    co_await engine::NextFrame();
  }
}

TEST_F(RoutinesTest, StopByHandleNameAndAll) {
  auto* host = Host();
  int a = 0, b = 0, c = 0;
  auto ha = host->StartCoroutine(Forever(&a));
  host->StartCoroutine("named", Forever(&b));
  host->StartCoroutine(Forever(&c));
  world().Step();
  host->StopCoroutine(ha);
  host->StopCoroutine("named");
  world().Step(2);
  // The start and the first step make 2 for all three counters; the two steps after the stops
  // raise only c, to 4.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 4);
  host->StopAllCoroutines();
  world().Step();
  EXPECT_EQ(c, 4);
  EXPECT_EQ(world().routines().Count(), 0u);
}

// Each way a behaviour goes away stops its routines.
enum class Ending { Disable, Deactivate, DeactivateParent, Destroy, DestroyImmediate };

// The names are indexed by the enumerator's value, so their order must follow that of Ending.
std::ostream& operator<<(std::ostream& os, Ending e) {
  static const char* const names[] = {"Disable", "Deactivate", "DeactivateParent", "Destroy", "DestroyImmediate"};
  return os << names[static_cast<int>(e)];
}

class RoutineEndingTest : public RoutinesTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RoutineEndingTest, StopsTheRoutine) {
  auto* parent = GameObject::Create("P");
  auto* go = GameObject::Create("G", parent);
  auto* host = go->AddComponent<Behaviour>();
  int n = 0;
  host->StartCoroutine(Forever(&n));
  world().Step();
  switch (GetParam()) {
    case Ending::Disable: host->SetEnabled(false); break;
    case Ending::Deactivate: go->SetActive(false); break;
    case Ending::DeactivateParent: parent->SetActive(false); break;
    case Ending::Destroy: engine::Destroy(go); break;
    case Ending::DestroyImmediate: engine::DestroyImmediate(go); break;
  }
  const int before = n;
  world().Step(3);
  EXPECT_LE(n, before + 1);  // a deferred destroy lets the current frame finish
  // The count shows that the routine is gone from the world, not merely held back from running.
  EXPECT_EQ(world().routines().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Endings, RoutineEndingTest,
                         ::testing::Values(Ending::Disable, Ending::Deactivate, Ending::DeactivateParent,
                                           Ending::Destroy, Ending::DestroyImmediate),
                         testing_support::NamedCases{});

TEST_F(RoutinesTest, RefusedOnInactiveObject) {
  auto* host = Host();
  host->gameObject()->SetActive(false);
  engine::LogCapture log;
  int n = 0;
  // A refused start returns a handle that is not running and does not even run the body's first
  // step, so n stays 0.
  EXPECT_FALSE(host->StartCoroutine(Forever(&n)).IsRunning());
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Program, "Coroutine", "inactive"));
}

TEST_F(RoutinesTest, ExceptionEndsOnlyThatRoutine) {
  auto* host = Host("Thrower");
  int n = 0;
  host->StartCoroutine(Forever(&n));
  engine::LogCapture log;
  auto bad = host->StartCoroutine("bad", []() -> Routine {
    co_await engine::NextFrame();
    throw std::runtime_error("broken step");
  }());
  world().Step(2);
  EXPECT_FALSE(bad.IsRunning());
  // The other routine on the same behaviour counts 1 at its start and 1 in each of the two steps,
  // undisturbed by the throw.
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Program, "Guard", "broken step"));
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Program, "Guard", "bad"));
}

TEST_F(RoutinesTest, RoutineMayStopItselfAndStartOthers) {
  auto* host = Host();
  int n = 0;
  host->StartCoroutine("self", [](Behaviour* h, int* count) -> Routine {
    co_await engine::NextFrame();
    h->StartCoroutine(Forever(count));
    // A coroutine can be destroyed only while it is suspended, so the body goes on from here to
    // its next wait and is not resumed after that.
    h->StopCoroutine("self");
    co_await engine::NextFrame();
    *count += 1000;  // never reached
  }(host, &n));
  world().Step(3);
  // The new routine counts 1 when started in the first frame and 1 in each of the two frames after
  // it.
  EXPECT_EQ(n, 3);
}

TEST_F(RoutinesTest, DelayedCallsNeverRunInTheFrameTheyWereAskedIn) {
  int ran = 0;
  auto* host = Host();
  world().NextFrame(engine::Ref<engine::Object>(host), [&] { ++ran; });
  world().Delay(engine::Ref<engine::Object>(host), 0.05, [&] { ++ran; });
  EXPECT_EQ(ran, 0);
  world().Step();
  // One frame is enough for the next-frame call but shorter than the 0.05 s delay, so only the
  // first has run.
  EXPECT_EQ(ran, 1);
  world().SetTimeScale(0);
  // Ten frames at scale 0 add nothing to the delay's clock; the remaining time passes once the
  // scale is 1 again.
  world().Step(10);
  EXPECT_EQ(ran, 1) << "scaled delay frozen";
  world().SetTimeScale(1);
  world().Step(3);
  EXPECT_EQ(ran, 2);
}

}  // namespace
