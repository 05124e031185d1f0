#include "foundation/log.h"

#include <gtest/gtest.h>

#include "foundation/build_setting.h"
#include "foundation/tools.h"
#include "support/temp_world.h"

namespace {
using engine::LogLevel;

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Q_SDK::Tools::ResetCaches();
    Quorvan::Core::BuildSetting::ResetCache();
  }
  testing_support::WorldFixture fixture;
};

TEST_F(LogTest, InformationOnlyWhileTheSwitchIsOnInARelease) {
  Log::SetForceOpenLog(false);
  engine::LogCapture capture;
  Log::i("hidden");
  Log::w("warned");
  Log::e("failed");
  EXPECT_EQ(capture.Count(LogLevel::Info), 0u);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "warned"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "failed"));
  Log::SetForceOpenLog(true);
  Log::i("shown");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "shown"));
  Log::SetForceOpenLog(false);
}

TEST_F(LogTest, StoredSwitchValues) {
  struct Case {
    int stored;
    bool on;
  } cases[] = {{2, true}, {1, true}, {0, false}, {-3, false}};
  for (const auto& c : cases) {
    engine::Settings::SetInt("ForceOpenLog", c.stored);
    EXPECT_EQ(Log::ForceOpenLog(), c.on) << c.stored;
  }
  engine::Settings::DeleteKey("ForceOpenLog");
  EXPECT_FALSE(Log::ForceOpenLog());
}

TEST_F(LogTest, SwitchSurvivesARestart) {
  Log::SetForceOpenLog(true);
  fixture.Restart();
  EXPECT_TRUE(Log::ForceOpenLog());
  EXPECT_EQ(engine::Settings::GetInt("ForceOpenLog"), 1);
  Log::SetForceOpenLog(false);
}

TEST_F(LogTest, TaggedFormAndObjectMessages) {
  engine::LogCapture capture;
  Log::w("Net", "down");
  Log::e("Count", 42);
  const auto warnings = capture.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "==[Net]==:  down");
  EXPECT_EQ(capture.Texts(LogLevel::Error).at(0), "==[Count]==:  42");
}

TEST_F(LogTest, ReportPrintsOnlyInADeveloperBuild) {
  engine::LogCapture capture;
  Log::report("quiet");
  EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

}  // namespace
