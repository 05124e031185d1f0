// The logo screen of start-up, from the real read-only resource.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/templates/template.h"
#include "tests/support/temp_world.h"
#include "ui/logo_transition.h"

namespace {

namespace fs = std::filesystem;

// Every test gets a fresh object of this class, and with it a fresh world, its own copy of the
// resource and an end counter at 0. Only the two statics of LogoTransition outlive a test, so both
// ends of the fixture clear them.
class LogoTest : public ::testing::Test {
 protected:
  // The resource is copied into the world's data directory, so a test may delete it, as the last
  // one does, without touching the source. fx is a member and therefore already built when this
  // body runs.
  LogoTest() {
    const fs::path source = fs::path(QUORVAN_TEST_RESOURCES_DIR) / "LogoTransition";
    fs::create_directories(fx.dataDir() / "resources" / "LogoTransition");
    fs::copy(source, fx.dataDir() / "resources" / "LogoTransition", fs::copy_options::recursive);
    LogoTransition::m_LogoTransition = nullptr;
    LogoTransition::OnAnimationEnd = nullptr;
  }
  // This body runs before fx is destroyed, so the statics let go of the screen and of the callback
  // while the world still exists.
  ~LogoTest() override {
    LogoTransition::m_LogoTransition = nullptr;
    LogoTransition::OnAnimationEnd = nullptr;
  }
  // The callback holds this, so it must not be called after the fixture is gone; ends counts how
  // often the end was reported.
  void Show(bool badge = false, std::shared_ptr<engine::Sprite> sprite = nullptr) {
    LogoTransition::ShowLogo([this] { ++ends; }, std::move(sprite), badge);
  }
  // Null until a step has started the object. Alpha() dereferences it unchecked, so a test steps
  // the world first.
  LogoTransition* Logo() { return LogoTransition::m_LogoTransition.Get(); }
  float Alpha() { return Logo()->m_CanvasGroup->alpha; }

  testing_support::WorldFixture fx{};
  int ends = 0;
};

TEST_F(LogoTest, TheResourceIsAReadableTemplateWithTheExpectedPaths) {
  // Capturing starts before Show() so that messages logged while the template is read are counted
  // too.
  engine::LogCapture log;
  Show();
  fx.world().Step();
  ASSERT_NE(Logo(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
  EXPECT_TRUE(Logo()->m_CanvasGroup);
  EXPECT_TRUE(Logo()->m_LogoImage);
  EXPECT_TRUE(Logo()->m_shiny);
  EXPECT_TRUE(Logo()->m_TapTapImage);
}

TEST_F(LogoTest, FadesInShinesPausesAndThenReportsItsEndOnce) {
  Show();
  EXPECT_EQ(Logo(), nullptr) << "the animation begins when the object starts";
  fx.world().Step();
  ASSERT_NE(Logo(), nullptr);
  EXPECT_LT(Alpha(), 0.1f);
  EXPECT_FALSE(Logo()->m_shiny->isPlaying());
  // Long enough for the fade to reach full alpha and for the shine to have started, but not to
  // have ended.
  fx.world().Advance(1.02);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_TRUE(Logo()->m_shiny->isPlaying());
  const float shine = Logo()->m_shiny->duration;
  // Shine plus 0.7 s still lies inside the 0.8 s pause; the next 0.15 s makes it shine plus 0.85
  // s, which is past it.
  fx.world().Advance(shine + 0.7);
  EXPECT_EQ(ends, 0) << "0.8 s pause after the shine";
  fx.world().Advance(0.15);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Logo()->m_shiny->playCount(), 1);
  fx.world().Advance(3);
  EXPECT_EQ(ends, 1);
  ASSERT_NE(Logo(), nullptr) << "the screen stays fully visible until removed";
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_FLOAT_EQ(Logo()->m_LogoImage->color.a, 1);
}

TEST_F(LogoTest, TheStoreBadgeShowsOnlyWhenAskedFor) {
  for (bool badge : {false, true}) {
    Show(badge);
    fx.world().Step();
    ASSERT_NE(Logo(), nullptr);
    EXPECT_EQ(Logo()->m_TapTapImage->gameObject()->activeSelf(), badge);
    // The screen of this pass has to go at once, so that the next pass reads the badge of the
    // screen its own Show() made.
    engine::DestroyImmediate(Logo()->gameObject());
  }
}

TEST_F(LogoTest, ASpriteReplacesTheLogoPictureAtItsNativeSize) {
  auto sprite = engine::Sprite::Blank("OtherLogo", 123, 45);
  Show(false, sprite);
  fx.world().Step();
  EXPECT_EQ(Logo()->m_LogoImage->sprite, sprite);
  EXPECT_EQ(Logo()->m_LogoImage->rectTransform()->sizeDelta(), engine::Vector2(123, 45));
}

TEST_F(LogoTest, RemoveFadesTheLogoOutAndThenDestroysIt) {
  Show(true);
  fx.world().Advance(3.5);
  ASSERT_EQ(ends, 1);
  // The Ref turns false when the object is destroyed, so it can be tested afterwards. The raw
  // image and badge pointers can't, and are read only at 0.4 s, while the fade still runs.
  engine::Ref<engine::GameObject> go(Logo()->gameObject());
  auto* image = Logo()->m_LogoImage.Get();
  auto* badge = Logo()->m_TapTapImage.Get();
  LogoTransition::RemoveLogo();
  fx.world().Advance(0.4);
  EXPECT_TRUE(go);
  EXPECT_GT(image->color.a, 0.0f);
  EXPECT_LT(image->color.a, 1.0f);
  EXPECT_LT(badge->color.a, 1.0f);
  fx.world().Advance(0.45);
  EXPECT_FALSE(go);
  EXPECT_FALSE(LogoTransition::m_LogoTransition);
}

TEST_F(LogoTest, RemoveWithoutALogoScreenChangesNothing) {
  const size_t objects = fx.world().ObjectCount();
  LogoTransition::RemoveLogo();
  fx.world().Step(60);
  EXPECT_EQ(fx.world().ObjectCount(), objects);
}

// The start-up gate: the second of (logo ended, bundles loaded) builds the game and removes the logo.
TEST_F(LogoTest, TheGateBuildsOnlyAfterBothArrivalsInEitherOrder) {
  for (bool bundlesFirst : {true, false}) {
    int arrivals = 0, builds = 0;
    engine::Ref<engine::GameObject> logoGo;
    auto arrive = [&] {
      // Only the arrival that brings the count to exactly 2 builds; a first or a third one returns
      // here.
      if (++arrivals != 2) return;
      ++builds;
      LogoTransition::RemoveLogo();
    };
    LogoTransition::ShowLogo(arrive, nullptr, false);
    fx.world().Step();
    logoGo = Logo()->gameObject();
    // With the bundles first, this makes the count 1 and the logo's end, due between 2.5 s and 3.5
    // s, makes it 2. In the other order the logo's end is the first arrival and the call after the
    // extra 2 s the second.
    if (bundlesFirst) arrive();
    fx.world().Advance(2.5);
    EXPECT_EQ(builds, 0);
    fx.world().Advance(1.0);
    if (!bundlesFirst) {
      EXPECT_EQ(builds, 0);
      fx.world().Advance(2.0);
      EXPECT_TRUE(logoGo) << "fully visible while the bundles load";
      EXPECT_FLOAT_EQ(Logo()->m_LogoImage->color.a, 1);
      arrive();
    }
    EXPECT_EQ(builds, 1);
    fx.world().Advance(0.9);
    EXPECT_FALSE(logoGo);
  }
}

TEST_F(LogoTest, TheEndStillArrivesWhenTheScreenCannotBeMadeOrDiesEarly) {
  {
    // Without its template no screen can be made. The end is still owed, but it comes with a later
    // step and not from inside Show().
    fs::remove_all(fx.dataDir() / "resources" / "LogoTransition");
    engine::LogCapture log;
    Show();
    EXPECT_EQ(ends, 0);
    fx.world().Step(2);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(log.HasFault(FaultKind::Template, "LogoTransition", "LogoTransition/Prefabs/LogoTransition"));
  }
  fs::create_directories(fx.dataDir() / "resources" / "LogoTransition");
  fs::copy(fs::path(QUORVAN_TEST_RESOURCES_DIR) / "LogoTransition", fx.dataDir() / "resources" / "LogoTransition",
           fs::copy_options::recursive);
  ends = 0;
  Show();
  fx.world().Step();
  // The screen dies just after it started, long before its animation could end. The end is
  // reported all the same, and the 4 s that follow would reveal a second report.
  engine::Destroy(Logo()->gameObject());
  fx.world().Step(2);
  EXPECT_EQ(ends, 1);
  fx.world().Advance(4);
  EXPECT_EQ(ends, 1);
}

}  // namespace
