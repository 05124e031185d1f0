// The chapter text card, the transition template data and the camera cross-fade.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "tests/support/temp_world.h"
#include "ui/transitions.h"
#include "ui/ui_links.h"

namespace {

// Builds a card with two text lines and an animator with the states Start and End. The cases call
// the animation events and AnimEnd by hand instead of waiting for clips to send them, and step the
// world to let the fades run.
class CardTest : public ::testing::Test {
 protected:
  CardTest() {
    UiLinks::Reset();
    // Must be set before Init below, which looks up the lines' texts through it.
    UiLinks::GetText = [](const std::string& id) { return "text:" + id; };
    card = fx.world().CreateGameObject("Card");
    auto controller = engine::AnimatorController::Create("Card");
    controller->AddState("Start", engine::AnimationClip::Create("Start", 3));
    controller->AddState("End", engine::AnimationClip::Create("End", 3));
    auto* animator = card->AddComponent<engine::Animator>();
    animator->controller = controller;
    trans = card->AddComponent<AnimTransition>();
    trans->m_Animator = animator;
    trans->m_StartTransName = "Start";
    trans->m_EndTransName = "End";
    for (float fade : {1.0f, 0.5f}) {
      auto* text = fx.world().CreateGameObject("Line", card)->AddComponent<engine::Text>();
      // A material for each line keeps the fades apart; with a shared one, both would write the
      // same _Alpha.
      text->material = engine::Material::Create("LineMat", "UI/TextAlpha");
      trans->m_Datas.push_back({text, "L" + std::to_string(trans->m_Datas.size()), fade});
    }
    // Runs after the lines are in place, since it collects their materials in the same order. The
    // card is then hidden, so that a case can see playing show it.
    trans->Init();
    card->SetActive(false);
  }
  // The text hook is global and would otherwise stay set for later tests.
  ~CardTest() override { UiLinks::Reset(); }
  float Alpha(size_t i) const { return trans->m_Mats[i]->GetFloat("_Alpha"); }
  // The material records its writes, so this tells for how many frames a fade has run.
  size_t Writes(size_t i) const { return trans->m_Mats[i]->writes().size(); }

  testing_support::WorldFixture fx;
  engine::GameObject* card;
  AnimTransition* trans;
};

TEST_F(CardTest, InitSetsTheLanguageTextsAndCollectsTheMaterials) {
  EXPECT_EQ(trans->m_Datas[0].m_Text->text, "text:L0");
  EXPECT_EQ(trans->m_Datas[1].m_Text->text, "text:L1");
  ASSERT_EQ(trans->m_Mats.size(), 2u);
  EXPECT_EQ(trans->m_Mats[1], trans->m_Datas[1].m_Text->material);
}

TEST_F(CardTest, AOneSecondFadeInAtSixtyFramesEndsJustBelowOne) {
  trans->PlayStartTrans([] {});
  EXPECT_TRUE(card->activeSelf());
  EXPECT_EQ(trans->m_Animator->GetCurrentAnimatorStateInfo(0).name, "Start");
  trans->FadeInAnimEvent(0);
  EXPECT_FLOAT_EQ(Alpha(0), 0);
  // Ten frames more than the fade needs. The last write is about 59/60 = 0.983, and it stays
  // there. Adding up frame times in floating point can leave the sum just under 1 and allow a 61st
  // write.
  fx.world().Step(70);
  EXPECT_LT(Alpha(0), 1.0f);
  EXPECT_GT(Alpha(0), 0.97f);
  EXPECT_GE(Writes(0), 60u) << "elapsed 0 .. 59/60, no final 1";
  EXPECT_LE(Writes(0), 61u);
}

TEST_F(CardTest, TwoLinesFadingAtOnceFollowTheirOwnTimes) {
  trans->PlayStartTrans([] {});
  trans->FadeInAnimEvent(0);
  trans->FadeOutAnimEvent(1);
  fx.world().Step(15);
  EXPECT_NEAR(Alpha(0), 15.0f / 60.0f, 1e-3);
  EXPECT_NEAR(Alpha(1), 1 - 15.0f / 30.0f, 1e-3);
  fx.world().Step(40);
  EXPECT_GE(Writes(1), 30u);
  EXPECT_LE(Writes(1), 31u);
  EXPECT_GT(Alpha(1), 0.0f);
  EXPECT_LT(Alpha(1), 0.05f);
}

TEST_F(CardTest, EventIndexesOutsideTheLinesAndZeroFadeTimesWriteNothing) {
  trans->PlayStartTrans([] {});
  trans->m_Datas[0].m_Fadetime = 0;
  // -1, 2 and 7 lie outside the two lines; 0 is a valid index, but its fade time was just set to
  // zero.
  for (int index : {-1, 2, 7, 0}) trans->FadeInAnimEvent(index);
  fx.world().Step(5);
  EXPECT_EQ(Writes(0), 0u);
  EXPECT_EQ(Writes(1), 0u);
}

TEST_F(CardTest, AnimEndRunsTheActionOnceAndHidesTheCard) {
  int ends = 0;
  trans->PlayEndTrans([&] { ++ends; });
  EXPECT_EQ(trans->m_Animator->GetCurrentAnimatorStateInfo(0).name, "End");
  trans->AnimEnd();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(card->activeSelf());
  // The first call used up the action, so a second end event finds nothing to run.
  trans->AnimEnd();
  EXPECT_EQ(ends, 1);
}

// Hiding depends on a pending action: with an empty one, AnimEnd leaves the card as it is.
TEST_F(CardTest, AnimEndWithoutAPendingActionLeavesTheCardVisible) {
  trans->PlayStartTrans(nullptr);
  trans->AnimEnd();
  EXPECT_TRUE(card->activeSelf());
}

TEST_F(CardTest, AnEndActionThatPlaysTheCardAgainKeepsItsOwnAction) {
  int second = 0;
  // The first action stores a new one while AnimEnd is still running it. Clearing m_Act or hiding
  // the card after that call would lose the second action or hide the card that was just shown
  // again.
  trans->PlayStartTrans([&] { trans->PlayEndTrans([&] { ++second; }); });
  trans->AnimEnd();
  EXPECT_TRUE(card->activeSelf());
  ASSERT_TRUE(trans->m_Act);
  trans->AnimEnd();
  EXPECT_EQ(second, 1);
}

TEST(TransitionBaseTest, TextsTakeTheLanguageTextOfTheIdAtTheirPositionOnlyWithinTheList) {
  testing_support::WorldFixture fx;
  UiLinks::Reset();
  UiLinks::GetText = [](const std::string& id) { return "text:" + id; };
  auto* t = fx.world().CreateGameObject("Mission1StartTransitions")->AddComponent<TransitionBase>();
  // Three texts but two ids: the third has no id at its position and must keep its own text.
  for (int i = 0; i < 3; ++i) {
    auto* text = fx.world().CreateGameObject("T", t->gameObject())->AddComponent<engine::Text>();
    text->text = "keep";
    t->m_Texts.emplace_back(text);
  }
  t->m_AnimTextIDs = {"a", "b"};
  t->InitTransition();
  EXPECT_EQ(t->m_Texts[0]->text, "text:a");
  EXPECT_EQ(t->m_Texts[1]->text, "text:b");
  EXPECT_EQ(t->m_Texts[2]->text, "keep");
  UiLinks::Reset();
}

TEST(TransitionManagerTest, CapturesBothPicturesAndBlendsThemOverAboutASecond) {
  testing_support::WorldFixture fx;
  auto* cam = fx.world().CreateGameObject("Camera");
  cam->AddComponent<engine::Camera>();
  auto* m = cam->AddComponent<TransitionManager>();
  m->m_Mat = engine::Material::Create("Blend", "Hidden/Blend");
  // The first frame lets the component set Instance and make its render textures.
  fx.world().Step();
  ASSERT_TRUE(TransitionManager::Instance == m);
  ASSERT_TRUE(m->m_PrevRender);
  EXPECT_EQ(m->m_PrevRender->width(), engine::Screen::width());
  EXPECT_EQ(m->m_PrevRender->depth(), 24);
  auto& pipeline = fx.world().Service<engine::RenderPipeline>();
  // Points the camera at the texture for the old picture. One frame later that texture is held as
  // m_PrevTex and the camera draws to the screen again; the blend waits until m_NextSceneReady is
  // set.
  m->Transation();
  EXPECT_EQ(pipeline.targetTexture(cam), m->m_PrevRender);
  fx.world().Step();
  EXPECT_EQ(m->m_PrevTex, m->m_PrevRender);
  EXPECT_EQ(pipeline.targetTexture(cam), nullptr);
  fx.world().Step(5);
  EXPECT_FALSE(m->m_Transation) << "waits for the next picture";
  m->m_NextSceneReady = true;
  fx.world().Step(2);
  EXPECT_TRUE(m->m_Transation);
  EXPECT_EQ(m->m_NextTex, m->m_NextRender);
  // Dropped so that the last blit read below comes from the ten frames of blending that follow. At
  // about 1/60 a frame, the progress is then near 0.17.
  pipeline.blits.clear();
  fx.world().Step(10);
  ASSERT_FALSE(pipeline.blits.empty());
  const auto& b = pipeline.blits.back();
  EXPECT_EQ(b.material, m->m_Mat);
  EXPECT_GT(std::get<float>(b.properties.at("_Progress")), 0.1f);
  // With the ten before, 70 frames pass, more than the blend's second; at its end the progress is
  // back at zero and the old picture is let go.
  fx.world().Step(60);
  EXPECT_FALSE(m->m_Transation);
  EXPECT_FLOAT_EQ(m->m_Progress, 0);
  EXPECT_FALSE(m->m_PrevTex);
}

}  // namespace
