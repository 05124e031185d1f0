// Every kind of call into game code is guarded: a throw of something that is not a
// std::exception is logged with its owner and hook, and the frame goes on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>

#include "engine/core/memory_short.h"
#include "engine/core/transform.h"
#include "engine/engine.h"
#include "engine/templates/event.h"
#include "engine/tween/tween.h"
#include "tests/support/temp_world.h"
#include "tests/support/case_names.h"

namespace guardtest {

// Throws from the hook named by `failIn`.
class Thrower : public engine::Behaviour {
 public:
  // One value shared by every Thrower, because it is static. Each hook compares its own name with
  // it, so at most one kind of hook throws in a case, and a text that is no hook's name keeps all
  // of them quiet.
  static inline std::string failIn;
  void Awake() override { Maybe("Awake"); }
  void OnEnable() override { Maybe("OnEnable"); }
  void Start() override { Maybe("Start"); }
  void Update() override { Maybe("Update"); }
  void LateUpdate() override { Maybe("LateUpdate"); }
  void OnDisable() override { Maybe("OnDisable"); }
  void OnDestroy() override { Maybe("OnDestroy"); }
  void OnTransformParentChanged() override { Maybe("OnTransformParentChanged"); }
  void OnRectTransformDimensionsChange() override { Maybe("OnRectTransformDimensionsChange"); }
  // Throws whatever failIn holds. It is reached by its name, through the registration below, by
  // the persistent call and the SendMessage cases.
  void Fail() { throw 42; }

 private:
  // The thrown int has no common base with std::exception, so a handler for std::exception lets it
  // pass and only a catch of everything stops it.
  static void Maybe(const char* hook) {
    if (failIn == hook) throw 42;
  }
};

}  // namespace guardtest

// Registers the type under the name that the log lines show, and lists Fail so that it can be
// looked up from the text "Fail". The macro stands outside both namespaces, so the type is written
// with its full name.
QUORVAN_COMPONENT(guardtest::Thrower, engine::Behaviour, METHOD(Fail));

namespace {

using engine::GameObject;
using guardtest::Thrower;

// The wait comes first so that the throw happens when the routine is resumed in a later frame, not
// inside the StartCoroutine call.
engine::Routine ThrowAfterAFrame() {
  co_await engine::NextFrame();
  throw 42;
}

// Here the condition throws and not the routine's body, which is logged in other words: "the wait
// of routine". The lambda spells out its bool result because a body that only throws would be
// deduced as void.
engine::Routine WaitOnAThrowingCondition() {
  co_await engine::WaitUntil([]() -> bool { throw 42; });
}

// One kind of call into game code. The test runs arrange once, before any frame, so a callback may
// throw inside arrange itself or in one of the frames stepped afterwards.
struct Site {
  const char* name;
  // Compared as a prefix, so a row may stop before a part that it does not fix, as "Exception in
  // routine #" does.
  const char* logged;  // what the error line starts with
  std::function<void(engine::World&)> arrange;
  friend std::ostream& operator<<(std::ostream& os, const Site& s) { return os << s.name; }
};

class GuardTest : public ::testing::TestWithParam<Site>, public testing_support::WorldFixture {
 protected:
  // failIn is static and would carry over into the next case. A destructor's body runs before
  // those of its bases, so hooks called while the fixture base is taken down no longer find a name
  // to fail on.
  ~GuardTest() override { Thrower::failIn.clear(); }
};

// An object whose Thrower fails in `hook`.
Thrower* Bad(const char* hook) {
  // Set before the component is added, so that hooks run during AddComponent already see it.
  Thrower::failIn = hook;
  return GameObject::Create("Bad")->AddComponent<Thrower>();
}

// Rows with an owner expect "Bad (Thrower)", the object's name and the component's type. Rows for
// callbacks that belong to no object expect "the engine" or a description of the place instead.
const Site kSites[] = {
    {"Awake", "Exception in Awake of Bad (Thrower)", [](engine::World&) { Bad("Awake"); }},
    {"OnEnable", "Exception in OnEnable of Bad (Thrower)", [](engine::World&) { Bad("OnEnable"); }},
    {"Start", "Exception in Start of Bad (Thrower)", [](engine::World&) { Bad("Start"); }},
    {"Update", "Exception in Update of Bad (Thrower)", [](engine::World&) { Bad("Update"); }},
    {"LateUpdate", "Exception in LateUpdate of Bad (Thrower)", [](engine::World&) { Bad("LateUpdate"); }},
    {"OnDisable", "Exception in OnDisable of Bad (Thrower)",
     [](engine::World&) { Bad("OnDisable")->gameObject()->SetActive(false); }},
    {"OnDestroy", "Exception in OnDestroy of Bad (Thrower)",
     [](engine::World&) { engine::Destroy(Bad("OnDestroy")->gameObject()); }},
    {"OnTransformParentChanged", "Exception in OnTransformParentChanged of Bad (Thrower)",
     [](engine::World&) { Bad("OnTransformParentChanged")->gameObject()->SetParent(GameObject::Create("Parent")); }},
    {"OnRectTransformDimensionsChange", "Exception in OnRectTransformDimensionsChange of Bad (Thrower)",
     [](engine::World&) {
       engine::RectTransform::Of(Bad("OnRectTransformDimensionsChange")->gameObject())->SetSizeDelta({5, 5});
     }},
    {"FrameHook", "Exception in an input frame hook of the engine",
     [](engine::World& w) { w.AddFrameHook(engine::FramePhase::Input, [] { throw 42; }); }},
    {"Signal", "Exception in a signal listener of Bad (Thrower)",
     [](engine::World&) {
       // The signal is invoked within arrange, so a throw that got out of Invoke would end the
       // test before its first frame.
       engine::Signal<int> s;
       s.Add(engine::Ref<engine::Object>(Bad("")), [](int) { throw 42; });
       s.Invoke(1);
     }},
    {"PersistentCall", "Exception in persistent call Fail of Bad (Thrower)",
     [](engine::World&) {
       // ASSERT_TRUE returns from this lambda only. If Make fails, the test still steps its frames
       // and then also reports the missing log line.
       engine::PersistentCall call;
       ASSERT_TRUE(engine::PersistentCall::Make(Bad(""), "Fail", call));
       call.Invoke();
     }},
    {"SendMessage", "Exception in SendMessage Fail of Bad (Thrower)",
     [](engine::World& w) {
       // Makes the object that SendMessage then finds by the name "Bad".
       Bad("");
       w.SendMessage("Bad", "Fail", "");
     }},
    {"Routine", "Exception in routine #", [](engine::World&) { Bad("")->StartCoroutine(ThrowAfterAFrame()); }},
    {"RoutineWait", "Exception in the wait of routine waiting of Bad (Thrower)",
     [](engine::World&) { Bad("")->StartCoroutine("waiting", WaitOnAThrowingCondition()); }},
    {"DelayedCall", "Exception in delayed call of Bad (Thrower)",
     [](engine::World& w) { w.Delay(engine::Ref<engine::Object>(Bad("")), 0, [] { throw 42; }); }},
    {"SceneLoad", "Exception in building a scene of the engine",
     [](engine::World& w) { w.LoadScene([] { throw 42; }); }},
    {"FirstSceneLoad", "Exception in building the first scene of the engine",
     [](engine::World& w) { w.LoadFirstScene([] { throw 42; }); }},
    {"MainThreadPost", "Exception in main-thread work of the engine",
     [](engine::World&) { engine::MainThread::Post([] { throw 42; }); }},
    {"WorkerJob", "Exception in background work of a worker thread",
     [](engine::World&) {
       // An exception that leaves a thread's function ends the whole process, so the guard has to
       // be on the worker's side.
       engine::WorkerPool::Instance().Run([] { throw 42; });
       // Waits for the job, so that its line is logged before the test reads the log.
       engine::WorkerPool::Instance().WaitIdle();
     }},
    {"WorkerCompletion", "Exception in a completion callback of an asynchronous operation",
     [](engine::World&) {
       // The path is worker, then main-thread queue, then Complete, then the callback. Both
       // lambdas hold the shared pointer, which keeps the operation alive until Complete has run.
       auto op = std::make_shared<engine::AsyncOperation>();
       op->OnCompleted([](engine::AsyncOperation&) { throw 42; });
       engine::WorkerPool::Instance().Run([op] { engine::MainThread::Post([op] { op->Complete(); }); });
       // Makes sure the post is in the queue before the first frame is stepped.
       engine::WorkerPool::Instance().WaitIdle();
     }},
    {"TweenCallback", "Exception in a tween callback of a tween without a target",
     [](engine::World&) {
       // Static because the tween reads and writes it in later frames, when arrange has already
       // returned. The tween has to end within the three steps for OnComplete to run.
       static float v = 0;
       engine::Tweens::To(
           std::function<float()>([] { return v; }), [](float x) { v = x; }, 1.0f, 0.01f)
           .OnComplete([] { throw 42; });
     }},
};

TEST_P(GuardTest, AThrowIsLoggedWithItsOwnerAndTheFrameGoesOn) {
  // Capturing starts before arrange, since several rows log their line while arrange is still
  // running.
  engine::LogCapture log;
  int drawn = 0;
  world().AddFrameHook(engine::FramePhase::Draw, [&] { ++drawn; });
  GetParam().arrange(world());
  world().Step(3);
  // The draw hook adds one per frame, so a throw that cut a frame short before drawing would leave
  // the count below 3.
  EXPECT_EQ(drawn, 3) << "every frame ran to its end";
  bool found = false;
  for (const std::string& line : log.Texts(engine::LogLevel::Error))
    if (line.rfind(GetParam().logged, 0) == 0 && line.find("not a std::exception") != std::string::npos) found = true;
  std::string lines;
  for (const std::string& line : log.Texts(engine::LogLevel::Error)) lines += "\n  " + line;
  EXPECT_TRUE(found) << "expected an error line starting with: " << GetParam().logged << "; logged:" << lines;
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfCallback, GuardTest, ::testing::ValuesIn(kSites), testing_support::NamedCases{});

// A callback that runs out of memory is no fault of the code: its work is left undone, one
// line says so, the frame goes on, and whoever made the work of several calls can tell.
TEST(GuardShortOfMemoryTest, ACallbackShortOfMemoryIsSaidAsSuchAndCounted) {
  testing_support::WorldFixture fixture;
  engine::LogCapture log;
  // Only the difference is checked, since the counter is not reset here.
  const uint64_t before = engine::memory::Shortfalls();
  int drawn = 0;
  fixture.world().AddFrameHook(engine::FramePhase::Draw, [&] { ++drawn; });
  // std::bad_alloc is itself a std::exception, so it must be told apart from the ordinary ones.
  // The reference is to the object and not to a component, which is why the line says "Hungry"
  // with no type in brackets.
  fixture.world().Delay(engine::Ref<engine::Object>(GameObject::Create("Hungry")), 0, [] { throw std::bad_alloc(); });
  fixture.world().Step(3);
  EXPECT_EQ(drawn, 3);
  EXPECT_EQ(engine::memory::Shortfalls(), before + 1);
  const auto errors = log.Texts(engine::LogLevel::Error);
  // Stops here unless there is exactly one line, because the next check indexes it.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Out of memory in delayed call of Hungry; that work is left undone");
  EXPECT_TRUE(log.Faults(engine::FaultKind::Program, "Guard").empty()) << "not a fault of the code";
}

}  // namespace
