// The interface root's camera rule and the canvas scaling of ScreenAdaptCtrl.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "tests/support/temp_world.h"
#include "foundation/log.h"
#include "ui/screen_adapt.h"

namespace {

class ScreenAdaptTest : public ::testing::Test {
 protected:
  ScreenAdaptTest() { Log::SetForceOpenLog(true); }
  ~ScreenAdaptTest() override { Log::SetForceOpenLog(false); }
  void SetScreen(int w, int h) {
    fx.world().facts().screenWidth = w;
    fx.world().facts().screenHeight = h;
  }
  testing_support::WorldFixture fx;
};

TEST_F(ScreenAdaptTest, TheAdaptationFactorIsTheReferenceAspectOverTheScreens) {
  struct Case {
    int w, h;
    float factor;
  };
  const Case cases[] = {{1080, 2340, 1.2206573f}, {720, 1280, 1.0015650f},  {1080, 1920, 1.0015650f},
                        {640, 1136, 1.0f},        {1536, 2048, 0.7511737f}, {768, 1024, 0.7511737f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(ScreenRule::Factor(c.w, c.h), c.factor, 1e-6) << c.w << "x" << c.h;
    SetScreen(c.w, c.h);
    EXPECT_NEAR(ScreenRule::CurrentFactor(), c.factor, 1e-6) << "before the interface root has started";
  }
  EXPECT_FLOAT_EQ(ScreenRule::Factor(0, 0), 1.0f);
}

TEST_F(ScreenAdaptTest, TheCanvasControlMatchesWidthOnNarrowScreensAndHeightOnWideOnes) {
  struct Case {
    int w, h;
    float match;
    bool pad;
    bool notch;
  };
  const Case cases[] = {
      {1080, 2340, 0, false, true}, {1080, 2160, 0, false, true}, {1080, 1920, 0, false, false},
      {640, 1136, 1, false, false}, {1536, 2048, 1, true, false}, {1200, 1920, 1, true, false},
  };
  for (const Case& c : cases) {
    SetScreen(c.w, c.h);
    engine::LogCapture log;
    auto* go = fx.world().CreateGameObject("Canvas");
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {640, 1136};
    scaler->matchWidthOrHeight = 0.5f;
    go->AddComponent<ScreenAdaptCtrl>();
    fx.world().Step();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
    EXPECT_EQ(ScreenAdaptCtrl::IsPad(), c.pad) << c.w << "x" << c.h;
    EXPECT_EQ(ScreenAdaptCtrl::IsNotch(), c.notch) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(ScreenAdaptCtrl::ScreenAspect(), static_cast<float>(c.w) / static_cast<float>(c.h));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, std::string("适配 is ipad ") + (c.pad ? "True" : "False")));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "quorvan desktop")) << "the device model in lower case";
    if (c.match == 0) {
      EXPECT_EQ(ScreenAdaptCtrl::FullScreenScale(), engine::Vector3(1, 1, 1));
      EXPECT_EQ(ScreenAdaptCtrl::FullScreenSize(), engine::Vector3(640, 1136, 0));
    } else {
      const float s = c.w / (c.h / 640.0f * 1136.0f);
      EXPECT_FLOAT_EQ(ScreenAdaptCtrl::FullScreenScale().x, s);
      EXPECT_FLOAT_EQ(ScreenAdaptCtrl::FullScreenSize().x, s * 1136);
      EXPECT_FLOAT_EQ(ScreenAdaptCtrl::FullScreenSize().y, s * 640);
    }
    engine::DestroyImmediate(go);
  }
}

TEST_F(ScreenAdaptTest, ALandscapeScreenComparesWidthOverHeight) {
  SetScreen(2048, 1536);
  fx.world().facts().orientation = engine::ScreenOrientation::LandscapeLeft;
  auto* go = fx.world().CreateGameObject("Canvas");
  go->AddComponent<engine::CanvasScaler>()->referenceResolution = {640, 1136};
  go->AddComponent<ScreenAdaptCtrl>();
  fx.world().Step();
  EXPECT_TRUE(ScreenAdaptCtrl::IsPad());
  fx.world().facts().orientation = engine::ScreenOrientation::Portrait;
  go->GetComponent<ScreenAdaptCtrl>()->ScreenAdapt();
  EXPECT_TRUE(ScreenAdaptCtrl::IsPad()) << "height / width = 0.75";
}

}  // namespace
