// The skip layer over a chapter film.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "tests/support/temp_world.h"
#include "ui/postprocess_mgr.h"
#include "ui/skip_anim_mgr.h"
#include "ui/ui_links.h"

namespace {

class SkipAnimTest : public ::testing::Test {
 protected:
  SkipAnimTest() {
    UiLinks::Reset();
    UiLinks::PauseBGM = [this] { ++pauses; };
    UiLinks::PlayBGM = [this] { ++resumes; };
    UiLinks::PlayEffect = [this](const std::string& s) { effects.push_back(s); };
    UiLinks::AskSkipAnim = [this](std::function<void()> y, std::function<void()> n) {
      yes = std::move(y);
      no = std::move(n);
    };
    post = fx.world().CreateGameObject("Camera")->AddComponent<PostprocessMgr>();
    PostprocessMgr::m_Instance = post;
    controller = engine::AnimatorController::Create("Films");
    controller->AddState("Film1", engine::AnimationClip::Create("Film1", 10));
    controller->AddState("Film2", engine::AnimationClip::Create("Film2", 10));
    film = MakeFilm("Film");
    layer = fx.world().CreateGameObject("SkipAnim")->AddComponent<SkipAnimMgr>();
    layer->Init();
    layer->gameObject()->SetActive(false);
  }
  ~SkipAnimTest() override { UiLinks::Reset(); }
  engine::Animator* MakeFilm(const char* name) {
    engine::GameObject* go = fx.world().CreateGameObject(name);
    auto* a = go->AddComponent<engine::Animator>();
    a->controller = controller;
    go->SetActive(false);
    return a;
  }

  testing_support::WorldFixture fx;
  PostprocessMgr* post;
  std::shared_ptr<engine::AnimatorController> controller;
  engine::Animator* film;
  SkipAnimMgr* layer;
  int pauses = 0, resumes = 0;
  std::vector<std::string> effects;
  std::function<void()> yes, no;
};

TEST_F(SkipAnimTest, OpenPlaysTheFilmFromItsStart) {
  int ends = 0;
  layer->Open(film, "Film1", [&] { ++ends; });
  EXPECT_TRUE(SkipAnimMgr::m_Instance == layer);
  EXPECT_TRUE(layer->gameObject()->activeSelf());
  EXPECT_TRUE(film->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(film->speed(), 1);
  EXPECT_EQ(film->GetCurrentAnimatorStateInfo(0).name, "Film1");
  EXPECT_TRUE(layer->m_EndAct());
}

TEST_F(SkipAnimTest, ATapPausesPictureMusicAndEffectAndNoResumesAllThree) {
  layer->Open(film, "Film1", [] {});
  layer->Btn_ClickAnim();
  EXPECT_EQ(effects, std::vector<std::string>{"button"});
  EXPECT_FLOAT_EQ(film->speed(), 0);
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(post->isPause());
  ASSERT_TRUE(no);
  no();
  EXPECT_FLOAT_EQ(film->speed(), 1);
  EXPECT_EQ(resumes, 1);
  EXPECT_FALSE(post->isPause());
  EXPECT_TRUE(layer->m_EndAct()) << "declining keeps the end action";
}

TEST_F(SkipAnimTest, YesRunsTheEndActionOnceAndLeavesTheFilmPaused) {
  int ends = 0;
  layer->Open(film, "Film1", [&] { ++ends; });
  layer->Btn_ClickAnim();
  yes();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(layer->m_EndAct());
  EXPECT_FLOAT_EQ(film->speed(), 0);
  yes();
  EXPECT_EQ(ends, 1);
}

TEST_F(SkipAnimTest, AnEndActionThatOpensTheNextFilmKeepsThatFilmsEndAction) {
  engine::Animator* next = MakeFilm("Next");
  int secondEnds = 0;
  layer->Open(film, "Film1", [&] {
    layer->Close();
    layer->Open(next, "Film2", [&] { ++secondEnds; });
  });
  layer->Btn_ClickAnim();
  yes();
  EXPECT_TRUE(layer->m_CurrentAnimator == next);
  ASSERT_TRUE(layer->m_EndAct());
  layer->Btn_ClickAnim();
  yes();
  EXPECT_EQ(secondEnds, 1);
}

TEST_F(SkipAnimTest, ContinueAfterCloseIsIgnored) {
  layer->Open(film, "Film1", [] {});
  layer->Btn_ClickAnim();
  layer->Close();
  EXPECT_FALSE(layer->gameObject()->activeSelf());
  EXPECT_FALSE(layer->m_EndAct());
  no();
  EXPECT_EQ(resumes, 0);
  EXPECT_FLOAT_EQ(film->speed(), 0);
  EXPECT_TRUE(post->isPause());
}

}  // namespace

#include "engine/ui/test_driver.h"
#include "tests/support/game_fixture.h"

namespace {

// Until the common dialog sets its link, a tap on the film goes on with the film and says
// once what is missing.
TEST_F(SkipAnimTest, UnsetDialogLinkIsSaidOnceAndTheFilmGoesOn) {
  UiLinks::AskSkipAnim = nullptr;
  engine::LogCapture log;
  layer->Open(film, "Film1", [] {});
  layer->Btn_ClickAnim();
  layer->Btn_ClickAnim();
  EXPECT_FLOAT_EQ(film->speed(), 1) << "no dialog: the answer is no";
  size_t said = 0;
  for (const std::string& line : log.Texts(engine::LogLevel::Error))
    said += line == "UiLinks: AskSkipAnim is not set yet: the tap takes its fallback";
  EXPECT_EQ(said, 1u) << "a fault of the game's own code, said once";
}

class RootSkipLayerTest : public ui_testing::GameFixture {};

TEST_F(RootSkipLayerTest, TappingTheRootsSkipLayerPausesTheFilmAndAsks) {
  StartGame(640, 1136);
  auto* layer = dynamic_cast<SkipAnimMgr*>(root().m_SkipAnimMgr.Get());
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(SkipAnimMgr::m_Instance == layer);
  int asked = 0;
  UiLinks::AskSkipAnim = [&](std::function<void()>, std::function<void()>) { ++asked; };
  auto controller = engine::AnimatorController::Create("Films");
  controller->AddState("Film1", engine::AnimationClip::Create("Film1", 10));
  auto* film = engine::GameObject::Create("Film")->AddComponent<engine::Animator>();
  film->controller = controller;
  int ends = 0;
  layer->Open(film, "Film1", [&] { ++ends; });
  Step();
  engine::UiTestDriver driver(world());
  driver.Tap({320, 568});
  EXPECT_EQ(asked, 1);
  EXPECT_FLOAT_EQ(film->speed(), 0);
  EXPECT_EQ(ends, 0);
  UiLinks::AskSkipAnim = nullptr;
}

}  // namespace
