// The three singleton families and their differing rules.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/singleton.h"
#include "tests/support/temp_world.h"

namespace {

std::atomic<int> g_inits{0};

class GlobalPrivate : public Singleton<GlobalPrivate> {
 public:
  void OnSingletonInit() override { ++g_inits; }

 private:
  friend SingletonCreator;
  GlobalPrivate() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }
};

class GlobalPublic : public Singleton<GlobalPublic> {
 public:
  GlobalPublic() = default;
};

class CorePublic : public Quorvan::Core::Singleton<CorePublic> {
 public:
  CorePublic() = default;
};

class SdkPublic : public Q_SDK::Singleton<SdkPublic> {
 public:
  SdkPublic() = default;
};

// Takes its own type's lock again while being built: the lock is re-entrant.
class Reentrant : public Quorvan::Core::Singleton<Reentrant> {
 public:
  Reentrant() = default;
  void OnSingletonInit() override { Dispose(); }
};

TEST(PlainSingletonTest, TwoThreadsMakeOneInstanceAndInitOnce) {
  std::vector<GlobalPrivate*> seen(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([i, &seen] { seen[i] = GlobalPrivate::Instance(); });
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(g_inits.load(), 1);
}

TEST(PlainSingletonTest, ConstructorRulesDifferByFamily) {
  try {
    GlobalPublic::Instance();
    FAIL() << "a public constructor is refused in the global family";
  } catch (const quorvan::singleton_kit::SingletonError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Non-Public Constructor() not found! in ", 0), 0u);
    EXPECT_NE(std::string(e.what()).find("GlobalPublic"), std::string::npos);
  }
  EXPECT_NE(CorePublic::Instance(), nullptr);
  EXPECT_NE(SdkPublic::Instance(), nullptr);
  EXPECT_EQ(CorePublic::Instance(), CorePublic::Instance());
}

TEST(PlainSingletonTest, CreationLockIsReentrant) {
  Reentrant* r = Reentrant::Instance();  // would deadlock on a plain mutex
  ASSERT_NE(r, nullptr);
}

class GlobalComp : public MonoSingleton<GlobalComp> {};
class SdkComp : public Q_SDK::MonoSingleton<SdkComp> {
 public:
  static Q_SDK::MonoSingletonAttribute SingletonAttribute() { return {"Q_SDK/SdkComp"}; }
  void OnSingletonInit() override { ++inits; }
  int inits = 0;
};
class CoreComp : public Quorvan::Core::MonoSingleton<CoreComp> {};

class MonoSingletonTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  MonoSingletonTest() {
    quorvan::singleton_kit::ForgetInstances<GlobalComp>();
    quorvan::singleton_kit::ForgetInstances<SdkComp>();
    quorvan::singleton_kit::ForgetInstances<CoreComp>();
  }
};

TEST_F(MonoSingletonTest, WithoutAttributeLivesUnderTheDefaultPathKeptAcrossLoads) {
  CoreComp* c = CoreComp::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->gameObject()->Path(), "[MonoSingelton]/CoreComp");
  EXPECT_TRUE(c->gameObject()->parent()->keptAcrossLoads());
  world().LoadScene({});
  EXPECT_EQ(CoreComp::Instance(), c);
}

TEST_F(MonoSingletonTest, AttributePathSharesAnExistingFirstObjectAndLeavesItAsItWas) {
  auto* root = engine::GameObject::Create("Q_SDK");
  SdkComp* s = SdkComp::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject()->parent(), root);
  EXPECT_FALSE(root->keptAcrossLoads()) << "an object that existed is never changed";
  EXPECT_EQ(s->inits, 1);
}

TEST_F(MonoSingletonTest, ExistingComponentIsAdopted) {
  auto* go = engine::GameObject::Create("Placed");
  auto* placed = go->AddComponent<SdkComp>();
  EXPECT_EQ(SdkComp::Instance(), placed);
  EXPECT_EQ(placed->inits, 1);
}

TEST_F(MonoSingletonTest, DestroyedInstanceIsRebuiltOnlyInTheGlobalFamily) {
  GlobalComp* g = GlobalComp::Instance();
  SdkComp* s = SdkComp::Instance();
  engine::DestroyImmediate(g->gameObject());
  engine::DestroyImmediate(s->gameObject());
  GlobalComp* g2 = GlobalComp::Instance();
  EXPECT_NE(g2, nullptr);
  EXPECT_EQ(SdkComp::Instance(), nullptr) << "never a dangling object, never a new one";
  EXPECT_TRUE(SdkComp::applicationIsQuitting);
}

TEST(MonoSingletonNoWorldTest, NoRunningApplicationGivesNull) {
  quorvan::singleton_kit::ForgetInstances<CoreComp>();
  EXPECT_EQ(CoreComp::Instance(), nullptr);
}

}  // namespace
