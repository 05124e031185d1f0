// The camera effects: lighting loop and its flash sound, old-film pause, blur passes, the
// components of panels and pop-ups.
#include <gtest/gtest.h>

#include "engine/media/render.h"
#include "engine/templates/template.h"
#include "ui/small_components.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_world.h"
#include "ui/postprocess_mgr.h"
#include "ui/screen_adapt.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

namespace {

using Type = PostprocessMgr::PostprocessType;

class PostprocessTest : public ::testing::Test {
 protected:
  PostprocessTest() {
    UiLinks::Reset();
    UiLinks::PlayEffect = [this](const std::string& s) { sounds.push_back(s); };
    auto* cam = fx.world().CreateGameObject("GameCamera");
    cam->AddComponent<engine::Camera>();
    mgr = cam->AddComponent<PostprocessMgr>();
    mgr->m_GaussMat = engine::Material::Create("Blur", "Hidden/Blur");
    material = engine::Material::Create("Effect", "Hidden/Effect");
    pipeline().frameWidth = 1080;
    pipeline().frameHeight = 2340;
  }
  ~PostprocessTest() override { UiLinks::Reset(); }
  engine::RenderPipeline& pipeline() { return fx.world().Service<engine::RenderPipeline>(); }
  // Runs frames of `dt` and gives the values written to `property` in them.
  std::vector<float> Run(int frames, const char* property, double dt = 0.1) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      material->ClearWrites();
      fx.world().Step(1, dt);
      for (const auto& w : material->writes())
        if (w.property == property) out.push_back(std::get<float>(w.value));
    }
    return out;
  }

  testing_support::WorldFixture fx;
  PostprocessMgr* mgr;
  std::shared_ptr<engine::Material> material;
  std::vector<std::string> sounds;
};

TEST_F(PostprocessTest, TheFirstManagerRegistersItself) {
  EXPECT_TRUE(PostprocessMgr::m_Instance == mgr);
  auto* second = fx.world().CreateGameObject("Other")->AddComponent<PostprocessMgr>();
  EXPECT_TRUE(PostprocessMgr::m_Instance == mgr);
  (void)second;
}

TEST_F(PostprocessTest, TheLightingCurveWrapsAtItsLastKeyAndItsSoundPlaysOncePerLoop) {
  // Bright (above 0.65) from 0.5 s to 1.5 s of a 2 s loop.
  engine::AnimationCurve curve({{0, 0}, {0.5f, 1}, {1.5f, 1}, {2, 0}});
  mgr->StartLighting(material, curve, false, "flash");
  EXPECT_EQ(mgr->m_CurrentType(), Type::Lighting);
  EXPECT_TRUE(material->HasProperty("_Adjust"));
  Run(20, "_LightFactor");  // 2.0 s
  EXPECT_EQ(sounds, std::vector<std::string>{"flash"}) << "once although bright for many frames";
  Run(1, "_LightFactor");
  EXPECT_NEAR(mgr->m_CurrentTime, 0.1f, 1e-4) << "2.1 s wraps to 0.1 s";
  Run(7, "_LightFactor");
  EXPECT_EQ(sounds.size(), 2u) << "the next loop may play it again";
}

TEST_F(PostprocessTest, TheLightingFactorIsTheCurveAtTheEffectTime) {
  engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  mgr->StartLighting(material, curve, false, "");
  const auto values = Run(3, "_LightFactor", 0.25);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_NEAR(values[0], 0.25f, 1e-4);
  EXPECT_NEAR(values[2], 0.75f, 1e-4);
  const auto& blits = pipeline().blits;
  ASSERT_FALSE(blits.empty());
  EXPECT_EQ(blits.back().material, material);
}

TEST_F(PostprocessTest, AnEmptyCurveOrAZeroLengthDoesNotLoopAndIsReadAtZero) {
  const engine::AnimationCurve curves[] = {engine::AnimationCurve(),
                                           engine::AnimationCurve({engine::Keyframe(0, 0.9f)})};
  for (const auto& curve : curves) {
    sounds.clear();
    mgr->StartLighting(material, curve, false, "flash");
    const auto values = Run(5, "_LightFactor");
    ASSERT_EQ(values.size(), 5u);
    for (float v : values) EXPECT_FLOAT_EQ(v, curve.Evaluate(0));
    EXPECT_TRUE(std::isfinite(mgr->m_CurrentTime));
    EXPECT_LE(sounds.size(), 1u);
  }
}

TEST_F(PostprocessTest, PausingFreezesTheOldFilmCurveAndResumingContinuesIt) {
  mgr->StartOldMoive(material, Type::OldMoive, engine::AnimationCurve::Linear(0, 0, 10, 10));
  Run(5, "_GreyFac");
  mgr->SetisPause(true);
  const auto frozen = Run(5, "_GreyFac");
  for (float v : frozen) EXPECT_NEAR(v, 0.5f, 1e-4);
  mgr->SetisPause(false);
  const auto resumed = Run(1, "_GreyFac");
  EXPECT_NEAR(resumed.at(0), 0.6f, 1e-4);
}

TEST_F(PostprocessTest, TheBlurRunsFourHalfSizePassesOnTemporariesReleasedInTheFrame) {
  mgr->StartGauss(0);
  EXPECT_FLOAT_EQ(mgr->m_fadetime, 0.01f);
  EXPECT_EQ(mgr->m_CurrentMaterial, mgr->m_GaussMat);
  pipeline().blits.clear();
  fx.world().Step();
  const auto& blits = pipeline().blits;
  ASSERT_EQ(blits.size(), 6u) << "copy in, four passes, copy out";
  int passes = 0;
  for (const auto& b : blits) {
    if (b.material != mgr->m_GaussMat) continue;
    ++passes;
    ASSERT_TRUE(b.destination);
    EXPECT_EQ(b.destination->width(), 540);
    EXPECT_EQ(b.destination->height(), 1170);
    EXPECT_EQ(b.destination->depth(), 0);
    EXPECT_TRUE(b.destination->isTemporary());
    EXPECT_FLOAT_EQ(std::get<float>(b.properties.at("_BlurRadius")), 0.005f);
  }
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(blits.front().material, nullptr);
  EXPECT_EQ(blits.back().material, nullptr);
  EXPECT_EQ(blits.back().destination, nullptr) << "the result goes to the camera's target, the screen";
  auto& pool = fx.world().Service<engine::RenderTexturePool>();
  EXPECT_EQ(pool.inUse(), 0u);
  EXPECT_EQ(pool.heldAtFrameEnd(), 0u);
  const size_t created = pool.created();
  fx.world().Step(3);
  EXPECT_EQ(pool.created(), created) << "the same temporaries every frame";
}

TEST_F(PostprocessTest, TheMainBackgroundEffectSurvivesAStopAndComesBack) {
  engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 2, 1);
  mgr->StartLighting(material, curve, true, "flash");
  mgr->StopPostpro();
  EXPECT_EQ(mgr->m_CurrentType(), Type::Close);
  EXPECT_FALSE(mgr->m_CurrentMaterial);
  mgr->SwitchMainPostpro();
  EXPECT_EQ(mgr->m_CurrentType(), Type::Lighting);
  EXPECT_EQ(mgr->m_CurrentMaterial, material);
  EXPECT_EQ(mgr->m_CurrentSoundName, "flash");
  auto other = engine::Material::Create("Other", "Hidden/Effect");
  mgr->ChangeMainPostMaterial(other);
  EXPECT_EQ(mgr->m_MainBgMaterial, other);
  EXPECT_EQ(mgr->m_CurrentMaterial, other);
  mgr->ClearAllPost();
  mgr->SwitchMainPostpro();
  EXPECT_EQ(mgr->m_CurrentType(), Type::Close);
}

TEST_F(PostprocessTest, AdjustIsTheInterfaceRootsAdaptationFactor) {
  fx.world().facts().screenWidth = 1080;
  fx.world().facts().screenHeight = 2340;
  mgr->StartLighting(material, engine::AnimationCurve(), false, "");
  EXPECT_NEAR(material->GetFloat("_Adjust"), 1.2206573f, 1e-6);
  // Once the interface root has started, its factor.
  auto* root = fx.world().CreateGameObject("UIRoot")->AddComponent<UIRoot>();
  root->Init();
  root->m_ScreenAspect = 1.25f;
  mgr->StartLighting(material, engine::AnimationCurve(), false, "");
  EXPECT_FLOAT_EQ(material->GetFloat("_Adjust"), 1.25f);
  quorvan::singleton_kit::ForgetInstances<UIRoot>();
  UiLinks::Reset();
}

TEST_F(PostprocessTest, ClosedEffectPassesTheFrameUnchanged) {
  pipeline().blits.clear();
  fx.world().Step();
  ASSERT_EQ(pipeline().blits.size(), 1u);
  EXPECT_EQ(pipeline().blits[0].material, nullptr);
}

// ---- components ----

TEST_F(PostprocessTest, StoppingAComponentThatIsNotEnabledDoesNothing) {
  auto* c = fx.world().CreateGameObject("Pop")->AddComponent<ComponentPostprocessBase>();
  int ends = 0;
  c->StartPostprocess([&] { ++ends; });
  mgr->StartLighting(material, engine::AnimationCurve(), false, "");
  c->StopPostprocess();
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(mgr->m_CurrentType(), Type::Lighting);
}

TEST_F(PostprocessTest, ALightingComponentWaitsForItsPreconditionThenStartsAndStops) {
  bool done = false;
  UiLinks::IsDo = [&](const std::string& key) { return key == "M1_Lamp" && done; };
  auto* c = fx.world().CreateGameObject("Panel")->AddComponent<ComponentLightingPostprocess>();
  c->m_PreOp = "M1_Lamp";
  c->m_Material = material;
  c->m_Curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  c->m_SoundName = "flash";
  c->isMainBg = true;
  c->StartPostprocess(nullptr);
  EXPECT_FALSE(c->isEnable);
  EXPECT_EQ(mgr->m_CurrentType(), Type::Close);
  done = true;
  int ends = 0;
  c->StartPostprocess([&] { ++ends; });
  EXPECT_TRUE(c->isEnable);
  EXPECT_EQ(mgr->m_CurrentType(), Type::Lighting);
  EXPECT_EQ(mgr->m_MainBgType, Type::Lighting);
  EXPECT_EQ(mgr->m_CurrentSoundName, "flash");
  c->StopPostprocess();
  EXPECT_FALSE(c->isEnable);
  EXPECT_EQ(mgr->m_CurrentType(), Type::Close);
  EXPECT_EQ(ends, 1);
  c->StopPostprocess();
  EXPECT_EQ(ends, 1);
}

}  // namespace

namespace {

TEST(PostprocessTemplateTest, ALightingComponentReadsItsCurveFromTheTemplate) {
  testing_support::WorldFixture fx;
  engine::LogCapture log;
  auto tpl = engine::Template::Parse("Panel", R"({"name": "Panel", "components": [
      {"type": "ComponentLightingPostprocess", "m_PreOp": "M1_Lamp", "m_SoundName": "flash",
       "m_Curve": {"keys": [[0, 0], [1, 1, 0, 0], [2, 0]], "postWrap": "Loop"}},
      {"type": "LPV", "m_Curve": [[0, 1], [3, 0]]},
      {"type": "LPV", "m_Curve": {"keys": [[0, 1, 2]]}}]})");
  ASSERT_TRUE(tpl);
  engine::GameObject* go = tpl->Instantiate();
  auto* c = go->GetComponent<ComponentLightingPostprocess>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->m_Curve.length(), 3);
  EXPECT_FLOAT_EQ(c->m_Curve.lastTime(), 2);
  EXPECT_EQ(c->m_Curve.postWrapMode(), engine::WrapMode::Loop);
  EXPECT_EQ(c->m_SoundName, "flash");
  auto lpvs = go->GetComponents<LPV>();
  ASSERT_EQ(lpvs.size(), 2u);
  EXPECT_FLOAT_EQ(lpvs[0]->m_Curve.Evaluate(0), 1);
  EXPECT_EQ(lpvs[1]->m_Curve.length(), 0) << "a bad key is reported and the curve left empty";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "curve key") ||
              log.Contains(engine::LogLevel::Error, "curve key"));
}

// The effects on the started game: the interface root's camera carries the manager, so an
// effect started by a panel, a pop-up or the title reaches the camera image.
class PostprocessOnTheGameTest : public ui_testing::GameFixture {};

TEST_F(PostprocessOnTheGameTest, TheRootsCameraCarriesTheManagerAndABlurReachesItsImage) {
  StartGame();
  PostprocessMgr* mgr = PostprocessMgr::m_Instance.Get();
  ASSERT_NE(mgr, nullptr) << "the interface root's template puts the manager on its camera";
  EXPECT_EQ(mgr->gameObject(), root().Camera1->gameObject());
  EXPECT_NE(mgr->GetComponent<engine::Camera>(), nullptr);
  ASSERT_NE(mgr->m_GaussMat, nullptr) << "the blur material comes with the template";
  auto& pipeline = world().Service<engine::RenderPipeline>();
  pipeline.blits.clear();
  Step();
  for (const auto& b : pipeline.blits) EXPECT_EQ(b.material, nullptr) << "no effect: the frame passes unchanged";

  mgr->StartGauss(0.5f);
  pipeline.blits.clear();
  Step();
  int passes = 0;
  for (const auto& b : pipeline.blits)
    if (b.material == mgr->m_GaussMat) {
      ++passes;
      EXPECT_FLOAT_EQ(std::get<float>(b.properties.at("_BlurRadius")), 0.005f);
    }
  EXPECT_EQ(passes, 4) << "the blur's four passes ran on the camera's image";
  mgr->StopPostpro();
  pipeline.blits.clear();
  Step();
  for (const auto& b : pipeline.blits) EXPECT_EQ(b.material, nullptr);
}

}  // namespace
