// Lifecycle order, handles and owner-scoped callbacks of the object model.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/engine.h"
#include "tests/support/temp_world.h"

namespace {

using engine::Behaviour;
using engine::GameObject;

// Lets recorders, which know nothing of the fixture, reach its list. It is null outside a test,
// and hooks then record nothing.
std::vector<std::string>* g_events = nullptr;

// Records every hook as "<object>.<Hook>".
class Recorder : public Behaviour {
 public:
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void Log(const char* hook) {
    if (g_events) g_events->push_back(name() + "." + hook);
  }
};

class ObjectsTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  // The pointer must be cleared before the fixture's members go: base classes are destroyed after
  // them, and a hook running at that point would otherwise write into a dead vector.
  ObjectsTest() { g_events = &events; }
  ~ObjectsTest() override { g_events = nullptr; }
  // Hands over the list and leaves it empty, so each expectation covers only the hooks since the
  // last call.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(ObjectsTest, AddedToActiveObjectAwakesAtOnceAndStartsBeforeFirstUpdate) {
  auto* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  // Both hooks ran inside AddComponent, before any step; Start waits for the frame.
  EXPECT_EQ(Take(), (Events{"A.Awake", "A.OnEnable"}));
  world().Step(2);
  EXPECT_EQ(Take(), (Events{"A.Start", "A.Update", "A.Update"}));
}

TEST_F(ObjectsTest, InactiveObjectAwakesOnFirstActivationAndCascadesEnableDisable) {
  auto* root = GameObject::Create("Root");
  root->SetActive(false);
  // The child's own switch is on, yet it counts as inactive because its parent is off.
  auto* child = GameObject::Create("Child", root);
  root->AddComponent<Recorder>();
  child->AddComponent<Recorder>();
  world().Step();
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child->activeInHierarchy());

  root->SetActive(true);
  // Parents come before children, and each object finishes Awake and OnEnable before the next
  // begins.
  EXPECT_EQ(Take(), (Events{"Root.Awake", "Root.OnEnable", "Child.Awake", "Child.OnEnable"}));
  world().Step();
  // Every Start in the frame runs before the first Update, so an Update can count on its
  // neighbours having started.
  EXPECT_EQ(Take(), (Events{"Root.Start", "Child.Start", "Root.Update", "Child.Update"}));

  root->SetActive(false);
  EXPECT_EQ(Take(), (Events{"Root.OnDisable", "Child.OnDisable"}));
  world().Step();
  EXPECT_TRUE(Take().empty());

  // A child switched off on its own stays off when the parent comes back; Awake never repeats.
  child->SetActive(false);
  root->SetActive(true);
  // The child is missing here because its own switch is still off.
  EXPECT_EQ(Take(), (Events{"Root.OnEnable"}));
  child->SetActive(true);
  EXPECT_EQ(Take(), (Events{"Child.OnEnable"}));
}

TEST_F(ObjectsTest, DisabledBehaviourStartsOnlyOnceEnabled) {
  auto* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  // Drops the hooks from adding and disabling, so the list below starts from a disabled behaviour.
  Take();
  world().Step(2);
  EXPECT_EQ(Take(), (Events{}));
  r->SetEnabled(true);
  world().Step();
  // Start was held back, not lost, while the behaviour was off, and Awake does not repeat.
  EXPECT_EQ(Take(), (Events{"A.OnEnable", "A.Start", "A.Update"}));
}

TEST_F(ObjectsTest, ReparentingUnderInactiveParentDisables) {
  auto* off = GameObject::Create("Off");
  off->SetActive(false);
  auto* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  Take();
  // No switch of the object itself changes; the new parent alone makes it inactive.
  go->SetParent(off);
  EXPECT_EQ(Take(), (Events{"A.OnDisable"}));
  go->SetParent(nullptr);
  EXPECT_EQ(Take(), (Events{"A.OnEnable"}));
}

TEST_F(ObjectsTest, DeferredDestroyRunsAtFrameEndAndHandleReadsNullAfter) {
  auto* go = GameObject::Create("A");
  auto* child = GameObject::Create("Child", go);
  child->AddComponent<Recorder>();
  // Handles, unlike raw pointers, can still be asked after the objects are gone.
  engine::Ref<GameObject> ref(go);
  engine::Ref<Recorder> rec(child->GetComponent<Recorder>());
  Take();
  engine::Destroy(go);
  EXPECT_TRUE(ref) << "destroy waits for the end of the frame";
  world().Step();
  // The object lives out its last frame in full, so its child still gets Start and Update before
  // the teardown. Destroying the parent takes the child with it.
  EXPECT_EQ(Take(), (Events{"Child.Start", "Child.Update", "Child.OnDisable", "Child.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rec);
  EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(ObjectsTest, DestroyOrderDisablesBeforeDestroying) {
  auto* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  world().Step();
  Take();
  // Unlike Destroy, this runs the teardown hooks before it returns, with no step needed.
  engine::DestroyImmediate(go);
  EXPECT_EQ(Take(), (Events{"A.OnDisable", "A.OnDestroy"}));
}

TEST_F(ObjectsTest, NeverAwokenBehaviourGetsNoOnDestroy) {
  auto* go = GameObject::Create("A");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  engine::DestroyImmediate(go);
  // OnDisable and OnDestroy are each owed only to a behaviour that was awoken.
  EXPECT_TRUE(Take().empty());
}

TEST_F(ObjectsTest, DestroyedOwnerDropsDelayedCallRoutineAndListener) {
  auto* go = GameObject::Create("A");
  auto* b = go->AddComponent<Behaviour>();
  int delayed = 0, routine = 0, listened = 0;
  world().Delay(engine::Ref<engine::Object>(b), 0.1, [&] { ++delayed; });
  b->Invoke([&] { ++delayed; }, 0.1);
  // The counter is passed as an argument because a coroutine keeps copies of its parameters. A
  // capture would live in the lambda object, which is gone after this statement while the routine
  // is still waiting.
  b->StartCoroutine([](int* n) -> engine::Routine {
    co_await engine::WaitSeconds(0.1);
    ++*n;
  }(&routine));
  engine::Signal<int> signal;
  signal.Add(engine::Ref<engine::Object>(go), [&](int v) { listened += v; });
  // The factor of ten tells the two listeners apart in the sum: 10 means this one alone ran, 11
  // would mean both.
  signal.Add([&](int v) { listened += 10 * v; });  // unowned: stays

  engine::Destroy(go);
  // Runs well past the 0.1 s that the calls and the routine wait for, so they would have fired had
  // the owner lived.
  world().Advance(0.5);
  signal.Invoke(1);
  EXPECT_EQ(delayed, 0);
  EXPECT_EQ(routine, 0);
  EXPECT_EQ(listened, 10);
  EXPECT_EQ(signal.Count(), 1u);
  // The routine is removed from the world's list, not merely left asleep.
  EXPECT_EQ(world().routines().Count(), 0u);
}

TEST_F(ObjectsTest, ObjectsCreatedDuringUpdateStartNextFrame) {
  class Spawner : public Behaviour {
   public:
    void Update() override {
      // Without the flag each Update would add another object and the second frame's list would
      // grow.
      if (!spawned) {
        spawned = true;
        GameObject::Create("Spawned")->AddComponent<Recorder>();
      }
    }
    bool spawned = false;
  };
  GameObject::Create("S")->AddComponent<Spawner>();
  world().Step();
  // Awake and OnEnable run within the spawning Update, but Start and Update wait for the next
  // frame.
  EXPECT_EQ(Take(), (Events{"Spawned.Awake", "Spawned.OnEnable"}));
  world().Step();
  EXPECT_EQ(Take(), (Events{"Spawned.Start", "Spawned.Update"}));
}

TEST_F(ObjectsTest, ExceptionInHookIsLoggedAndFrameGoesOn) {
  class Thrower : public Behaviour {
   public:
    // The guard around each hook has to catch this, or it would leave Step and end the frame.
    void Update() override { throw std::runtime_error("boom"); }
  };
  engine::LogCapture log;
  GameObject::Create("Bad")->AddComponent<Thrower>();
  GameObject::Create("Good")->AddComponent<Recorder>();
  Take();
  world().Step();
  // Good was made after Bad, so its Update shows that the frame carried on past the exception.
  EXPECT_EQ(Take(), (Events{"Good.Start", "Good.Update"}));
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Program, "Guard", "Exception in Update of Bad"));
}

TEST_F(ObjectsTest, FindAndHierarchyQueries) {
  auto* root = GameObject::Create("Root");
  auto* bg = GameObject::Create("Bg", root);
  auto* logo = GameObject::Create("Logo", bg);
  auto* hidden = GameObject::Create("Hidden", root);
  hidden->AddComponent<Recorder>();
  hidden->SetActive(false);
  // FindPath starts below the object it is called on, while Find takes a path from the root or a
  // bare name.
  EXPECT_EQ(root->FindPath("Bg/Logo"), logo);
  EXPECT_EQ(GameObject::Find("Root/Bg/Logo"), logo);
  EXPECT_EQ(GameObject::Find("Logo"), logo);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "find sees active objects only";
  // A search among an object's own children does see inactive ones, unlike the global Find above.
  EXPECT_EQ(root->FindChild("Hidden"), hidden);
  // Inactive objects are skipped unless the argument asks for them.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(logo->Path(), "Root/Bg/Logo");
  logo->SetParent(root);
  // Logo joins at the end, after Bg at 0 and Hidden at 1.
  EXPECT_EQ(logo->GetSiblingIndex(), 2);
  logo->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), logo);
  // Bg now hangs under Logo, so moving Logo under Bg would close a loop; the call leaves the tree
  // as it was.
  bg->SetParent(logo);
  logo->SetParent(bg);  // a cycle is refused
  EXPECT_EQ(logo->parent(), root);
}

TEST_F(ObjectsTest, KeptObjectsSurviveSceneLoad) {
  auto* kept = GameObject::Create("Kept");
  engine::DontDestroyOnLoad(kept);
  engine::Ref<GameObject> other(GameObject::Create("Other"));
  // The load happens within the call: Other is gone and Next exists without a step. The function
  // passed in builds the new scene.
  world().LoadScene([] { GameObject::Create("Next"); });
  EXPECT_NE(GameObject::Find("Kept"), nullptr);
  EXPECT_FALSE(other);
  EXPECT_NE(GameObject::Find("Next"), nullptr);
}

TEST_F(ObjectsTest, SceneHooksRunAroundTheFirstScene) {
  Events order;
  world().AddBeforeSceneLoad([&] { order.push_back("before"); });
  world().AddAfterSceneLoad([&] { order.push_back("after1"); });
  world().AddAfterSceneLoad([&] { order.push_back("after2"); });
  world().LoadFirstScene([&] { order.push_back("scene"); });
  // Hooks of the same kind run in the order in which they were added.
  EXPECT_EQ(order, (Events{"before", "scene", "after1", "after2"}));
}

TEST_F(ObjectsTest, TimeScaleScalesDeltaButNotRealTime) {
  world().SetTimeScale(2);
  // Six frames of 0.5 s are 3 s of real time, and a scale of 2 makes 6 s of game time.
  world().Step(6, 0.5);
  EXPECT_NEAR(world().time().time, 6.0, 1e-9);
  EXPECT_NEAR(world().time().unscaledTime, 3.0, 1e-9);
  EXPECT_NEAR(engine::Time::realtimeSinceStartupAsDouble(), 3.0, 1e-9);
  EXPECT_EQ(engine::Time::frameCount(), 6);
  // At scale zero frames still run, but the time they report is zero.
  world().SetTimeScale(0);
  world().Step();
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.0f);
}

}  // namespace

// Handles are keys: equality and hashing agree on the object named, alive or dead.
TEST_F(ObjectsTest, HandlesKeySetsAndMapsAcrossTheDeathOfTheirObjects) {
  // Both handles go into the containers while their objects live, so the lookups further down
  // depend on a hash that does not change when an object dies.
  engine::Ref<GameObject> a(GameObject::Create("A"));
  engine::Ref<GameObject> b(GameObject::Create("B"));
  std::unordered_set<engine::Ref<GameObject>> set{a, b};
  std::unordered_map<engine::Ref<GameObject>, int> map{{a, 1}, {b, 2}};
  engine::DestroyImmediate(a.Get());
  engine::DestroyImmediate(b.Get());
  EXPECT_TRUE(a == nullptr);
  EXPECT_EQ(a.Get(), nullptr);
  EXPECT_FALSE(a == b) << "two dead handles still name two objects";
  EXPECT_EQ(set.size(), 2u);
  // A hash that changed at death would look in the wrong bucket and miss the entry.
  EXPECT_EQ(set.count(a), 1u);
  EXPECT_EQ(set.erase(b), 1u);
  EXPECT_EQ(map.at(a), 1);
  EXPECT_EQ(map.at(b), 2);
  // A new object may take a dead one's slot; its handle is a different key.
  engine::Ref<GameObject> c(GameObject::Create("C"));
  EXPECT_FALSE(c == a);
  EXPECT_FALSE(c == b);
  EXPECT_EQ(map.count(c), 0u);
  map[c] = 3;
  // The two dead keys stay and the new one joins them; had C matched a dead handle, its value
  // would have been overwritten instead.
  EXPECT_EQ(map.size(), 3u);
  // An empty handle and one made from null are the same key.
  EXPECT_TRUE(engine::Ref<GameObject>() == engine::Ref<GameObject>(nullptr));
  EXPECT_TRUE(c == c.Get());
  EXPECT_TRUE(engine::Ref<engine::Object>(c) == c) << "a base handle names the same object";
}

// A routine's handle answers for its own world, whichever world is current.
TEST_F(ObjectsTest, RoutineHandleAsksTheWorldThatStartedIt) {
  class Host : public Behaviour {};
  auto* host = GameObject::Create("Host")->AddComponent<Host>();
  // Never finishes by itself, so a handle reads as stopped only through StopCoroutine or the end
  // of its world.
  auto forever = []() -> engine::Routine {
    for (;;) co_await engine::NextFrame();
  };
  engine::RoutineHandle h = host->StartCoroutine(forever());
  EXPECT_TRUE(h.IsRunning());
  {
    testing_support::TempDir other;
    // Constructing a world makes it the current one, and GameObject::Create below puts its object
    // there.
    engine::World second(testing_support::OptionsFor(other.path()));
    EXPECT_EQ(engine::World::Current(), &second);
    EXPECT_TRUE(h.IsRunning()) << "another current world does not hide it";
    engine::RoutineHandle there = GameObject::Create("There")->AddComponent<Host>()->StartCoroutine(forever());
    EXPECT_TRUE(there.IsRunning());
    // The host belongs to the first world, so the stop has to reach that world's routines even
    // though the second is current.
    host->StopCoroutine(h);
    EXPECT_FALSE(h.IsRunning());
    // At the closing brace the second world is destroyed before its directory, in reverse order of
    // declaration, and h then outlives the world it refers to.
    h = there;
  }
  EXPECT_FALSE(h.IsRunning()) << "its world is gone";
}

// A signal that never fires does not gather the listeners of dead owners.
TEST_F(ObjectsTest, SignalDropsDeadListenersWithoutFiring) {
  engine::Signal<> signal;
  for (int i = 0; i < 10; ++i) {
    auto* go = GameObject::Create("Owner");
    signal.Add(engine::Ref<engine::Object>(go), [] {});
    // Each owner dies right after its listener is added, and the signal is never invoked, so
    // firing cannot be what clears the list.
    engine::DestroyImmediate(go);
  }
  EXPECT_EQ(signal.Count(), 0u);
  // Count takes live listeners only, Held also those still stored for dead owners. One leftover is
  // allowed, ten would mean the list grows without end.
  EXPECT_LE(signal.Held(), 1u);
  auto id = signal.Add([] {});
  signal.Remove(id);
  EXPECT_EQ(signal.Held(), 0u);
}

// ---- component casts ----------------------------------------------------------------------

namespace casts {
struct Clickable {  // an interface beside the component line, as the pointer handlers are
  virtual ~Clickable() = default;
  virtual int Click() = 0;
};
// Inherited virtually below, so a class with several of these interfaces holds a single Shared.
// Its offset depends on the complete object, so a fixed pointer adjustment cannot find it.
struct Shared {
  virtual ~Shared() = default;
  // A nonzero value to read, so that a cast landing on the wrong address shows up.
  int shared = 7;
};
struct Pressable : virtual Shared {
  virtual int Press() = 0;
};
struct Touchable : virtual Shared {
  virtual int Touch() = 0;
};
class Base : public Behaviour {
 public:
  int base = 1;
};
// Shares Base with Button but has none of the interfaces, so the same cast must succeed on one and
// give null on the other.
class Plain : public Base {};
// The component part after the interfaces, so every cast moves the pointer.
class Button : public Clickable, public Pressable, public Touchable, public Base {
 public:
  int Click() override { return 10; }
  int Press() override { return 20; }
  int Touch() override { return 30; }
};
// Has Touchable at another offset than Button does, so an adjustment remembered for one class
// would be wrong for the other.
class Other : public Behaviour, public Touchable {
 public:
  int Touch() override { return 40; }
};
}  // namespace casts

// Each answer twice (the second from the table the first filled), against what dynamic_cast says.
template <class T>
void ExpectCastAsDynamic(engine::Component* c) {
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(engine::ComponentAs<T>(c), dynamic_cast<T*>(c)) << typeid(T).name() << " pass " << pass;
    // The const form is checked on its own, against the same answer.
    const engine::Component* k = c;
    EXPECT_EQ(engine::ComponentAs<T>(k), dynamic_cast<const T*>(k)) << typeid(T).name() << " pass " << pass;
  }
}

TEST_F(ObjectsTest, ComponentCastsAnswerAsDynamicCastsDoAcrossInterfacesAndVirtualBases) {
  auto* go = GameObject::Create("A");
  // The mix gives every target type below both hits and misses: the recorder has none of the
  // interfaces, and the transform is the object's own, not added here.
  engine::Component* parts[] = {go->AddComponent<casts::Button>(), go->AddComponent<casts::Plain>(),
                                go->AddComponent<casts::Other>(), go->AddComponent<Recorder>(), go->transform()};
  for (engine::Component* c : parts) {
    SCOPED_TRACE(c->TypeName());
    ExpectCastAsDynamic<casts::Clickable>(c);
    ExpectCastAsDynamic<casts::Pressable>(c);
    ExpectCastAsDynamic<casts::Touchable>(c);
    ExpectCastAsDynamic<casts::Shared>(c);
    ExpectCastAsDynamic<casts::Base>(c);
    ExpectCastAsDynamic<casts::Button>(c);
    ExpectCastAsDynamic<Behaviour>(c);
    ExpectCastAsDynamic<engine::Transform>(c);
  }
  // What a cast hands back is the object's own part: it answers as that part.
  EXPECT_EQ(engine::ComponentAs<casts::Clickable>(parts[0])->Click(), 10);
  EXPECT_EQ(engine::ComponentAs<casts::Pressable>(parts[0])->Press(), 20);
  EXPECT_EQ(engine::ComponentAs<casts::Touchable>(parts[0])->Touch(), 30);
  // The same interface as in the line above, reached in another class.
  EXPECT_EQ(engine::ComponentAs<casts::Touchable>(parts[2])->Touch(), 40);
  EXPECT_EQ(engine::ComponentAs<casts::Shared>(parts[2])->shared, 7);
  // The object's queries go the same way; a plain transform is no rectangle.
  EXPECT_EQ(go->GetComponent<casts::Base>(), static_cast<casts::Base*>(static_cast<casts::Button*>(parts[0])));
  EXPECT_EQ(go->GetComponent<casts::Touchable>(), dynamic_cast<casts::Touchable*>(parts[0]));
  // Button and Other both qualify; the single query above returned the Button, which was added
  // first.
  EXPECT_EQ(go->GetComponents<casts::Touchable>().size(), 2u);
  EXPECT_EQ(go->GetComponent<engine::RectTransform>(), nullptr);
  // Gives the object a RectTransform, which it did not have a line earlier.
  engine::RectTransform::Of(go);
  EXPECT_NE(go->GetComponent<engine::RectTransform>(), nullptr);
  // Each class has its own number.
  EXPECT_NE(parts[0]->classId(), 0u);
  EXPECT_NE(parts[0]->classId(), parts[1]->classId());
  // The number belongs to the class, so a second Plain on another object carries the same one.
  EXPECT_EQ(parts[1]->classId(), GameObject::Create("B")->AddComponent<casts::Plain>()->classId());
}

TEST_F(ObjectsTest, TheStructureVersionChangesWithTheTreesShapeAndWhatIsLiveInItOnly) {
  auto* a = GameObject::Create("A");
  auto* b = GameObject::Create("B", a);
  auto* c = GameObject::Create("C", a);
  auto* rec = b->AddComponent<Recorder>();
  // Filled by the step that adds a component and read by the one that destroys it, which works
  // because the changes capture it by reference.
  engine::Behaviour* plain = nullptr;
  // One row of the table: text for the failure message, the action, and whether the version must
  // change.
  struct Change {
    const char* what;
    std::function<void()> change;
    bool restructures;
  };
  const Change changes[] = {
      {"an object made", [&] { GameObject::Create("D", c); }, true},
      {"a child moved to another parent", [&] { c->transform()->SetParent(b->transform(), false); }, true},
      {"a sibling reordered", [&] { b->SetAsFirstSibling(); }, true},
      {"an object deactivated", [&] { b->SetActive(false); }, true},
      {"an object activated", [&] { b->SetActive(true); }, true},
      {"a component added", [&] { plain = a->AddComponent<casts::Plain>(); }, true},
      {"a behaviour disabled", [&] { rec->SetEnabled(false); }, true},
      {"a behaviour enabled", [&] { rec->SetEnabled(true); }, true},
      {"a component destroyed", [&] { engine::DestroyImmediate(plain); }, true},
      {"an object destroyed", [&] { engine::DestroyImmediate(c); }, true},
      {"a transform moved",
       [&] {
         // Moves the object without touching parents, order or activity, so the version has to
         // stay.
         b->transform()->SetLocalPosition({3, 4, 0});
       },
       false},
      {"a frame run", [&] { world().Step(); }, false},
      {"a name changed", [&] { b->SetName("B2"); }, false},
  };
  for (const Change& step : changes) {
    // Read afresh before every row, since the rows run in order on one tree and each starts from
    // what the last one left. Only a difference is tested, not its size.
    const uint64_t before = world().structureVersion();
    step.change();
    EXPECT_EQ(world().structureVersion() != before, step.restructures) << step.what;
  }
  // Another world never starts at a version this one had.
  const uint64_t mine = world().structureVersion();
  engine::World other;
  EXPECT_NE(other.structureVersion(), mine);
}
