// Lists of flags in templates: read from the template and kept by a copy of a live object
// (a std::vector<bool> hands out proxies, so it is copied whole).
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "tests/support/temp_world.h"

namespace flagstest {

class Switches : public engine::Behaviour {
 public:
  std::vector<bool> m_On;
};

}  // namespace flagstest

QUORVAN_COMPONENT(flagstest::Switches, engine::Behaviour, FIELD(m_On));

namespace {

TEST(TemplateFlags, AListOfFlagsIsReadAndCopiedWithALiveObject) {
  testing_support::WorldFixture fx;
  auto t = engine::Template::Parse("Board", R"({"name": "Board", "components": [
      {"type": "Switches", "m_On": [true, false, true, 1]}]})");
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->faults().empty());
  engine::GameObject* a = t->Instantiate();
  ASSERT_TRUE(a);
  const std::vector<bool> want{true, false, true, true};
  EXPECT_EQ(a->GetComponent<flagstest::Switches>()->m_On, want);
  engine::GameObject* b = engine::Instantiate(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetComponent<flagstest::Switches>()->m_On, want);
}

}  // namespace
