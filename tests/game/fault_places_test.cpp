// Faults name their caller's place: every helper that reports a fault for its callers takes
// the caller's source location and hands it on to the log's record, so the record names the
// line that asked, not the helper's own; debug and sanitized builds print it after Program and
// Template faults, release builds print the lines as they were.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/guard.h"
#include "engine/templates/template.h"
#include "foundation/static_state.h"
#include "gamedata/config_table.h"
#include "puzzles/lock_base.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_world.h"
#include "ui/ui_links.h"

// A table document with one member of rows, for a loader to find missing.
struct PlantedDoc {
  std::vector<int> rows;
};
QUORVAN_JSON_FIELDS(PlantedDoc, rows);

namespace {

using engine::FaultKind;

constexpr std::string_view kThisFile = "fault_places_test.cpp";

struct PlaceCase {
  const char* what;
  FaultKind kind;
  const char* who;
  std::function<void(engine::World&)> act;  // calls the helper from this file
};
std::ostream& operator<<(std::ostream& os, const PlaceCase& c) { return os << c.what; }

const PlaceCase kPlaceCases[] = {
    {"LockBase::ReportFault", FaultKind::Template, "Lock",
     [](engine::World& w) {
       auto* lock = w.CreateGameObject("PlantedLock")->AddComponent<LockBase>();
       lock->ReportFault("a planted fault");
     }},
    {"LockBase::InRange", FaultKind::Template, "Lock",
     [](engine::World& w) {
       auto* lock = w.CreateGameObject("PlantedLock")->AddComponent<LockBase>();
       EXPECT_FALSE(lock->InRange(5, 2, "the planted list"));
     }},
    {"ConfigTables::Load (a rows member missing)", FaultKind::Content, "ConfigTables",
     [](engine::World&) { EXPECT_NE(ConfigTables::Load<PlantedDoc>(R"({"other": []})", "PlantedTable"), nullptr); }},
    {"UiLinks::Linked (a link not set)", FaultKind::Program, "UiLinks",
     [](engine::World&) {
       const std::function<void()> unset;
       EXPECT_FALSE(UiLinks::Linked(unset, "PlantedLink"));
     }},
    {"engine::Guard (a callback that throws)", FaultKind::Program, "Guard",
     [](engine::World&) {
       EXPECT_FALSE(engine::Guard("a planted hook", nullptr, [] { throw std::runtime_error("x"); }));
     }},
};

class FaultPlacesTest : public ::testing::TestWithParam<PlaceCase> {
 protected:
  void SetUp() override { quorvan::StaticState::ResetAll(); }
  void TearDown() override { quorvan::StaticState::ResetAll(); }
  testing_support::WorldFixture fx;
};

TEST_P(FaultPlacesTest, TheRecordNamesTheCallersLineNotTheHelpers) {
  const PlaceCase& c = GetParam();
  engine::LogCapture log;
  c.act(fx.world());
  const auto faults = log.Faults(c.kind, c.who);
  ASSERT_FALSE(faults.empty()) << "no fault of " << c.who;
  EXPECT_TRUE(std::string_view(faults.front().where.file_name()).ends_with(kThisFile))
      << faults.front().where.file_name() << ":" << faults.front().where.line();
  EXPECT_GT(faults.front().where.line(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Helpers, FaultPlacesTest, ::testing::ValuesIn(kPlaceCases), testing_support::NamedCases{});

// A template's faults are each said at the check that found them, two checks two lines.
TEST(TemplateFaultPlacesTest, EachFaultOfATemplateNamesTheCheckThatFoundIt) {
  engine::LogCapture log;
  auto t = engine::Template::Parse(
      "Planted",
      R"({"name": "Planted", "children": [{"name": "A", "rect": {"bogus": 1}}, {"name": "B", "transform": 3}]})");
  ASSERT_NE(t, nullptr);
  const auto faults = log.Faults(FaultKind::Content, "Template");
  ASSERT_GE(faults.size(), 2u);
  for (const auto& f : faults) EXPECT_TRUE(std::string_view(f.where.file_name()).ends_with("template.cpp"));
  EXPECT_NE(faults[0].where.line(), faults[1].where.line()) << "two checks, two lines: not the helper's one line";
}

// The printed line: the place follows Program and Template faults in debug and sanitized
// builds; release builds, and the other kinds, print the text alone.
TEST(PrintedFaultPlacesTest, ProgramFaultsShowTheirPlaceInCheckedBuildsOnly) {
  engine::LogSink previous = engine::SetLogSink({});
  testing::internal::CaptureStderr();
  engine::Fault(FaultKind::Program, "Planted", "a broken contract");
  const unsigned line = __LINE__ - 1;
  engine::Fault(FaultKind::Content, "Planted", "a missing row");
  engine::LogError("a fixed line");
  const std::string printed = testing::internal::GetCapturedStderr();
  engine::SetLogSink(std::move(previous));
  const std::string place = " (at tests/game/fault_places_test.cpp:" + std::to_string(line) + ")\n";
  if (engine::kCheckedBuild)
    EXPECT_NE(printed.find("[error] Planted: a broken contract" + place), std::string::npos) << printed;
  else EXPECT_NE(printed.find("[error] Planted: a broken contract\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("[warning] Planted: a missing row\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("[error] a fixed line\n"), std::string::npos) << printed;
}

}  // namespace
