// The world's self-check: it holds through frames that add, move, disable and destroy, and it
// finds each kind of broken bookkeeping a test plants through the world's test hook.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/check.h"
#include "engine/engine.h"
#include "tests/support/temp_world.h"

namespace engine {

// The test hook: reaches the world's private bookkeeping to break it on purpose.
class WorldTesting {
 public:
  static std::vector<Behaviour*>& Updates(World& w) { return w.updates_; }
  static size_t& UpdateHoles(World& w) { return w.updateHoles_; }
  static void DuplicateFirstHook(World& w) { w.hooks_.push_back(std::make_unique<World::Hook>(*w.hooks_.front())); }
  static void LeaveRemovedHook(World& w) { w.hooks_.front()->removed = true; }
  // The tree's planted breaks; each returns what mends it.
  using Mend = std::function<void()>;
  static Mend RootTwice(World& w) {
    w.roots_.push_back(w.roots_.front());
    return [&w] { w.roots_.pop_back(); };
  }
  static Mend RootWithAParent(World& w) {
    GameObject* root = w.roots_.front();
    root->parent_ = w.roots_.back();
    return [root] { root->parent_ = nullptr; };
  }
  static Mend ChildOfAnother(World& w) {
    GameObject* holder = w.roots_.front();
    holder->children_.push_back(w.roots_.back());
    return [holder] { holder->children_.pop_back(); };
  }
  static Mend OfAnotherWorld(World& w, World& other) {
    GameObject* go = w.roots_.front();
    go->world_ = &other;
    return [go, &w] { go->world_ = &w; };
  }
  static Mend ComponentOfAnother(World& w) {
    Component* c = w.roots_.front()->components_.back();
    c->gameObject_ = w.roots_.back();
    return [c, &w] { c->gameObject_ = w.roots_.front(); };
  }
  static Mend DroppedFromTheRoots(World& w) {
    GameObject* go = w.roots_.front();
    w.roots_.erase(w.roots_.begin());
    return [go, &w] { w.roots_.insert(w.roots_.begin(), go); };
  }
  static Mend ComponentTwice(World& w) {
    GameObject* go = w.roots_.front();
    go->components_.push_back(go->components_.back());
    return [go] { go->components_.pop_back(); };
  }
  static Mend NoTransform(World& w) {
    GameObject* go = w.roots_.front();
    Transform* transform = go->transform_;
    go->transform_ = nullptr;
    return [go, transform] { go->transform_ = transform; };
  }
  static Mend TransformNotAmongComponents(World& w) {
    GameObject* go = w.roots_.front();
    Component* transform = go->components_.front();
    go->components_.erase(go->components_.begin());
    return [go, transform] { go->components_.insert(go->components_.begin(), transform); };
  }
};

}  // namespace engine

namespace {

using engine::Behaviour;
using engine::FaultKind;
using engine::GameObject;

class Ticker : public Behaviour {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

// Collects broken invariants instead of failing the test, for the tests that plant them.
class CheckCollector {
 public:
  CheckCollector()
      : previous_(engine::SetCheckHandler([this](std::string_view, std::string_view what,
                                                 const engine::SourceLocation&) { found.emplace_back(what); })) {}
  ~CheckCollector() { engine::SetCheckHandler(std::move(previous_)); }
  std::vector<std::string> found;

 private:
  engine::CheckHandler previous_;
};

class WorldValidateTest : public ::testing::Test {
 protected:
  testing_support::WorldFixture fx;
  engine::World& world() { return fx.world(); }

  // A small tree with behaviours in the update list, some of them switched off or destroyed.
  std::vector<Ticker*> Populate() {
    GameObject* root = world().CreateGameObject("Root");
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 6; ++i) {
      GameObject* go = world().CreateGameObject("T" + std::to_string(i), i % 2 ? root : nullptr);
      tickers.push_back(go->AddComponent<Ticker>());
    }
    world().AddFrameHook(engine::FramePhase::Input, [] {});
    world().Step();
    return tickers;
  }
  // Three objects with a ticker each, stepped once, in a world of `fixture`.
  static engine::World& ThreeTickers(testing_support::WorldFixture& fixture) {
    engine::World& w = fixture.world();
    for (int i = 0; i < 3; ++i) w.CreateGameObject("T" + std::to_string(i))->AddComponent<Ticker>();
    w.AddFrameHook(engine::FramePhase::Input, [] {});
    w.Step();
    return w;
  }
};

TEST_F(WorldValidateTest, HoldsThroughFramesThatChangeTheTree) {
  std::vector<Ticker*> tickers = Populate();
  tickers[1]->SetEnabled(false);
  engine::Destroy(tickers[2]->gameObject());
  const int hook = world().AddFrameHook(engine::FramePhase::Tweens, [] {});
  world().Step();
  world().RemoveFrameHook(hook);
  tickers[4]->gameObject()->transform()->SetParent(tickers[3]->gameObject()->transform());
  world().Step();
  tickers[1]->SetEnabled(true);
  world().Step();

  CheckCollector checks;
  EXPECT_TRUE(world().Validate());
  EXPECT_TRUE(checks.found.empty()) << checks.found.front();
  EXPECT_GT(tickers[0]->ticks, 0);
}

TEST_F(WorldValidateTest, FindsEachPlantedBreakAsAProgramFaultOfTheWorld) {
  struct Case {
    const char* what;
    std::function<void(engine::World&)> plant;
    const char* says;
  };
  const Case cases[] = {
      {"two entries of the update list swapped",
       [](engine::World& w) { std::swap(engine::WorldTesting::Updates(w)[0], engine::WorldTesting::Updates(w)[1]); },
       "but holds"},
      {"a hole not counted", [](engine::World& w) { engine::WorldTesting::Updates(w).push_back(nullptr); },
       "holes but counts"},
      {"a hole counted that is not there", [](engine::World& w) { ++engine::WorldTesting::UpdateHoles(w); },
       "holes but counts"},
      {"two hooks with one id", [](engine::World& w) { engine::WorldTesting::DuplicateFirstHook(w); },
       "two frame hooks share an id"},
      {"a removed hook left behind", [](engine::World& w) { engine::WorldTesting::LeaveRemovedHook(w); },
       "a removed frame hook outlived the walk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::WorldFixture local;
    engine::World& w = ThreeTickers(local);
    ASSERT_GE(engine::WorldTesting::Updates(w).size(), 2u);

    c.plant(w);
    CheckCollector checks;
    engine::LogCapture log;
    EXPECT_FALSE(w.Validate());
    ASSERT_FALSE(checks.found.empty());
    EXPECT_TRUE(log.HasFault(FaultKind::Program, "World", c.says)) << checks.found.front();
    // The fault names the check's own line.
    const auto faults = log.Faults(FaultKind::Program, "World");
    ASSERT_FALSE(faults.empty());
    EXPECT_TRUE(std::string_view(faults.front().where.file_name()).ends_with("world.cpp"));
    EXPECT_GT(faults.front().where.line(), 0u);
    // Mend the plant so the world's end does not trip over it.
    if (std::string_view(c.says) == "but holds")
      std::swap(engine::WorldTesting::Updates(w)[0], engine::WorldTesting::Updates(w)[1]);
  }
}

// The tree's checks: each planted break is said as a Program fault of the world, and the check
// answers false, whichever check found it (an object met twice stops the walk there).
TEST_F(WorldValidateTest, FindsEachPlantedBreakOfTheTreeAndAnswersFalse) {
  using Mend = engine::WorldTesting::Mend;
  testing_support::WorldFixture elsewhere;
  struct Case {
    const char* what;
    std::function<Mend(engine::World&)> plant;
    const char* says;
  };
  const Case cases[] = {
      {"a root met twice", engine::WorldTesting::RootTwice, "is twice in the tree"},
      {"a root that names a parent", engine::WorldTesting::RootWithAParent, "a root object has a parent"},
      {"a child that names another parent", engine::WorldTesting::ChildOfAnother,
       "holds a child that names another parent"},
      {"an object of another world",
       [&](engine::World& w) { return engine::WorldTesting::OfAnotherWorld(w, elsewhere.world()); },
       "is in the tree of another world"},
      {"a component that names another object", engine::WorldTesting::ComponentOfAnother,
       "holds a component of another object"},
      {"a transform left out of the components", engine::WorldTesting::TransformNotAmongComponents,
       "transform is not among its components"},
      {"an object dropped from the roots but left in the update list", engine::WorldTesting::DroppedFromTheRoots,
       "whose object is not in the tree"},
      {"a component listed twice", engine::WorldTesting::ComponentTwice, "holds a component twice"},
      {"an object with no transform", engine::WorldTesting::NoTransform, "has no transform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::WorldFixture local;
    engine::World& w = ThreeTickers(local);
    ASSERT_TRUE(w.Validate());
    const Mend mend = c.plant(w);
    CheckCollector checks;
    engine::LogCapture log;
    const bool valid = w.Validate();
    mend();
    EXPECT_FALSE(valid) << "a failed check must not pass";
    EXPECT_TRUE(log.HasFault(FaultKind::Program, "World", c.says))
        << (checks.found.empty() ? std::string("nothing found") : checks.found.front());
    EXPECT_TRUE(w.Validate()) << "mended";
  }
}

TEST_F(WorldValidateTest, RunsAfterEveryFrameWhenTheWorldIsToldTo) {
  testing_support::TempDir dir;
  engine::WorldOptions options = testing_support::OptionsFor(dir.path());
  options.validateEachFrame = true;
  engine::World w(options);
  w.CreateGameObject("A")->AddComponent<Ticker>();
  w.CreateGameObject("B")->AddComponent<Ticker>();
  w.Step();
  CheckCollector checks;
  std::swap(engine::WorldTesting::Updates(w)[0], engine::WorldTesting::Updates(w)[1]);
  w.Step();
  EXPECT_FALSE(checks.found.empty()) << "the frame did not check the world";
  std::swap(engine::WorldTesting::Updates(w)[0], engine::WorldTesting::Updates(w)[1]);
  checks.found.clear();
  w.Step();
  EXPECT_TRUE(checks.found.empty());
}

// The frame walks the tree again after any change to it or to the update lists: a break left by a
// frame that changed the tree is found at that frame's end, and said each frame until mended.
TEST_F(WorldValidateTest, TheFramesWalkOfTheTreeFollowsEachChange) {
  testing_support::TempDir dir;
  engine::WorldOptions options = testing_support::OptionsFor(dir.path());
  options.validateEachFrame = true;
  engine::World w(options);
  w.CreateGameObject("A")->AddComponent<Ticker>();
  GameObject* b = w.CreateGameObject("B");
  w.Step();
  CheckCollector checks;
  const engine::WorldTesting::Mend mend = engine::WorldTesting::RootWithAParent(w);
  b->AddComponent<Ticker>();  // a change in the same frame as the break
  w.Step();
  EXPECT_FALSE(checks.found.empty()) << "the frame after a change did not walk the tree";
  checks.found.clear();
  w.Step();
  EXPECT_FALSE(checks.found.empty()) << "a break found once must be said until mended";
  mend();
  checks.found.clear();
  w.Step();
  EXPECT_TRUE(checks.found.empty());
}

}  // namespace
