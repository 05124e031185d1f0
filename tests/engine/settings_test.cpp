// The settings store: typed values, persistence and damaged store files.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>

#include "engine/engine.h"
#include "support/temp_world.h"

namespace {

using engine::Settings;

class SettingsTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  std::filesystem::path StoreFile() const { return dataDir() / "settings.json"; }
};

TEST_F(SettingsTest, ValuesSurviveANewWorldOnTheSameFolder) {
  Settings::SetInt("ForceOpenLog", 2);
  Settings::SetFloat("volume", 0.25f);
  Settings::SetString("Language", "中文");
  Settings::SetInt("gone", 1);
  Settings::DeleteKey("gone");
  Restart();
  EXPECT_EQ(Settings::GetInt("ForceOpenLog"), 2);
  EXPECT_FLOAT_EQ(Settings::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Settings::GetString("Language"), "中文");
  EXPECT_FALSE(Settings::HasKey("gone"));
  EXPECT_TRUE(Settings::HasKey("volume"));
}

TEST_F(SettingsTest, WrongTypeOrMissingKeyGivesTheDefault) {
  Settings::SetString("text", "12");
  Settings::SetInt("number", 7);
  EXPECT_EQ(Settings::GetInt("text", -1), -1);
  EXPECT_FLOAT_EQ(Settings::GetFloat("number", 1.5f), 1.5f);
  EXPECT_EQ(Settings::GetString("number", "d"), "d");
  EXPECT_EQ(Settings::GetInt("missing"), 0);
  EXPECT_EQ(Settings::GetInt("missing", 9), 9);
  // A value changes type when written again.
  Settings::SetFloat("number", 2.5f);
  EXPECT_FLOAT_EQ(Settings::GetFloat("number"), 2.5f);
  EXPECT_EQ(Settings::GetInt("number", -3), -3);
}

TEST_F(SettingsTest, TruncatedStoreIsKeptAsideAndStoreStartsEmpty) {
  Settings::SetInt("a", 1);
  Settings::SetString("b", "text");
  auto full = engine::files::ReadAll(StoreFile()).value();
  {
    std::ofstream out(StoreFile(), std::ios::binary | std::ios::trunc);
    out << full.substr(0, full.size() / 2);
  }
  engine::LogCapture log;
  Restart();
  EXPECT_FALSE(Settings::HasKey("a"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "kept aside"));
  auto bad = StoreFile();
  bad += ".bad";
  EXPECT_EQ(engine::files::ReadAll(bad).value(), full.substr(0, full.size() / 2));
  Settings::SetInt("c", 3);
  Restart();
  EXPECT_EQ(Settings::GetInt("c"), 3);
}

TEST_F(SettingsTest, MalformedEntriesAreSkippedAndTheRestKept) {
  {
    std::ofstream out(StoreFile());
    out << R"({"ok": {"int": 4}, "odd": {"int": "x"}, "weird": 5, "f": {"float": 0.5}})";
  }
  engine::LogCapture log;
  Restart();
  EXPECT_EQ(Settings::GetInt("ok"), 4);
  EXPECT_FLOAT_EQ(Settings::GetFloat("f"), 0.5f);
  EXPECT_FALSE(Settings::HasKey("odd"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u) << "one per dropped entry, one for the copy kept aside";
}

TEST_F(SettingsTest, FloatsAreWrittenInTheCLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  Settings::SetFloat("x", 1.5f);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_NE(engine::files::ReadAll(StoreFile())->find("1.5"), std::string::npos);
}

TEST(AtomicWriteTest, FailedWriteLeavesTheOldFileAndSaysWhy) {
  testing_support::TempDir dir;
  auto file = dir.path() / "save.json";
  ASSERT_TRUE(engine::files::WriteAtomic(file, "old"));
  std::string error;
  EXPECT_FALSE(engine::files::WriteAtomic(dir.path() / "save.json" / "child", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(engine::files::ReadAll(file).value(), "old");
  ASSERT_TRUE(engine::files::WriteAtomic(file, "new"));
  EXPECT_EQ(engine::files::ReadAll(file).value(), "new");
  int leftovers = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) leftovers += e.path() != file;
  EXPECT_EQ(leftovers, 0) << "no temporary file is left behind";
}

}  // namespace
