// A field held as a lower base but named by its class (engine::NamedRef) reads every reference
// exactly as a field typed by that class does: the same component or none, the same reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_world.h"

namespace namedref {

// RefBrightLamp is there to be accepted where a RefLamp is asked for, and RefSwitch to be a
// behaviour that is no lamp.
class RefLamp : public engine::Behaviour {};
class RefBrightLamp : public RefLamp {};
class RefSwitch : public engine::Behaviour {};

class DirectHolder : public engine::Behaviour {
 public:
  engine::Ref<RefLamp> m_Lamp;
  std::vector<engine::Ref<RefLamp>> m_Lamps;
};

// Has the same field names as DirectHolder, so one JSON text suits both and the field type is the
// only difference under test.
class NamedHolder : public engine::Behaviour {
 public:
  // The pointer type is just Behaviour; the lamp class is known by the string, which is the name
  // JSON uses, without the namespace.
  engine::NamedRef<engine::Behaviour, "RefLamp"> m_Lamp;
  std::vector<engine::NamedRef<engine::Behaviour, "RefLamp">> m_Lamps;
};

}  // namespace namedref

QUORVAN_COMPONENT(namedref::RefLamp, engine::Behaviour);
QUORVAN_COMPONENT(namedref::RefBrightLamp, namedref::RefLamp);
QUORVAN_COMPONENT(namedref::RefSwitch, engine::Behaviour);
QUORVAN_COMPONENT(namedref::DirectHolder, engine::Behaviour, FIELD(m_Lamp), FIELD(m_Lamps));
QUORVAN_COMPONENT(namedref::NamedHolder, engine::Behaviour, FIELD(m_Lamp), FIELD(m_Lamps));

namespace {

using engine::GameObject;

// The reference is raw JSON pasted into the template text, so a case can also be null or a bare
// number.
struct RefCase {
  const char* what;
  const char* reference;
};

std::ostream& operator<<(std::ostream& os, const RefCase& c) { return os << c.what; }

// The switch stands before the lamp on "Both", so an untyped reference that took any behaviour
// would land on the switch.
std::string TemplateText(const char* holder, const char* reference) {
  // The same reference goes in twice, as the single field and as the one entry of the list, so
  // both ways of reading are tested.
  return std::string(R"({"name": "R", "components": [ { "type": ")") + holder + R"(", "m_Lamp": )" + reference +
         R"(, "m_Lamps": [ )" + reference + R"( ] } ], "children": [
    { "name": "Lamp", "components": [ { "type": "RefLamp" } ] },
    { "name": "Bright", "components": [ { "type": "RefBrightLamp" } ] },
    { "name": "Both", "components": [ { "type": "RefSwitch" }, { "type": "RefLamp" } ] },
    { "name": "Switch", "components": [ { "type": "RefSwitch" } ] } ]})";
}

// The faults without the holder's class, which is all that tells the two apart.
std::vector<std::string> Reports(const engine::Template& t, const std::string& holder) {
  std::vector<std::string> out;
  // Each line is taken by value, so the replacement below leaves the template's own faults alone.
  for (std::string line : t.faults()) {
    // Replaces every occurrence; the loop ends because the H put in does not contain the holder's
    // name.
    for (auto at = line.find(holder); at != std::string::npos; at = line.find(holder))
      line.replace(at, holder.size(), "H");
    out.push_back(line);
  }
  return out;
}

class NamedRefTest : public ::testing::TestWithParam<RefCase> {
 protected:
  testing_support::WorldFixture fx;
};

// Parses the same text for both holders and takes the directly typed field as the standard, so no
// case has to state its expected result.
TEST_P(NamedRefTest, ResolvesAndReportsAsTheClassItNames) {
  const RefCase& c = GetParam();
  auto direct = engine::Template::Parse("Direct", TemplateText("DirectHolder", c.reference));
  auto named = engine::Template::Parse("Named", TemplateText("NamedHolder", c.reference));
  ASSERT_TRUE(direct && named);
  // Comparing whole vectors makes the number and the order of the faults count, not just their
  // wording.
  EXPECT_EQ(Reports(*named, "NamedHolder"), Reports(*direct, "DirectHolder"));
  GameObject* a = direct->Instantiate();
  GameObject* b = named->Instantiate();
  ASSERT_TRUE(a && b);
  auto* d = a->GetComponent<namedref::DirectHolder>();
  auto* n = b->GetComponent<namedref::NamedHolder>();
  ASSERT_TRUE(d && n);
  // The same object of each copy, component for component.
  auto place = [](engine::Component* c, GameObject* root) -> std::string {
    // The two holders live in different copies, so their pointers can't be compared; a text of
    // object name and component index can. The index tells the switch and the lamp on Both apart,
    // which the name alone would not.
    if (!c) return "none";
    const auto& all = c->gameObject()->components();
    const auto at = std::find(all.begin(), all.end(), c) - all.begin();
    return (c->gameObject() == root ? std::string("(root)") : c->gameObject()->name()) + "#" + std::to_string(at);
  };
  EXPECT_EQ(place(n->m_Lamp.Get(), b), place(d->m_Lamp.Get(), a));
  // The sizes must agree first, because the loop indexes both lists by the length of one.
  ASSERT_EQ(n->m_Lamps.size(), d->m_Lamps.size());
  for (size_t i = 0; i < d->m_Lamps.size(); ++i)
    EXPECT_EQ(place(n->m_Lamps[i].Get(), b), place(d->m_Lamps[i].Get(), a));
  // The copy points inside itself.
  if (n->m_Lamp) {
    // The held type is Behaviour, so this cast shows that what was stored really is a RefLamp or a
    // subclass. Cases that resolve to none skip the block.
    EXPECT_NE(n->m_Lamp.As<namedref::RefLamp>(), nullptr);
    auto* again = named->Instantiate();
    // A second copy from the same template must hold a lamp of its own, not the first copy's.
    EXPECT_NE(again->GetComponent<namedref::NamedHolder>()->m_Lamp.Get(), n->m_Lamp.Get());
  }
}

// The cases vary two things, whether a type is written and what stands at the path, and end with
// values that name no object at all.
INSTANTIATE_TEST_SUITE_P(
    References, NamedRefTest,
    ::testing::Values(RefCase{"typed by the class", R"({"ref": "Lamp", "type": "RefLamp"})"},
                      RefCase{"typed by a subclass", R"({"ref": "Bright", "type": "RefBrightLamp"})"},
                      RefCase{"typed by the class on a subclass", R"({"ref": "Bright", "type": "RefLamp"})"},
                      RefCase{"untyped on a lamp", R"({"ref": "Lamp"})"},
                      RefCase{"untyped behind another behaviour", R"({"ref": "Both"})"},
                      RefCase{"typed by another class", R"({"ref": "Both", "type": "RefSwitch"})"},
                      RefCase{"untyped without a lamp", R"({"ref": "Switch"})"},
                      RefCase{"typed by a base", R"({"ref": "Both", "type": "Behaviour"})"},
                      RefCase{"unknown type", R"({"ref": "Lamp", "type": "Nope"})"},
                      RefCase{"unknown path", R"({"ref": "Nowhere"})"}, RefCase{"null", "null"},
                      RefCase{"not a reference", "3"}),
    testing_support::NamedCases{});

}  // namespace
