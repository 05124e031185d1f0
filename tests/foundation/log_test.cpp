#include "foundation/log.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "foundation/build_setting.h"
#include "foundation/tools.h"
#include "tests/support/temp_world.h"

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

TEST_F(LogTest, AFaultIsSaidInOneShapeAtItsKindsLevel) {
  struct Case {
    FaultKind kind;
    LogLevel level;
  } cases[] = {{FaultKind::Template, LogLevel::Error},
               {FaultKind::Content, LogLevel::Warning},
               {FaultKind::Input, LogLevel::Warning},
               {FaultKind::Program, LogLevel::Error}};
  for (const Case& c : cases) {
    engine::LogCapture capture;
    Log::Fault(c.kind, "FileManager", "cannot read Mission1");
    Log::Fault(c.kind, "FileManager", "cannot read Mission1");
    EXPECT_EQ(capture.Texts(c.level), (std::vector<std::string>(2, "FileManager: cannot read Mission1")))
        << "without an object every time, level " << engine::LogLevelName(c.level);
    EXPECT_EQ(capture.Lines().size(), 2u);
  }
  EXPECT_EQ(Log::FaultLine("Lock", "Door", "M1_Door", "index 3 past m_Triggers"),
            "Lock Door (M1_Door): index 3 past m_Triggers");
  EXPECT_EQ(Log::FaultLine("Lock", "Door", "", "no button"), "Lock Door: no button");
  EXPECT_EQ(Log::FaultLine("Lock", "", "M1_Door", "no button"), "Lock (M1_Door): no button");
}

// The printed line stays the fault's text; its kind, who and the calling line travel in the
// record, for the engine's faults as for the game's.
TEST_F(LogTest, AFaultCarriesItsKindWhoAndPlaceThroughTheSink) {
  engine::LogCapture capture;
  const unsigned gameLine = __LINE__ + 1;
  Log::Fault(FaultKind::Content, "ConfigTables", "Config_BagData", "R1", "no row");
  const unsigned engineLine = __LINE__ + 1;
  engine::Fault(FaultKind::Program, "World", "a hook was left unset");
  engine::LogWarning("ConfigTables: a plain line");

  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "ConfigTables Config_BagData (R1): no row");
  EXPECT_EQ(lines[0].level, LogLevel::Warning);
  EXPECT_EQ(lines[0].kind, FaultKind::Content);
  EXPECT_EQ(lines[0].who, "ConfigTables");
  EXPECT_TRUE(std::string_view(lines[0].where.file_name()).ends_with("log_test.cpp")) << lines[0].where.file_name();
  EXPECT_EQ(lines[0].where.line(), gameLine);
  EXPECT_EQ(lines[1].text, "World: a hook was left unset");
  EXPECT_EQ(lines[1].level, LogLevel::Error);
  EXPECT_EQ(lines[1].kind, FaultKind::Program);
  EXPECT_EQ(lines[1].where.line(), engineLine);
  EXPECT_FALSE(lines[2].kind.has_value()) << "a plain line is no fault";

  EXPECT_TRUE(capture.HasFault(FaultKind::Content, "ConfigTables", "(R1): no row"));
  EXPECT_FALSE(capture.HasFault(FaultKind::Input, "ConfigTables")) << "another kind";
  EXPECT_FALSE(capture.HasFault(FaultKind::Content, "Config")) << "who is matched whole";
  EXPECT_FALSE(capture.HasFault(FaultKind::Content, "ConfigTables", "a plain line")) << "plain lines are no faults";
  EXPECT_EQ(capture.Faults(FaultKind::Program, "World").size(), 1u);
}

TEST_F(LogTest, AnObjectsFaultIsSaidOncePerObjectAndText) {
  engine::GameObject* door = engine::GameObject::Create("Door");
  engine::GameObject* gate = engine::GameObject::Create("Door");
  engine::LogCapture capture;
  for (int i = 0; i < 3; ++i) Log::Fault(FaultKind::Template, *door, "Lock", "M1_Door", "no button");
  Log::Fault(FaultKind::Template, *door, "Lock", "M1_Door", "index 2 past m_Key");
  Log::Fault(FaultKind::Template, *gate, "Lock", "M1_Door", "no button");
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            (std::vector<std::string>{"Lock Door (M1_Door): no button", "Lock Door (M1_Door): index 2 past m_Key",
                                      "Lock Door (M1_Door): no button"}));
  // A new object is never taken for a destroyed one, however many came and went.
  capture.Clear();
  for (int i = 0; i < 200; ++i) {
    engine::GameObject* made = engine::GameObject::Create("Door");
    Log::Fault(FaultKind::Content, *made, "Lock", "M1_Door", "no button");
    engine::DestroyImmediate(made);
  }
  EXPECT_EQ(capture.Count(LogLevel::Warning), 200u);
}

}  // namespace
