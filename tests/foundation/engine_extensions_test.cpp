// Small operations on objects, graphics, texts and lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/ui/graphic.h"
#include "foundation/engine_extensions.h"
#include "tests/support/temp_world.h"

namespace {

using EE = EngineExtensions;

// Fractions are cut off, so 12.5 gives 12. Text that isn't a number falls back to the caller's
// default, and so does one that doesn't fit: 99999999999 is beyond an int and gives 1.
TEST(EngineExtensionsTextTest, ToIntAndFriends) {
  struct Case {
    const char* text;
    int def;
    int want;
  } cases[] = {{"12.5", 0, 12}, {"1.2.3", 7, 7}, {"", 7, 7}, {"-4", 0, -4}, {"x1", 3, 3}, {"99999999999", 1, 1}};
  for (auto& c : cases) EXPECT_EQ(EE::ToInt(c.text, c.def), c.want) << c.text;
  EXPECT_EQ(EE::ToLong("9000000000", 0), 9000000000LL);
  EXPECT_FLOAT_EQ(EE::ToFloat("2.5", 0), 2.5f);
  EXPECT_FLOAT_EQ(EE::ToFloat("2,5", 9), 9.0f);
  EXPECT_EQ(EE::GetLastSuffix("a.b.c", "."), "c");
  // Without the separator the suffix is empty, not the whole text.
  EXPECT_EQ(EE::GetLastSuffix("abc", "."), "");
  EXPECT_EQ(EE::Split_Regex("a1b22c", "[0-9]+"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(EngineExtensionsRandomTest, RandomValueStaysWithinBothEndsAndShuffleIsUniform) {
  std::map<int64_t, int> seen;
  // Both ends belong to the range, so 3 to 5 has three values; in 3000 draws the chance of missing
  // one is negligible.
  for (int i = 0; i < 3000; ++i) ++seen[EE::ToRandomValue(std::vector<int64_t>{3, 5})];
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.begin()->first, 3);
  EXPECT_EQ(seen.rbegin()->first, 5) << "never past the maximum";
  EXPECT_EQ(EE::ToRandomValue(std::vector<std::string>{"7", "7"}), 7);
  // A list without a second bound gives 0, not its only element.
  EXPECT_EQ(EE::ToRandomValue(std::vector<int64_t>{1}), 0);

  // Every one of the 6 orders of 3 items comes up about equally often.
  std::map<std::vector<int>, int> orders;
  for (int i = 0; i < 6000; ++i) {
    std::vector<int> v{1, 2, 3};
    EE::RandomSortList(v);
    ++orders[v];
  }
  ASSERT_EQ(orders.size(), 6u);
  // 6000 shuffles over 6 orders give 1000 each, with a standard deviation of about 29, so a margin
  // of 200 practically never fails by chance yet exposes a biased shuffle.
  for (auto& [order, n] : orders) EXPECT_NEAR(n, 1000, 200);
}

class EngineExtensionsTreeTest : public ::testing::Test, public testing_support::WorldFixture {};

// Two objects share the name A: one under B at depth two and one directly under the root.
// Breadth-first search must return the shallow one, while depth-first enters B before its sibling
// and finds the deep one.
TEST_F(EngineExtensionsTreeTest, BreadthFirstFindsTheShallowMatchAndTheRootItself) {
  auto* root = engine::GameObject::Create("Root");
  auto* b = engine::GameObject::Create("B", root);
  engine::GameObject::Create("A", b);  // deeper, earlier in depth-first order
  auto* shallowA = engine::GameObject::Create("A", root);
  shallowA->SetActive(false);  // inactive objects are visited too
  EXPECT_EQ(EE::FindChild_ByName(root, "A"), shallowA);
  EXPECT_EQ(EE::FindChild_ByName(root, "Root"), root);
  EXPECT_EQ(EE::FindChild_DFS(root->transform(), "A")->gameObject()->parent(), b);
  EXPECT_EQ(EE::FindChild_ByName(root, "none"), nullptr);
}

TEST_F(EngineExtensionsTreeTest, VisibilityAlphaAndChildRemoval) {
  auto* parent = engine::GameObject::Create("P");
  auto* go = engine::GameObject::Create("G", parent);
  auto* g = go->AddComponent<engine::Image>();
  parent->SetActive(false);
  EE::SetActive(g, true);
  // activeSelf is the object's own flag, so it becomes true although the parent is inactive.
  EXPECT_TRUE(go->activeSelf());
  // Alpha is given as a whole number and clamped at both ends, so 300 ends at 1 and -5 at 0.
  EE::SetAlpha(g, 300);
  EXPECT_FLOAT_EQ(g->color.a, 1.0f);
  EE::SetAlpha(g, -5);
  EXPECT_FLOAT_EQ(g->color.a, 0.0f);

  auto* keep = engine::GameObject::Create("Keep", parent);
  engine::GameObject::Create("Other", parent);
  EE::RemoveAllChild(parent->transform(), keep, true);
  // The count is read without stepping a frame, so the other children must already be gone when
  // the call returns.
  ASSERT_EQ(parent->childCount(), 1u);
  EXPECT_EQ(parent->GetChild(0), keep);
}

}  // namespace
