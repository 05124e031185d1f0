// Every object's transform: made with the object, one component for its whole life.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/engine.h"
#include "tests/support/temp_world.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;

class TransformsTest : public ::testing::Test, public testing_support::WorldFixture {};

TEST_F(TransformsTest, EveryObjectIsMadeWithAPlainTransform) {
  auto* go = GameObject::Create("A");
  Transform* t = go->GetComponent<Transform>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t, go->transform());
  EXPECT_EQ(go->components().size(), 1u);
  EXPECT_EQ(go->components().front(), t);
  EXPECT_FALSE(t->isRect());
  EXPECT_EQ(go->GetComponent<RectTransform>(), nullptr) << "a plain transform is no rectangle";
  EXPECT_TRUE(go->GetComponents<RectTransform>().empty());
  EXPECT_EQ(t->TypeName(), "Transform");
  EXPECT_EQ(go->GetComponent(*engine::TypeRegistry::Instance().Of<RectTransform>()), nullptr);
}

TEST_F(TransformsTest, TurningIntoARectangleKeepsTheComponentAndItsValues) {
  auto* parent = GameObject::Create("Parent");
  auto* go = GameObject::Create("A", parent);
  Transform* held = go->transform();
  engine::Ref<Transform> ref(held);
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
  engine::LogCapture log;
  engine::DestroyImmediate(go->transform());
  engine::Destroy(go->transform());
  world().Step();
  EXPECT_NE(go->transform(), nullptr);
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Program, "World", "The transform of A cannot be destroyed"));
  engine::Ref<Transform> ref(go->transform());
  engine::DestroyImmediate(go);
  EXPECT_FALSE(ref) << "it goes with its object";
}

}  // namespace
