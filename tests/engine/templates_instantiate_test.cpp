/*
 * Builds templates from JSON text, makes live objects from them in a fixture world and compares
 * the result with what the text says. Holder carries fields of many kinds, and Target records the
 * calls it gets, so references and events can be checked by their effect. A template is parsed
 * first and then instantiated, and each copy is searched by path from its own root. Other tests
 * copy a live object without a template, or feed in text with one fault and look for the warning
 * in the captured log.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "tests/support/temp_world.h"
#include "tests/support/case_names.h"

namespace tpltest {

enum class Mood { Calm, Angry };

// Count starts at 1, so a list entry that leaves it out, like the coin in kPanel, still reads as
// 1.
struct Cost {
  std::string item;
  int count = 1;
};

// Hit and Awake leave counts behind for the tests to read. Of the fields only m_Name is registered
// below, so a template sets that one by name, while the counters change only through running code.
class Target : public engine::Behaviour {
 public:
  std::string m_Name;
  int hits = 0;
  int lastArg = 0;
  int awakeCount = 0;
  void Hit(int n) {
    ++hits;
    lastArg = n;
  }
  void Awake() override { ++awakeCount; }
};

class Holder : public engine::Behaviour {
 public:
  engine::Ref<Target> m_Target;
  engine::Ref<engine::GameObject> m_Obj;
  std::vector<engine::Ref<engine::RectTransform>> m_Rects;
  engine::Event<> m_OnFire;
  std::vector<Cost> m_Costs;
  Cost m_Main;
  Mood m_Mood = Mood::Calm;
  engine::Vector2 m_Offset;
  engine::Color m_Tint;
  // Written inside Awake, because a look at m_Target after Instantiate could not tell whether the
  // reference was set before or after Awake ran.
  bool targetSeenInAwake = false;
  int awakeCount = 0;
  void Awake() override {
    ++awakeCount;
    targetSeenInAwake = static_cast<bool>(m_Target);
  }
};

}  // namespace tpltest

// These strings are the spellings the JSON uses; a word outside the list, such as Sleepy, is
// reported as an unknown enum value.
QUORVAN_ENUM_NAMES(tpltest::Mood, {tpltest::Mood::Calm, "Calm"}, {tpltest::Mood::Angry, "Angry"});
QUORVAN_RECORD(tpltest::Cost, FIELD(item), FIELD(count));
// Hit is listed so that it can be found by its name, both from the m_OnFire entries in the JSON
// and from PersistentCall::Make.
QUORVAN_COMPONENT(tpltest::Target, engine::Behaviour, FIELD(m_Name), METHOD(Hit));
QUORVAN_COMPONENT(tpltest::Holder, engine::Behaviour, FIELD(m_Target), FIELD(m_Obj), FIELD(m_Rects), FIELD(m_OnFire),
                  FIELD(m_Costs), FIELD(m_Main), FIELD(m_Mood), FIELD(m_Offset), FIELD(m_Tint));

namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using tpltest::Holder;
using tpltest::Target;

// The Holder sits on the root but points at children that come later in the text, so a reference
// has to wait until its object exists. Paths here start at the root, which is also the Holder's
// own object, and the empty ref stands for that object. Lock and Lamp both hold a Target, so a
// reference that lands on the wrong one shows up.
constexpr const char* kPanel = R"({
  "name": "Panel",
  "rect": { "anchors": [0, 0, 1, 1], "size": [0, 0] },
  "components": [
    { "type": "Holder",
      "m_Target": { "ref": "Lamp", "type": "Target" },
      "m_Obj": { "ref": "Door/Lock" },
      "m_Rects": [ { "ref": "Door" }, { "ref": "" } ],
      "m_OnFire": [ { "target": { "ref": "Lamp", "type": "Target" }, "method": "Hit", "arg": 7 },
                    { "target": { "ref": "Door/Lock" }, "method": "SetActive", "arg": false } ],
      "m_Costs": [ { "item": "key", "count": 2 }, { "item": "coin" } ],
      "m_Main": { "item": "lamp", "count": 3 },
      "m_Mood": "Angry",
      "m_Offset": [3, -4],
      "m_Tint": [1, 0.5, 0.25] } ],
  "children": [
    { "name": "Door", "rect": { "pos": [120, -340], "size": [180, 320] },
      "children": [ { "name": "Lock", "components": [ { "type": "Target", "m_Name": "lock" } ] } ] },
    { "name": "Lamp", "components": [ { "type": "Target", "m_Name": "lamp" } ] },
    { "name": "Hidden", "active": false, "components": [ { "type": "Target" } ] } ]
})";

class TemplateTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so objects made in one test do not reach
  // the next.
  testing_support::WorldFixture fx;
};

TEST_F(TemplateTest, TwoCopiesAreIndependentAndTheirReferencesPointInsideEach) {
  auto t = engine::Template::Parse("Panel", kPanel);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->faults().empty());
  GameObject* a = t->Instantiate();
  GameObject* b = t->Instantiate();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "Panel(Clone)");

  // The expected objects are looked up from the copy under test, so a reference that led into the
  // other copy would fail here.
  for (GameObject* copy : {a, b}) {
    auto* h = copy->GetComponent<Holder>();
    ASSERT_TRUE(h);
    Target* lamp = copy->FindPath("Lamp")->GetComponent<Target>();
    EXPECT_EQ(h->m_Target.Get(), lamp);
    EXPECT_EQ(h->m_Obj.Get(), copy->FindPath("Door/Lock"));
    ASSERT_EQ(h->m_Rects.size(), 2u);
    EXPECT_EQ(h->m_Rects[0]->gameObject(), copy->FindPath("Door"));
    EXPECT_EQ(h->m_Rects[1]->gameObject(), copy);
    // Records, enums, vectors and colours.
    ASSERT_EQ(h->m_Costs.size(), 2u);
    EXPECT_EQ(h->m_Costs[0].item, "key");
    EXPECT_EQ(h->m_Costs[0].count, 2);
    // The coin entry has no count, so the default of Cost remains.
    EXPECT_EQ(h->m_Costs[1].count, 1);
    EXPECT_EQ(h->m_Main.count, 3);
    EXPECT_EQ(h->m_Mood, tpltest::Mood::Angry);
    EXPECT_EQ(h->m_Offset, engine::Vector2(3, -4));
    // The template gives three numbers for the tint; alpha then comes out as 1.
    EXPECT_EQ(h->m_Tint, engine::Color(1, 0.5f, 0.25f, 1));
    // Awake ran once, after the references were set.
    EXPECT_EQ(h->awakeCount, 1);
    EXPECT_TRUE(h->targetSeenInAwake);
  }

  // The persistent calls of one copy reach only that copy.
  a->GetComponent<Holder>()->m_OnFire.Invoke();
  // The two calls in m_OnFire have different targets and argument kinds: Hit gets 7 on the lamp,
  // and SetActive gets false on the lock. The same objects in the second copy must stay as they
  // were.
  EXPECT_EQ(a->FindPath("Lamp")->GetComponent<Target>()->hits, 1);
  EXPECT_EQ(a->FindPath("Lamp")->GetComponent<Target>()->lastArg, 7);
  EXPECT_FALSE(a->FindPath("Door/Lock")->activeSelf());
  EXPECT_EQ(b->FindPath("Lamp")->GetComponent<Target>()->hits, 0);
  EXPECT_TRUE(b->FindPath("Door/Lock")->activeSelf());

  // Destroying one copy leaves the other whole.
  fx.world().DestroyImmediate(a);
  EXPECT_TRUE(b->GetComponent<Holder>()->m_Target);
}

TEST_F(TemplateTest, InactiveObjectsAwakeOnFirstActivation) {
  auto t = engine::Template::Parse("Panel", kPanel);
  GameObject* copy = t->Instantiate();
  GameObject* hidden = copy->FindPath("Hidden");
  ASSERT_TRUE(hidden);
  // FindPath reaches an inactive object too, and its component exists already; just its Awake is
  // held back until SetActive(true), which takes the count from 0 to 1.
  EXPECT_EQ(hidden->GetComponent<Target>()->awakeCount, 0);
  hidden->SetActive(true);
  EXPECT_EQ(hidden->GetComponent<Target>()->awakeCount, 1);
}

TEST_F(TemplateTest, ParentKeepsLocalOrWorldValues) {
  auto t = engine::Template::Parse("Door", R"({"name": "Door", "rect": {"pos": [10, 20], "size": [50, 60]}})");
  GameObject* holder = fx.world().CreateGameObject("Holder");
  auto* ht = engine::RectTransform::Of(holder);
  ht->SetSizeDelta({400, 400});
  ht->SetAnchoredPosition({100, 0});
  // A shift of 100 together with a scale of 2 makes the two ways of attaching give different
  // numbers below.
  ht->SetLocalScale({2, 2, 1});

  GameObject* local = t->Instantiate(ht, false);
  auto* lr = engine::RectTransform::Of(local);
  EXPECT_EQ(local->parent(), holder);
  EXPECT_EQ(lr->anchoredPosition(), engine::Vector2(10, 20));
  // With false the template's pos is read in the parent's space: 10 is doubled by the parent's
  // scale and added to 100, giving 120.
  EXPECT_FLOAT_EQ(lr->position().x, 100 + 2 * 10);

  GameObject* world = t->Instantiate(ht, true);
  auto* wr = engine::RectTransform::Of(world);
  // With true the object keeps the world place it had without a parent, 10 and 20. Its local scale
  // becomes 0.5 to cancel the parent's 2, since 2 * 0.5 is 1.
  EXPECT_NEAR(wr->position().x, 10, 1e-4);
  EXPECT_NEAR(wr->position().y, 20, 1e-4);
  EXPECT_NEAR(wr->localScale().x, 0.5f, 1e-6);
}

TEST_F(TemplateTest, LiveCopyRemapsInnerReferencesAndKeepsOuterOnes) {
  GameObject* outside = fx.world().CreateGameObject("Outside");
  auto* outerTarget = outside->AddComponent<Target>();

  GameObject* root = fx.world().CreateGameObject("Root");
  GameObject* child = fx.world().CreateGameObject("Child", root);
  auto* inner = child->AddComponent<Target>();
  auto* h = root->AddComponent<Holder>();
  // One reference points inside the tree about to be copied and the other outside it; the copy has
  // to treat them differently.
  h->m_Target = inner;
  h->m_Obj = outside;
  engine::PersistentCall call;
  ASSERT_TRUE(engine::PersistentCall::Make(inner, "Hit", call, 5));
  h->m_OnFire.AddPersistentCall(call);
  int runtime = 0;
  h->m_OnFire.AddListener([&] { ++runtime; });
  (void)outerTarget;

  // Given a component, Instantiate copies its whole object with the children and returns the
  // matching component of the copy.
  Holder* ch = engine::Instantiate(h);
  ASSERT_TRUE(ch);
  GameObject* copy = ch->gameObject();
  EXPECT_NE(copy, root);
  EXPECT_EQ(ch->m_Target.Get(), copy->FindPath("Child")->GetComponent<Target>());
  EXPECT_EQ(ch->m_Obj.Get(), outside);
  EXPECT_EQ(ch->awakeCount, 1);
  ch->m_OnFire.Invoke();
  // The target inside the persistent call is remapped as well: the copy's child is hit with 5, and
  // the original inner stays at 0.
  EXPECT_EQ(ch->m_Target->hits, 1);
  EXPECT_EQ(ch->m_Target->lastArg, 5);
  EXPECT_EQ(inner->hits, 0);
  EXPECT_EQ(runtime, 0);  // listeners added at run time stay with the original
}

TEST_F(TemplateTest, RuntimeListenersAreDroppedWithTheirOwner) {
  engine::Event<int> e;
  GameObject* owner = fx.world().CreateGameObject("Owner");
  int calls = 0;
  // The listener is tied to the owner by the reference passed first. The call with 2 counts, the
  // one with 3 comes after the owner is destroyed, so the sum stays 2.
  e.AddListener(engine::Ref<engine::Object>(owner), [&](int v) { calls += v; });
  e.Invoke(2);
  fx.world().DestroyImmediate(owner);
  e.Invoke(3);
  EXPECT_EQ(calls, 2);
}

struct FaultCase {
  const char* what;
  const char* json;
  const char* fragment;  // the place and the fault
};
// GoogleTest prints a parameter through this operator, so a failure shows the short label and not
// raw bytes.
std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.what; }

class TemplateFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  testing_support::WorldFixture fx;
};

TEST_P(TemplateFaultTest, IsReportedWithItsPlaceAndTheRestLoads) {
  const FaultCase& c = GetParam();
  // The capture is opened before Parse, so warnings from both parsing and instantiating are seen.
  LogCapture log;
  auto t = engine::Template::Parse("Broken", c.json);
  ASSERT_TRUE(t);
  GameObject* copy = t->Instantiate();
  ASSERT_TRUE(copy);
  bool found = false;
  // The template's name and the fragment must stand in the same line; two separate warnings that
  // hold one each do not count.
  for (const auto& line : log.Texts(LogLevel::Warning))
    if (line.find("Template Broken") != std::string::npos && line.find(c.fragment) != std::string::npos) found = true;
  EXPECT_TRUE(found) << c.what << ": no warning with \"" << c.fragment << "\"";
  // The good parts are there.
  GameObject* good = copy->FindPath("Good");
  ASSERT_TRUE(good) << c.what;
  auto* target = good->GetComponent<Target>();
  ASSERT_TRUE(target) << c.what;
  EXPECT_EQ(target->m_Name, "fine") << c.what;
}

// A macro and not a constant, because adjacent string literals are joined at compile time; the
// pieces around it supply the comma before and the closing brackets after.
#define GOOD R"({ "name": "Good", "components": [ { "type": "Target", "m_Name": "fine" } ] })"

// The fragment pins down how a place is written: an object's name or (root), then either the
// component's index or its class and field. A fault in a list of calls carries the entry's index,
// while one in a list of records names just the field.
INSTANTIATE_TEST_SUITE_P(
    Faults, TemplateFaultTest,
    ::testing::Values(
        FaultCase{"unknown type",
                  R"({"name": "R", "children": [ { "name": "A", "components": [ { "type": "Nope" } ] }, )" GOOD "]}",
                  "A > components[0]: unknown type \"Nope\""},
        FaultCase{
            "unknown field",
            R"({"name": "R", "children": [ { "name": "A", "components": [ { "type": "Target", "m_Nmae": 1 } ] }, )" GOOD
            "]}",
            "A > components[0] Target: unknown field \"m_Nmae\""},
        FaultCase{
            "unknown path",
            R"({"name": "R", "components": [ { "type": "Holder", "m_Target": { "ref": "Lamp2" } } ], "children": [ )" GOOD
            "]}",
            "(root) > Holder.m_Target: unknown path \"Lamp2\""},
        FaultCase{
            "unknown method",
            R"({"name": "R", "components": [ { "type": "Holder", "m_OnFire": [ { "target": { "ref": "Good", "type": "Target" }, "method": "Miss" } ] } ], "children": [ )" GOOD
            "]}",
            "(root) > Holder.m_OnFire[0]: unknown method \"Miss\""},
        FaultCase{
            "unknown record field",
            R"({"name": "R", "components": [ { "type": "Holder", "m_Costs": [ { "item": "a" }, { "itm": "b" } ] } ], "children": [ )" GOOD
            "]}",
            "(root) > Holder.m_Costs: unknown record field \"itm\""},
        FaultCase{"unknown enum value",
                  R"({"name": "R", "components": [ { "type": "Holder", "m_Mood": "Sleepy" } ], "children": [ )" GOOD
                  "]}",
                  "(root) > Holder.m_Mood: unknown enum value \"Sleepy\""},
        FaultCase{
            "wrong component on path",
            R"({"name": "R", "components": [ { "type": "Holder", "m_Target": { "ref": "" } } ], "children": [ )" GOOD
            "]}",
            "(root) > Holder.m_Target: no Target on \"\""},
        FaultCase{"unknown node key", R"({"name": "R", "children": [ { "name": "A", "colour": 1 }, )" GOOD "]}",
                  "A: unknown key \"colour\""}),
    testing_support::NamedCases{});

TEST_F(TemplateTest, TextThatIsNotJsonGivesNoTemplate) {
  LogCapture log;
  // Text that cannot be parsed yields an empty result, unlike the faults above, which still leave
  // a usable template.
  EXPECT_FALSE(engine::Template::Parse("Bad", "{ not json"));
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Template, "Template", "Bad"));
}

}  // namespace
