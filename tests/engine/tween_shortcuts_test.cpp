/*
 * Runs the shortcut calls that tween a component or material property directly, and reads the
 * property back after stepping the world. Objects come from the fixture's world, and eases are
 * mostly set to linear so that the values follow from the elapsed time. The shortcuts also make
 * the component or material the tween's target, which the tests use to complete, kill or outlive
 * tweens.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/media/audio.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/ui.h"
#include "tests/support/temp_world.h"

using namespace engine;

namespace {

class TweenShortcutTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  GameObject* Make(const char* name) { return world().CreateGameObject(name); }
};

TEST_F(TweenShortcutTest, RectAndTransformShortcutsMoveScaleAndTurn) {
  GameObject* go = Make("Panel");
  RectTransform* rt = RectTransform::Of(go);
  DOAnchorPos(rt, {100, -40}, 1).SetEase(Ease::Linear);
  DOSizeDelta(rt, {200, 100}, 1).SetEase(Ease::Linear);
  DOScale(rt, 2.0f, 1).SetEase(Ease::Linear);
  // Half of the 1 s has passed: (100, -40) gives (50, -20), and the scale, starting at 1, stands
  // at 1.5.
  world().Step(2, 0.25);
  EXPECT_NEAR(rt->anchoredPosition().x, 50, 1e-4);
  EXPECT_NEAR(rt->anchoredPosition().y, -20, 1e-4);
  EXPECT_NEAR(rt->localScale().x, 1.5f, 1e-4);
  world().Step(2, 0.25);
  EXPECT_NEAR(rt->sizeDelta().x, 200, 1e-4);
  DOLocalRotate(rt, {0, 0, -90}, 0.5f).SetEase(Ease::Linear);
  DOLocalMoveY(rt, 200, 0.5f).SetEase(Ease::Linear);
  world().Step(2, 0.25);
  // The angle is read back as a positive one, so -90 appears as 270.
  EXPECT_NEAR(rt->localEulerAngles().z, 270, 1e-2);
  EXPECT_NEAR(rt->localPosition().y, 200, 1e-3);
}

TEST_F(TweenShortcutTest, FadesKeepTheOtherChannelsAndCompleteByTarget) {
  GameObject* go = Make("Fade");
  auto* image = go->AddComponent<Image>();
  image->color = Color(0, 0, 0, 0);
  auto* group = go->AddComponent<CanvasGroup>();
  group->alpha = 0;
  int done = 0;
  // The callback replaces the whole colour, which is how the red set further down is back at 0
  // once the fade completes.
  DOFade(image, 1, 1).SetEase(Ease::Linear).OnComplete([&] {
    image->color = Color(0, 0, 0, 1);
    ++done;
  });
  DOFade(group, 1, 1).SetEase(Ease::Linear);
  world().Step(2, 0.25);
  image->color.r = 0.5f;  // a change of another channel while fading stays
  world().Step(1, 0.25);
  EXPECT_FLOAT_EQ(image->color.r, 0.5f);
  EXPECT_FLOAT_EQ(image->color.a, 0.75f);
  EXPECT_FLOAT_EQ(group->alpha, 0.75f);
  // Only the image's fade is counted, because the group's fade has the group as its target.
  EXPECT_EQ(Tweens::Complete(image, true), 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(image->color, Color(0, 0, 0, 1));
  // Started just before its object is destroyed, so this tween and the group's fade are both still
  // active at that moment.
  DOFillAmount(image, 0.2f, 0.5f);
  world().DestroyImmediate(go);
  world().Step(4, 0.25);  // the tweens die with their targets; nothing touches freed memory
  EXPECT_EQ(Tweens::TotalActive(), 0);
}

TEST_F(TweenShortcutTest, TextTypewriterMaterialAndVolume) {
  GameObject* go = Make("Line");
  auto* text = go->AddComponent<Text>();
  text->text = "";
  Tween typing = DOText(text, "<b>abcd</b>", 1).SetEase(Ease::Linear);
  world().Step(1, 0.25);
  EXPECT_EQ(text->text, "<b>a");
  typing.Complete();
  EXPECT_EQ(text->text, "<b>abcd</b>");

  auto mat = Material::Create("haze", "FX/Haze");
  mat->SetFloat("_DistortionScrollX", 0);
  DOFloat(mat, 1, "_DistortionScrollX", 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  // 1.25 s of an endless 1 s loop is a quarter into the second pass, hence 0.25.
  world().Step(5, 0.25);
  EXPECT_NEAR(mat->GetFloat("_DistortionScrollX"), 0.25f, 1e-5);
  EXPECT_EQ(Tweens::Kill(TweenTarget::Of(mat)), 1);  // killed where it stands
  world().Step(1, 0.25);
  EXPECT_NEAR(mat->GetFloat("_DistortionScrollX"), 0.25f, 1e-5);

  auto* source = go->AddComponent<AudioSource>();
  DOFade(source, 0, 0.6f).SetEase(Ease::Linear);
  // Three steps of 0.2 s cover the 0.6 s only up to rounding, so the volume is compared with a
  // tolerance.
  world().Step(3, 0.2);
  EXPECT_NEAR(source->volume(), 0, 1e-5);
}

}  // namespace
