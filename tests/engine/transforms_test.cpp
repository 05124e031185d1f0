// Every object's transform: made with the object, one component for its whole life.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/transform.h"
#include "engine/engine.h"
#include "tests/support/temp_world.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;

// World access comes from WorldFixture as a second base, so the test bodies call world() directly;
// gtest builds a new fixture object for each TEST_F.
class TransformsTest : public ::testing::Test, public testing_support::WorldFixture {};

TEST_F(TransformsTest, EveryObjectIsMadeWithAPlainTransform) {
  auto* go = GameObject::Create("A");
  Transform* t = go->GetComponent<Transform>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t, go->transform());
  // The transform counts as a component: a new object's list holds just it, at the front.
  EXPECT_EQ(go->components().size(), 1u);
  EXPECT_EQ(go->components().front(), t);
  EXPECT_FALSE(t->isRect());
  EXPECT_EQ(go->GetComponent<RectTransform>(), nullptr) << "a plain transform is no rectangle";
  EXPECT_TRUE(go->GetComponents<RectTransform>().empty());
  EXPECT_EQ(t->TypeName(), "Transform");
  // The same lookup made with a runtime type record instead of a template argument; both have to
  // say that a plain transform is no rectangle.
  EXPECT_EQ(go->GetComponent(*engine::TypeRegistry::Instance().Of<RectTransform>()), nullptr);
}

TEST_F(TransformsTest, TurningIntoARectangleKeepsTheComponentAndItsValues) {
  auto* parent = GameObject::Create("Parent");
  auto* go = GameObject::Create("A", parent);
  // The raw pointer and the Ref are taken before the conversion, since what matters is that
  // references handed out earlier still lead to the component afterwards.
  Transform* held = go->transform();
  engine::Ref<Transform> ref(held);
  // The z of 5 has no place in the two-dimensional anchored position. After the conversion that
  // reads (3, 4), while the local position must still give (3, 4, 5).
  held->SetLocalPosition({3, 4, 5});
  held->SetLocalScale({2, 2, 1});
  RectTransform* r = RectTransform::Of(go);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<Transform*>(r), held) << "the same component, so no pointer dangles";
  EXPECT_TRUE(ref == r);
  EXPECT_EQ(ref.Get(), held);
  EXPECT_TRUE(held->isRect());
  EXPECT_EQ(go->components().size(), 1u);
  EXPECT_EQ(go->GetComponent<RectTransform>(), r);
  EXPECT_EQ(r->TypeName(), "RectTransform");
  EXPECT_EQ(r->anchoredPosition(), (engine::Vector2{3, 4}));
  EXPECT_EQ(r->localPosition(), (engine::Vector3{3, 4, 5}));
  EXPECT_EQ(r->localScale(), (engine::Vector3{2, 2, 1}));
  EXPECT_EQ(RectTransform::Of(go), r) << "a rectangle stays as it is";
}

TEST_F(TransformsTest, ATransformCannotBeDestroyedApartFromItsObject) {
  auto* go = GameObject::Create("A");
  // The capture has to exist before the two destroy calls, or the fault they log would be missed.
  engine::LogCapture log;
  engine::DestroyImmediate(go->transform());
  // Both ways of destroying are tried, and the Step after them gives the deferred one a frame in
  // which it could take effect.
  engine::Destroy(go->transform());
  world().Step();
  EXPECT_NE(go->transform(), nullptr);
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Program, "World", "The transform of A cannot be destroyed"));
  engine::Ref<Transform> ref(go->transform());
  engine::DestroyImmediate(go);
  EXPECT_FALSE(ref) << "it goes with its object";
}

// A world matrix or rectangle worked out once is reused until something moves. Each row moves
// the tree in one way; the leaf's corners read at once must be those read after every saved
// answer is thrown away (a change that forgot to say so leaves the old corners).
TEST_F(TransformsTest, EveryWayOfMovingAnObjectMovesWhatHangsBelowIt) {
  // A row receives the two ancestors of the leaf and a separate object, never the leaf itself: the
  // change has to reach the leaf from above.
  struct Row {
    const char* what;
    std::function<void(RectTransform* top, RectTransform* mid, GameObject* other)> move;
  };
  const Row rows[] = {
      {"local position",
       [](auto* top, auto*, auto*) {
         top->SetLocalPosition({7, 3, 0});
       }},
      {"local rotation",
       [](auto* top, auto*, auto*) {
         top->SetLocalEulerAngles({0, 0, 30});
       }},
      {"local scale",
       [](auto* top, auto*, auto*) {
         top->SetLocalScale({2, 0.5f, 1});
       }},
      {"world position",
       [](auto*, auto* mid, auto*) {
         // These two rows set a world value on the middle object, which has a parent, so the
         // setter has to work back to a local value through the top one.
         mid->SetPosition({40, -20, 0});
       }},
      {"world rotation",
       [](auto*, auto* mid, auto*) {
         mid->SetRotation(engine::Quaternion::Euler({0, 0, -45}));
       }},
      {"anchor min",
       [](auto* top, auto*, auto*) {
         top->SetAnchorMin({0.2f, 0.1f});
       }},
      {"anchor max",
       [](auto* top, auto*, auto*) {
         top->SetAnchorMax({0.9f, 0.7f});
       }},
      {"pivot",
       [](auto* top, auto*, auto*) {
         top->SetPivot({0, 1});
       }},
      {"anchored position",
       [](auto* top, auto*, auto*) {
         top->SetAnchoredPosition({12, 9});
       }},
      {"anchored position 3D",
       [](auto* top, auto*, auto*) {
         top->SetAnchoredPosition3D({-5, 6, 2});
       }},
      {"size",
       [](auto* top, auto*, auto*) {
         // The leaf feels this through the anchors: the middle object goes from 380 x 180 to 280 x
         // 20, and the share of it that the leaf's anchors span halves with it, from 190 x 90 to
         // 140 x 10.
         top->SetSizeDelta({300, 40});
       }},
      {"offset min",
       [](auto* top, auto*, auto*) {
         top->SetOffsetMin({-90, -10});
       }},
      {"offset max",
       [](auto* top, auto*, auto*) {
         top->SetOffsetMax({90, 70});
       }},
      {"size from an edge",
       [](auto* top, auto*, auto*) { top->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 10, 120); }},
      {"size with the anchors",
       [](auto* top, auto*, auto*) { top->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 55); }},
      {"copied values", [](auto* top, auto*, auto* other) { top->CopyLocalFrom(*other->transform()); }},
      {"new parent, world kept", [](auto*, auto* mid, auto* other) { mid->SetParent(other->transform()); }},
      {"new parent, local kept", [](auto*, auto* mid, auto* other) { mid->SetParent(other->transform(), false); }},
      {"to the roots", [](auto*, auto* mid, auto*) { mid->SetParent(nullptr, false); }},
  };
  // Each row builds its own tree, so no row starts from what an earlier one moved. Earlier trees
  // stay in the world under the same names, which does no harm because the test works through
  // pointers.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto* root = RectTransform::Of(GameObject::Create("Root"));
    root->SetSizeDelta({800, 600});
    auto* top = RectTransform::Of(GameObject::Create("Top", root->gameObject()));
    top->SetSizeDelta({400, 200});
    auto* mid = RectTransform::Of(GameObject::Create("Mid", top->gameObject()));
    // Anchors at opposite corners make the middle object stretch with its parent, and the negative
    // size takes 20 off: 380 x 180 inside a top of 400 x 200.
    mid->SetAnchorMin({0, 0});
    mid->SetAnchorMax({1, 1});
    mid->SetSizeDelta({-20, -20});
    auto* leaf = RectTransform::Of(GameObject::Create("Leaf", mid->gameObject()));
    // Anchored to a quarter of its parent and turned by 10 degrees, the leaf shows changes of
    // size, place and rotation above it in its corners.
    leaf->SetAnchorMin({0.5f, 0});
    leaf->SetAnchorMax({1, 0.5f});
    leaf->SetLocalEulerAngles({0, 0, 10});
    // A root of its own with a different place, size and scale, so that copying from it or moving
    // under it has a visible effect.
    auto* other = RectTransform::Of(GameObject::Create("Other"));
    other->SetLocalPosition({100, 50, 0});
    other->SetSizeDelta({80, 60});
    other->SetLocalScale({1.5f, 1.5f, 1});

    engine::Vector3 before[4], after[4], fresh[4];
    // This read does more than record the old place: it fills the saved answers. Without it
    // nothing stale could be left behind by the move, and the test would prove little.
    leaf->GetWorldCorners(before);
    row.move(top, mid, other->gameObject());
    leaf->GetWorldCorners(after);
    // The rectangle is read before Moved() as well, because it too may come from a saved answer.
    const engine::Rect afterRect = leaf->rect();
    Transform::Moved();
    leaf->GetWorldCorners(fresh);
    const engine::Rect freshRect = leaf->rect();
    // Exact equality is right here: both readings come from the same local values through the same
    // arithmetic, so a difference means a stale answer.
    EXPECT_EQ(afterRect.width, freshRect.width);
    EXPECT_EQ(afterRect.height, freshRect.height);
    // Guards the rows themselves. If a move did nothing, the two later readings would agree
    // without testing anything; one corner differing in x or y is enough.
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(after[i].x, fresh[i].x) << i;
      EXPECT_EQ(after[i].y, fresh[i].y) << i;
      EXPECT_EQ(after[i].z, fresh[i].z) << i;
      moved = moved || before[i].x != fresh[i].x || before[i].y != fresh[i].y;
    }
    EXPECT_TRUE(moved) << "the row does move the leaf";
  }
}

}  // namespace
