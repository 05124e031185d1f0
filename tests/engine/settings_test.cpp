// The settings store: typed values, persistence and damaged store files.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>

#include "engine/engine.h"
#include "support/temp_world.h"

namespace {

using engine::PlayerPrefs;

class SettingsTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  std::filesystem::path StoreFile() const { return dataDir() / "playerprefs.json"; }
};

TEST_F(SettingsTest, ValuesSurviveANewWorldOnTheSameFolder) {
  PlayerPrefs::SetInt("ForceOpenLog", 2);
  PlayerPrefs::SetFloat("volume", 0.25f);
  PlayerPrefs::SetString("Language", "中文");
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::DeleteKey("gone");
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("ForceOpenLog"), 2);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "中文");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_TRUE(PlayerPrefs::HasKey("volume"));
}

TEST_F(SettingsTest, WrongTypeOrMissingKeyGivesTheDefault) {
  PlayerPrefs::SetString("text", "12");
  PlayerPrefs::SetInt("number", 7);
  EXPECT_EQ(PlayerPrefs::GetInt("text", -1), -1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("number", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("number", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 9), 9);
  // A value changes type when written again.
  PlayerPrefs::SetFloat("number", 2.5f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("number"), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("number", -3), -3);
}

TEST_F(SettingsTest, TruncatedStoreIsKeptAsideAndStoreStartsEmpty) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "text");
  auto full = engine::files::ReadAll(StoreFile()).value();
  {
    std::ofstream out(StoreFile(), std::ios::binary | std::ios::trunc);
    out << full.substr(0, full.size() / 2);
  }
  engine::LogCapture log;
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "kept aside"));
  auto bad = StoreFile();
  bad += ".bad";
  EXPECT_EQ(engine::files::ReadAll(bad).value(), full.substr(0, full.size() / 2));
  PlayerPrefs::SetInt("c", 3);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);
}

TEST_F(SettingsTest, MalformedEntriesAreSkippedAndTheRestKept) {
  {
    std::ofstream out(StoreFile());
    out << R"({"ok": {"int": 4}, "odd": {"int": "x"}, "weird": 5, "f": {"float": 0.5}})";
  }
  engine::LogCapture log;
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("ok"), 4);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
  EXPECT_FALSE(PlayerPrefs::HasKey("odd"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

TEST_F(SettingsTest, FloatsAreWrittenInTheCLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  PlayerPrefs::SetFloat("x", 1.5f);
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
