// The saved-state façade: done flags, typed readings, settings properties, analytics flags
// and review mode.
#include <gtest/gtest.h>

#include "gamedata/data_mgr.h"
#include "tests/gamedata/save_fixture.h"

namespace gamedata_testing {
namespace {

using engine::LogLevel;

// Checks how stored texts come back through the typed readers, and which archive and text each
// writer produces. The tests start as an editor build with chapter 1 open, so chapter keys land in
// the Mission1 archive, while settings and analytics flags go to archives of their own. Editor
// saves are plain JSON, which lets the tests compare raw files as text. A test that needs a
// missing archive resets the static pointer itself, after SetUp has filled it.
class DataMgrTest : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    SetEditor(true);
    InitGameDataWithoutTables();
    // Initialisation opens no chapter, so without this call m_ArcMissionData would be empty and
    // Store would dereference null.
    GameDataManager::GetMissionDatas(1);
  }
  // Stores the text as it is, bypassing the typed writers.
  void Store(const std::string& key, const std::optional<std::string>& text) {
    // Passing nullopt stores a null under the key, which is a different state from the key being
    // absent.
    GameDataManager::m_ArcMissionData->SaveData(key, text);
  }
};

TEST_F(DataMgrTest, ReadingsOfStoredTexts) {
  // absent is marked by nullopt in `text`
  struct Case {
    std::optional<std::string> text;
    // Expected from all three done checks alike. In these rows only a whole integer above zero
    // counts: " 4 " is done, while "-3", "1.5" and "True" are not.
    bool isDo;
    // The text is taken whole or not at all: "12a", "1.5" and the out-of-range "99999999999" give
    // 7 rather than a partial number.
    int getInt;      // default 7
    bool getBoolF;   // default false
    // A row where this column differs from the one before shows that the default was used, which
    // happens just for absent and empty text. "0" reads as false and the other texts as true, even
    // "False".
    bool getBoolT;   // default true
    float getFloat;  // default 0.5
  } cases[] = {
      {std::nullopt, false, 7, false, true, 0.5f},
      {"", false, 7, false, true, 0.5f},
      {"0", false, 0, false, false, 0.0f},
      {"1", true, 1, true, true, 1.0f},
      {"2", true, 2, true, true, 2.0f},
      {"-3", false, -3, true, true, -3.0f},
      {"True", false, 7, true, true, 0.5f},
      {"False", false, 7, true, true, 0.5f},
      {"true", false, 7, true, true, 0.5f},
      {"12a", false, 7, true, true, 0.5f},
      {" 4 ", true, 4, true, true, 4.0f},
      {"1.5", false, 7, true, true, 1.5f},
      {"99999999999", false, 7, true, true, 99999999999.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("(absent)"));
    // Removes the previous row's value, so that the absent row really has no key.
    GameDataManager::DeleteMissionData("k");
    if (c.text) Store("k", *c.text);
    EXPECT_EQ(DataMgr::IsDo("k"), c.isDo);
    EXPECT_EQ(DataMgr::HaveKey("k"), c.isDo);
    EXPECT_EQ(GameDataManager::GetOpreationData("k"), c.isDo);
    EXPECT_EQ(DataMgr::GetInt("k", 7), c.getInt);
    EXPECT_EQ(DataMgr::GetBool("k", false), c.getBoolF);
    EXPECT_EQ(DataMgr::GetBool("k", true), c.getBoolT);
    EXPECT_FLOAT_EQ(DataMgr::GetFloat("k", 0.5f), c.getFloat);
  }
  // GetString keeps three states apart: null and absent give the default, but an empty text is a
  // value and comes back empty.
  Store("n", std::nullopt);
  EXPECT_EQ(DataMgr::GetString("n", "def"), "def") << "a stored null reads as the default";
  Store("e", "");
  EXPECT_EQ(DataMgr::GetString("e", "def"), "");
  EXPECT_EQ(DataMgr::GetString("absent", "def"), "def");
}

TEST_F(DataMgrTest, TypedWritersStoreTheirTexts) {
  DataMgr::SaveDo("a");
  // An explicit "0" leaves a key that exists but is not done, as the IsDo check on "b" shows.
  DataMgr::SaveDo("b", "0");
  DataMgr::SaveInt("c", -12);
  DataMgr::SaveString("d", "txt");
  DataMgr::SaveBool("e", true);
  DataMgr::SaveBool("f", false);
  DataMgr::SaveFloat("g", 0.1f);
  DataMgr::SaveLong("h", 1234567890123LL);
  DataMgr::SetExitSceneName("M1_3_Hall");
  GameDataManager::SaveOperationData("i");
  GameDataManager::SaveMissionData("j", "x");
  // The exact comparison also fixes the form of the file: keys stay in the order of writing,
  // booleans become 1 and 0, and 0.1f is written as 0.1 without extra digits.
  EXPECT_EQ(Raw("Mission1"), R"({"data":{"a":{"Value":"1"},"b":{"Value":"0"},"c":{"Value":"-12"},"d":{"Value":"txt"},)"
                             R"("e":{"Value":"1"},"f":{"Value":"0"},"g":{"Value":"0.1"},"h":{"Value":"1234567890123"},)"
                             R"("ExitSceneName":{"Value":"M1_3_Hall"},"i":{"Value":"1"},"j":{"Value":"x"}}})");
  EXPECT_TRUE(DataMgr::IsDo("e")) << "SaveBool(true) is a done flag";
  EXPECT_FALSE(DataMgr::IsDo("b"));
  EXPECT_EQ(DataMgr::ExitSceneName(), "M1_3_Hall");
  EXPECT_EQ(GameDataManager::GetMissionData("c", 0), -12);
  EXPECT_FLOAT_EQ(GameDataManager::GetMissionData("g", 0.0f), 0.1f);

  // "j" was the latest key written, so it is the one to go.
  DataMgr::DeleteLast();
  EXPECT_FALSE(GameDataManager::m_ArcMissionData->HasKey("j"));
}

TEST_F(DataMgrTest, EveryChapterWriteReachesTheAnalyticsHookEvenWithoutAnArchive) {
  engine::LogCapture log;
  DataMgr::SaveDo("k1");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "k1______False______False______False"));
  // The next writes have no archive to go to, yet must still produce their log lines.
  GameDataManager::m_ArcMissionData.reset();
  log.Clear();
  DataMgr::SaveDo("k2");
  DataMgr::SaveInt("", 3);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "k2______False______False______False"));
  bool emptyKey = false;
  // Compares whole texts, because the empty key's line is also the tail of the k2 line and a
  // substring match would accept that one.
  for (const auto& t : log.Texts(LogLevel::Info)) emptyKey |= t == "______False______False______False";
  EXPECT_TRUE(emptyKey) << "an empty key too";
  EXPECT_FALSE(DataMgr::IsDo("k2"));
  // "k1" was saved as "1" earlier, so a 5 here can only be the default.
  EXPECT_EQ(DataMgr::GetInt("k1", 5), 5) << "reads give defaults with no chapter open";
  EXPECT_EQ(DataMgr::GetString("k1", "d"), "d");
}

TEST_F(DataMgrTest, SettingsPropertiesDefaultsAndStoredForms) {
  struct Case {
    const char* key;
    std::function<std::string()> read;  // the property as text
    std::string defaultReading;
    std::function<void()> write;
    // Settings flags are stored as "True" and "False", unlike SaveBool in the chapter archive,
    // which stores 1 and 0.
    std::string stored;
    std::string reading;
  } cases[] = {
      {"Gold", [] { return std::to_string(DataMgr::Gold()); }, "0", [] { DataMgr::SetGold(12); }, "12", "12"},
      {"AdCount", [] { return std::to_string(DataMgr::AdCount()); }, "0", [] { DataMgr::SetAdCount(3); }, "3", "3"},
      {"BuyAd", [] { return Log::Text(DataMgr::IsBuyAd()); }, "False", [] { DataMgr::SetIsBuyAd(true); }, "True",
       "True"},
      {"Appraise", [] { return Log::Text(DataMgr::IsAppraise()); }, "False", [] { DataMgr::SetIsAppraise(true); },
       "True", "True"},
      {"OpenSound", [] { return Log::Text(DataMgr::IsOpenSound()); }, "True", [] { DataMgr::SetIsOpenSound(false); },
       "False", "False"},
      {"IsPrivacyOk", [] { return Log::Text(DataMgr::IsPrivacyOk()); }, "False", [] { DataMgr::SetIsPrivacyOk(true); },
       "True", "True"},
      {"Language", [] { return std::to_string(DataMgr::Language()); }, "-1", [] { DataMgr::SetLanguage(2); }, "2", "2"},
      {"NowChapter", [] { return std::to_string(DataMgr::NowChapter()); }, "1", [] { DataMgr::SetNowChapter(3); }, "3",
       "3"},
      {"IsGuideOK", [] { return Log::Text(DataMgr::IsGuideOK()); }, "False", [] { DataMgr::SetIsGuideOK(true); },
       "True", "True"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Must come before the write, while the key is still absent.
    EXPECT_EQ(c.read(), c.defaultReading);
    c.write();
    EXPECT_EQ(GameDataManager::GetSetttingData(c.key, "?"), c.stored);
    EXPECT_EQ(c.read(), c.reading);
  }
  EXPECT_TRUE(DataMgr::IsDo("GuideEnd")) << "IsGuideOK = true also marks the chapter";
  EXPECT_FALSE(GameDataManager::m_ArcMissionData->HasKey("Gold")) << "settings stay out of the chapter archive";

  // "True" is the only true text of the settings flags.
  GameDataManager::SaveSetting("OpenSound", "true");
  // An absent OpenSound reads as true, so false here means the lower-case text was looked at and
  // refused, not skipped.
  EXPECT_FALSE(DataMgr::IsOpenSound());
}

TEST_F(DataMgrTest, NonNumberSettingGivesTheDefaultWithAWarning) {
  struct Case {
    const char* key;
    std::function<int()> read;
    int fallback;
  } cases[] = {
      {"Gold", [] { return DataMgr::Gold(); }, 0},
      {"AdCount", [] { return DataMgr::AdCount(); }, 0},
      {"Language", [] { return DataMgr::Language(); }, -1},
      {"NowChapter", [] { return DataMgr::NowChapter(); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // "1e3" and "3.5" are numbers but not integers; they are refused whole, not cut to 1 or 3.
    for (const char* bad : {"lots", "", "1e3", "3.5"}) {
      GameDataManager::SaveSetting(c.key, bad);
      // A fresh capture for each text makes every bad reading give its own warning.
      engine::LogCapture log;
      EXPECT_EQ(c.read(), c.fallback) << bad;
      EXPECT_TRUE(log.HasFault(FaultKind::Input, "DataMgr", "not a number")) << bad;
    }
  }
}

TEST_F(DataMgrTest, SettingsWithoutTheArchiveReadDefaultsAndDropWrites) {
  GameDataManager::m_ArcSettingData.reset();
  DataMgr::SetGold(50);
  // The 50 is dropped, not held in memory for later.
  EXPECT_EQ(DataMgr::Gold(), 0);
  EXPECT_TRUE(DataMgr::IsOpenSound());
  EXPECT_FALSE(Exists("TQ_Setting"));
}

TEST_F(DataMgrTest, ReviewModeKeepsTheSavedChapter) {
  DataMgr::SetNowChapter(2);
  DataMgr::IsReView = true;
  EXPECT_EQ(DataMgr::NowChapter(), 1) << "the review chapter starts at 1";
  DataMgr::SetNowChapter(3);
  EXPECT_EQ(DataMgr::NowChapter(), 3);
  // The 3 set in review mode never reached the settings, which still hold the 2 saved before it.
  EXPECT_EQ(GameDataManager::GetSetttingData("NowChapter", ""), "2");
  DataMgr::IsReView = false;
  EXPECT_EQ(DataMgr::NowChapter(), 2);
  DataMgr::IsReView = true;
  EXPECT_EQ(DataMgr::NowChapter(), 3) << "the review chapter is kept in memory";
}

TEST_F(DataMgrTest, AnalyticsFlags) {
  engine::LogCapture log;
  // An empty key is refused here and creates no file, whereas a chapter write with an empty key
  // still reaches its hook.
  DataMgr::SaveDoAnalysis("");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "---保存统计等级任务数据 key 不能为空----"));
  EXPECT_FALSE(Exists("TQ_Analysis"));
  EXPECT_FALSE(DataMgr::IsDoAnalysis("a"));
  DataMgr::SaveDoAnalysis("a");
  EXPECT_TRUE(DataMgr::IsDoAnalysis("a"));
  EXPECT_EQ(Raw("TQ_Analysis"), R"({"data":{"a":{"Value":"1"}}})");
  GameDataManager::SaveAnalysisData("b", "0");
  EXPECT_FALSE(DataMgr::IsDoAnalysis("b"));
  EXPECT_FALSE(DataMgr::IsDo("a")) << "analytics flags are not chapter flags";
}

}  // namespace
}  // namespace gamedata_testing
