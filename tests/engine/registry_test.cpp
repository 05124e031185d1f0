// The type registry: names, bases, fields, methods and messages.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/support/temp_world.h"

namespace regtest {

// Registers an enum and two behaviours, one derived from the other, then reaches them through the
// registry: found by name, added to an object, filled from JSON and called by message. The
// registered names leave out the namespace, so regtest::Derived is found as "Derived". Derived
// registers just its own field and names Base as its base, which is how lookups on it reach Base's
// fields and methods. The methods append to received, so a test can read which calls arrived and
// in what order.
enum class Mood { Calm, Angry };

class Base : public engine::Behaviour {
 public:
  int m_Count = 0;
  std::string m_Name;
  std::vector<float> m_Values;
  Mood m_Mood = Mood::Calm;
  std::string received;
  void Btn_Open() { received += "open;"; }
  void Say(const std::string& text) { received += "say:" + text + ";"; }
  void SetCount(int n) { m_Count = n; }
};

class Derived : public Base {
 public:
  bool m_Flag = false;
};

}  // namespace regtest

QUORVAN_ENUM_NAMES(regtest::Mood, {regtest::Mood::Calm, "Calm"}, {regtest::Mood::Angry, "Angry"});
QUORVAN_COMPONENT(regtest::Base, engine::Behaviour, FIELD(m_Count), FIELD(m_Name), FIELD(m_Values), FIELD(m_Mood),
                  METHOD(Btn_Open), METHOD(Say), METHOD(SetCount));
QUORVAN_COMPONENT(regtest::Derived, regtest::Base, FIELD(m_Flag));

namespace {

// Copies each report into a string of its own, because the view passed in need not outlive the
// call.
struct Collect : engine::ReadContext {
  void Report(std::string_view m) override { faults.emplace_back(m); }
  std::vector<std::string> faults;
};

class RegistryTest : public ::testing::Test, public testing_support::WorldFixture {};

TEST_F(RegistryTest, NamesBasesAndFactories) {
  auto& reg = engine::TypeRegistry::Instance();
  const auto* derived = reg.Find("Derived");
  const auto* base = reg.Find("Base");
  ASSERT_NE(derived, nullptr);
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(derived->IsA(*base));
  EXPECT_TRUE(derived->IsA(*reg.Find("Behaviour")));
  EXPECT_FALSE(base->IsA(*derived));
  auto* go = engine::GameObject::Create("G");
  engine::Component* c = go->AddComponent(*derived);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetTypeInfo(), derived);
  EXPECT_TRUE(base->IsInstance(*c));
  // Asking for the base type finds the derived component, both by type info and by template
  // argument.
  EXPECT_EQ(go->GetComponent(*base), c);
  EXPECT_EQ(go->GetComponent<regtest::Base>(), c);
}

TEST_F(RegistryTest, FieldsReadFromDataIncludingInheritedOnes) {
  auto* go = engine::GameObject::Create("G");
  auto* d = go->AddComponent<regtest::Derived>();
  const auto* type = d->GetTypeInfo();
  Collect ctx;
  auto data = engine::Json::parse(
      R"({"m_Count": 3, "m_Name": "door", "m_Values": [1, 2.5], "m_Mood": "Angry", "m_Flag": true})");
  for (auto& [key, value] : data.items()) {
    const auto* f = type->FindField(key);
    ASSERT_NE(f, nullptr) << key;
    EXPECT_TRUE(f->read(*d, value, ctx)) << key;
  }
  EXPECT_EQ(d->m_Count, 3);
  EXPECT_EQ(d->m_Name, "door");
  EXPECT_EQ(d->m_Values, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(d->m_Mood, regtest::Mood::Angry);
  EXPECT_TRUE(d->m_Flag);
  EXPECT_TRUE(ctx.faults.empty());
  EXPECT_EQ(type->AllFields().front()->name, "m_Count") << "base fields first";

  // "Sleepy" names no Mood and "three" is no number: each read returns false and reports one
  // fault, and m_Count keeps the 3 read earlier.
  EXPECT_FALSE(type->FindField("m_Mood")->read(*d, "Sleepy", ctx));
  EXPECT_FALSE(type->FindField("m_Count")->read(*d, "three", ctx));
  EXPECT_EQ(ctx.faults.size(), 2u);
  EXPECT_EQ(d->m_Count, 3);
}

TEST_F(RegistryTest, SendMessageReachesRegisteredMethodsOnly) {
  auto* go = engine::GameObject::Create("Q_SDK");
  auto* d = go->AddComponent<regtest::Derived>();
  engine::LogCapture log;
  EXPECT_TRUE(world().SendMessage("Q_SDK", "Say", "hello"));
  // Btn_Open takes no parameter, so the message's text is dropped and the call still counts as
  // delivered.
  EXPECT_TRUE(world().SendMessage("Q_SDK", "Btn_Open", "ignored"));
  EXPECT_FALSE(world().SendMessage("Q_SDK", "NotThere", "x"));
  EXPECT_FALSE(world().SendMessage("Nobody", "Say", "x"));
  EXPECT_EQ(d->received, "say:hello;open;");
  // One warning for the method that is not there and one for the object that is not there.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
  d->GetTypeInfo()->FindMethod("SetCount")->invoke(*d, engine::MethodArg(7));
  EXPECT_EQ(d->m_Count, 7);
}

TEST(EnumNamesTest, RoundTrip) {
  EXPECT_EQ(engine::EnumToString(regtest::Mood::Angry), "Angry");
  EXPECT_EQ(engine::EnumFromString<regtest::Mood>("Calm"), regtest::Mood::Calm);
  // Names match by exact case, and an unknown one gives an empty optional instead of a default
  // value.
  EXPECT_FALSE(engine::EnumFromString<regtest::Mood>("calm").has_value());
}

}  // namespace
