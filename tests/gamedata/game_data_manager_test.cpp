// The game data manager: start-up load, chapter archives, reset, guarded forwards, and a
// save rebuilt from disk.
#include <gtest/gtest.h>

#include "gamedata/game_data_manager.h"
#include "tests/gamedata/save_fixture.h"

namespace gamedata_testing {
namespace {

using engine::LogLevel;

// Follows saves through the static manager: start-up load, opening a chapter, writing its
// archives, resetting it and reading everything back from disk. The manager holds one open chapter
// at a time in static pointers, and the tests here start with none open, so a test calls
// GetMissionDatas before it relies on chapter data. FillOpenChapter names its entries after a tag,
// which lets later checks tell one chapter's or one round's data from another's. The table tests
// at the end supply config tables and call Init themselves.
class GameDataManagerTest : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    SetEditor(true);
    InitGameDataWithoutTables();
  }
  // Writes something into each of the open chapter's five archives.
  static void FillOpenChapter(const std::string& tag) {
    DataMgr::SaveDo(tag + "_op");
    GameDataManager::SaveGetBagData(tag + "_item");
    GameDataManager::SavePhoneChatData("c", tag + "_p");
    GameDataManager::SaveMailData(tag + "_mail", 0);
    // This call and the three after it share the Clues archive, which is how eight calls fill five
    // files.
    GameDataManager::SaveClue(tag + "_clue", 1);
    GameDataManager::SaveInference(tag + "_inf", 1);
    GameDataManager::SaveResult(tag + "_res", 1);
    GameDataManager::SaveItemTipById(tag + "_tip");
  }
};

TEST_F(GameDataManagerTest, InitLoadsWithoutWritingAFile) {
  EXPECT_TRUE(GameDataManager::IsInit);
  EXPECT_TRUE(GameDataManager::m_ArcSettingData);
  EXPECT_TRUE(GameDataManager::AnalysisData());
  EXPECT_EQ(GameDataManager::m_ArcSettingData->fileName(), "TQ_Setting");
  EXPECT_EQ(GameDataManager::AnalysisData()->fileName(), "TQ_Analysis");
  // Loading an absent archive must not create its file; files appear with the first save.
  EXPECT_EQ(FileCount(), 0u) << "a first run leaves the save folder empty";
}

TEST_F(GameDataManagerTest, ChapterArchivesUseTheChapterFileNames) {
  struct Case {
    int chapter;
    // The base name of the chapter's files: 1 and 7 get the Mission prefix, while 0 and 9 use the
    // bare number. The suffixes are added to it, so chapter 9 keeps its bag in "9Bag".
    std::string n;
  } cases[] = {{1, "Mission1"}, {7, "Mission7"}, {0, "0"}, {9, "9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    GameDataManager::GetMissionDatas(c.chapter);
    EXPECT_EQ(GameDataManager::MissionFileName(), c.n);
    FillOpenChapter("x");
    for (const char* suffix : {"", "Bag", "PhoneChats", "Mail", "Clues"}) EXPECT_TRUE(Exists(c.n + suffix)) << suffix;
  }
}

TEST_F(GameDataManagerTest, GuardedForwardsWithNoChapterOpen) {
  GameDataManager::SaveGetBagData("a");
  GameDataManager::SavePhoneChatData("c", "p");
  GameDataManager::SavePhoneParagraphData("p", 2, true);
  GameDataManager::SaveMailData("m", 1);
  GameDataManager::DeleteLast();
  GameDataManager::DeleteMissionData("a");
  // The guarded calls answer with a neutral value: false, an empty list, null or 0.
  EXPECT_FALSE(GameDataManager::SaveDeleteBagData("a"));
  EXPECT_TRUE(GameDataManager::GetArcBagItems().empty());
  EXPECT_FALSE(GameDataManager::HaveBagItem("a"));
  EXPECT_EQ(GameDataManager::GetArcPhoneChatsData(), nullptr);
  EXPECT_EQ(GameDataManager::GetArcPhoneChatsLastData("p"), 0);
  // The unguarded ones say so instead of touching a missing archive.
  engine::LogCapture log;
  EXPECT_FALSE(GameDataManager::HasMailByName("m"));
  EXPECT_EQ(GameDataManager::GetSumSense(), 0);
  GameDataManager::SaveClue("c", 1);
  EXPECT_TRUE(log.HasFault(FaultKind::Program, "GameDataManager", "no chapter archive is open"));
  // None of the writes above was redirected to some default file.
  EXPECT_EQ(FileCount(), 0u);
}

TEST_F(GameDataManagerTest, SettingReadsAndChapterCompletion) {
  // The boolean reading uses its default only when the settings archive itself is missing, as the
  // end of this test shows. With the archive loaded, absent, empty and null all read as false.
  EXPECT_FALSE(GameDataManager::GetSetttingData("k", true)) << "absent gives false, not the default";
  GameDataManager::SaveSetting("k", "");
  EXPECT_FALSE(GameDataManager::GetSetttingData("k", true));
  GameDataManager::SaveSetting("k", "x");
  EXPECT_TRUE(GameDataManager::GetSetttingData("k", false));
  GameDataManager::m_ArcSettingData->SaveData("n", std::nullopt);
  // The second argument picks the overload, and the text one treats a null differently: it falls
  // back to the default.
  EXPECT_EQ(GameDataManager::GetSetttingData("n", "def"), "def") << "a stored null gives the default";
  EXPECT_FALSE(GameDataManager::GetSetttingData("n", true));

  struct Case {
    std::optional<std::string> stored;
    // Completion needs a number above zero. "1.0" counts, so the text is not read strictly as an
    // integer, while empty and non-numeric texts mean not complete.
    bool complete;
  } cases[] = {{std::nullopt, false}, {"0", false}, {"1", true},   {"2", true},
               {"1.0", true},         {"", false},  {"abc", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(absent)"));
    // Clears the previous row's text, so that the first case tests a key that is absent.
    GameDataManager::m_ArcSettingData->DelateData("CompletedChapter3");
    if (c.stored) GameDataManager::SaveSetting("CompletedChapter3", *c.stored);
    EXPECT_EQ(GameDataManager::HasComplete(3), c.complete);
  }

  // Comes last because everything above needs the archive. The same read of "k" that gave false
  // now gives its default, true.
  GameDataManager::m_ArcSettingData.reset();
  EXPECT_TRUE(GameDataManager::GetSetttingData("k", true));
  EXPECT_EQ(GameDataManager::GetSetttingData("k", "def"), "def");
}

TEST_F(GameDataManagerTest, ClearMissionDatasLeavesExactlyWhatTheResetKeeps) {
  GameDataManager::GetMissionDatas(2);
  FillOpenChapter("m2");
  GameDataManager::SaveSetting("CompletedChapter2", "1");
  // Opening chapter 1 closes chapter 2, so the reset below works on a chapter that is not the open
  // one.
  GameDataManager::GetMissionDatas(1);
  FillOpenChapter("m1");

  GameDataManager::ClearMissionDatas(2);
  // The reset treats the files differently: the main one is rewritten empty, the bag, chat and
  // mail files are deleted, and the clue file keeps nothing but its item tips.
  EXPECT_EQ(Raw("Mission2"), R"({"data":{}})");
  EXPECT_FALSE(Exists("Mission2Bag"));
  EXPECT_FALSE(Exists("Mission2PhoneChats"));
  EXPECT_FALSE(Exists("Mission2Mail"));
  EXPECT_EQ(Raw("Mission2Clues"),
            R"({"m_ClueData":{},"m_InferenceData":{},"m_ResultData":{},"m_ItemTipsData":["m2_tip"]})");
  // The completion mark is overwritten with "0", not removed.
  EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter2", ""), "0");
  // Chapter 1 stays open and whole, its bag included.
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission1");
  EXPECT_EQ(GameDataManager::GetArcBagItems(), std::vector<std::string>{"m1_item"});
  EXPECT_TRUE(DataMgr::IsDo("m1_op"));
  // Checks the file as well as memory, since the reset could spoil either one.
  EXPECT_NE(Raw("Mission1").find("m1_op"), std::string::npos);

  // A reset of a chapter with no bag, chat or mail file deletes nothing and logs nothing.
  engine::LogCapture log;
  // The first reset already deleted those three files, so this one meets them missing.
  GameDataManager::ClearMissionDatas(2);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(GameDataManagerTest, ResetOfTheOpenChapterReopensItSoDeletedKeysStayDeleted) {
  GameDataManager::GetMissionDatas(2);
  FillOpenChapter("old");
  // The archives in memory still hold the old keys at this point. If the reset did not reopen
  // them, the next save would write those keys back to disk.
  GameDataManager::ClearMissionDatas(2);

  EXPECT_FALSE(DataMgr::IsDo("old_op"));
  EXPECT_TRUE(GameDataManager::GetArcBagItems().empty());
  EXPECT_EQ(GameDataManager::GetMailInfo("old_mail"), 0);
  EXPECT_FALSE(GameDataManager::HasMailByName("old_mail"));
  // Item tips are the one part of a chapter that survives its reset.
  EXPECT_TRUE(GameDataManager::HasItemTip("old_tip"));
  EXPECT_FALSE(GameDataManager::HaveClue("old_clue"));

  // Writes to each of the five archives again, because a stale key in memory would reach the disk
  // only with a new save.
  DataMgr::SaveDo("new_op");
  GameDataManager::SaveGetBagData("new_item");
  GameDataManager::SavePhoneChatData("c", "new_p");
  GameDataManager::SaveMailData("new_mail", 0);
  GameDataManager::SaveClue("new_clue", 0);
  EXPECT_EQ(Raw("Mission2"), R"({"data":{"new_op":{"Value":"1"}}})");
  EXPECT_EQ(Raw("Mission2Bag"), R"({"m_BagData":["new_item"]})");
  EXPECT_EQ(Raw("Mission2Mail"), R"({"m_MailData":{"new_mail":0}})");
  EXPECT_EQ(Raw("Mission2PhoneChats").find("old_p"), std::string::npos);
  // The old tip stands beside the new clue, while the old clue, inference and result are gone.
  EXPECT_EQ(Raw("Mission2Clues"),
            R"({"m_ClueData":{"new_clue":0},"m_InferenceData":{},"m_ResultData":{},"m_ItemTipsData":["old_tip"]})");
}

TEST_F(GameDataManagerTest, DeveloperClearsOfTheOpenChapter) {
  GameDataManager::GetMissionDatas(1);
  FillOpenChapter("a");
  // "a_p" is the paragraph that FillOpenChapter stored under "c".
  GameDataManager::SavePhoneParagraphData("a_p", 3, true);
  GameDataManager::SaveSense("a_p", 2);
  GameDataManager::ClearAllClue();
  // Narrower than a chapter reset: clues and inferences go, but results stay along with the tips.
  EXPECT_EQ(Raw("Mission1Clues"),
            R"({"m_ClueData":{},"m_InferenceData":{},"m_ResultData":{"a_res":1},"m_ItemTipsData":["a_tip"]})");
  GameDataManager::ClearAllPhone();
  EXPECT_EQ(GameDataManager::GetArcPhoneChatsData()->size(), 0u);
  // Clearing the phone also empties the mail, here by saving an empty map instead of deleting the
  // file. The sense of 2 saved above goes too, so its sum falls to 0.
  EXPECT_EQ(Raw("Mission1Mail"), R"({"m_MailData":{}})");
  EXPECT_EQ(GameDataManager::GetSumSense(), 0);
}

// Everything written through the manager comes back the same after a restart, on a device
// (Base64 files) and in an editor build (plain files).
TEST_F(GameDataManagerTest, SaveThenRestartFromDiskGivesTheSameState) {
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor" : "device");
    Restart();
    // SetUp chose an editor build, so each pass sets its own kind after the restart and before the
    // file manager and archives are initialised.
    SetEditor(editor);
    FileManager::Init();
    // The second pass would otherwise find the encoded device files left by the first.
    for (const auto& e : fs::directory_iterator(FileManager::savePath())) fs::remove(e.path());
    GameDataManager::ResetStatics();
    InitGameDataWithoutTables();
    GameDataManager::GetMissionDatas(3);
    FillOpenChapter("s");
    DataMgr::SaveInt("count", 42);
    // Non-ASCII characters, quotes and a line break test the JSON escaping and, on a device, the
    // Base64 step too.
    DataMgr::SaveString("text", "中文 \"quoted\"\n");
    DataMgr::SaveFloat("f", 2.25f);
    GameDataManager::SaveGetBagData("s_item");
    // FillOpenChapter already saved "s_item", so two saves against one delete leave it in the bag
    // once, ahead of "s_item2".
    GameDataManager::SaveDeleteBagData("s_item");
    GameDataManager::SaveGetBagData("s_item2");
    GameDataManager::SavePhoneChatData("c", "s_p2");
    GameDataManager::SavePhoneChatData("d", "s_p3");
    GameDataManager::SavePhoneParagraphData("s_p", 4, true);
    GameDataManager::SaveSense("s_p2", 3);
    GameDataManager::SaveSensibility("s_p3", 5);
    GameDataManager::SaveMailData("s_mail", 1);
    DataMgr::SetGold(77);
    DataMgr::SetLanguage(2);
    DataMgr::SaveDoAnalysis("s_an");

    // Serialises all seven archives from memory, so a chapter must be open because the pointers
    // are dereferenced unchecked. A member that is not written out, or not read back, makes the
    // two snapshots differ.
    auto snapshot = [] {
      using Quorvan::Core::JsonUtil;
      return JsonUtil::ToJson(*GameDataManager::m_ArcMissionData) + JsonUtil::ToJson(*GameDataManager::m_ArcBagData) +
             JsonUtil::ToJson(*GameDataManager::m_ArcPhoneChatData) +
             JsonUtil::ToJson(*GameDataManager::m_ArchiveMailData) +
             JsonUtil::ToJson(*GameDataManager::m_ArchiveClueData) +
             JsonUtil::ToJson(*GameDataManager::m_ArcSettingData) + JsonUtil::ToJson(*GameDataManager::AnalysisData());
    };
    const std::string before = snapshot();

    Restart();
    SetEditor(editor);
    FileManager::Init();
    // Drops what the manager holds in memory; without this the second snapshot could show the old
    // objects instead of what was read from disk. The files are kept this time.
    GameDataManager::ResetStatics();
    InitGameDataWithoutTables();
    GameDataManager::GetMissionDatas(3);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(DataMgr::GetInt("count", 0), 42);
    EXPECT_EQ(DataMgr::GetString("text", ""), "中文 \"quoted\"\n");
    EXPECT_FLOAT_EQ(DataMgr::GetFloat("f", 0), 2.25f);
    EXPECT_EQ(GameDataManager::GetArcBagItems(), (std::vector<std::string>{"s_item", "s_item2"}));
    EXPECT_EQ(GameDataManager::GetArcPhoneChatsLastData("s_p"), 4);
    EXPECT_EQ(GameDataManager::GetSumSense(), 3);
    EXPECT_EQ(GameDataManager::GetSumSensibility(), 5);
    EXPECT_EQ(GameDataManager::GetMailInfo("s_mail"), 1);
    EXPECT_TRUE(GameDataManager::ClueIsDO("s_clue"));
    EXPECT_EQ(DataMgr::Gold(), 77);
    EXPECT_TRUE(DataMgr::IsDoAnalysis("s_an"));
    if (!editor) {
      // Plain JSON would start with a brace, so another first character shows that the content was
      // encoded.
      EXPECT_NE(Raw("Mission3").front(), '{') << "device files are encoded";
    }
  }
}

TEST_F(GameDataManagerTest, TableGettersWithoutTablesLogAndGiveNothing) {
  // Empties the pointers explicitly, so each getter meets a missing table, logs its own message
  // and returns null.
  GameDataManager::m_ConfigBagData.reset();
  GameDataManager::m_ConfigChatData.reset();
  GameDataManager::m_ConfigRoleData.reset();
  engine::LogCapture log;
  EXPECT_EQ(GameDataManager::GetItemInfo("key"), nullptr);
  EXPECT_EQ(GameDataManager::GetChatData("1"), nullptr);
  EXPECT_EQ(GameDataManager::GetRoleInfo("1"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "----------Config_BagData 配置表未初始化!"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "----------Config_ChatData 配置表未初始化!"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "----------Config_RoleData 配置表未初始化!"));
}

}  // namespace
}  // namespace gamedata_testing

namespace gamedata_testing {
namespace {

// Leaves Init to the tests, which must first put their tables in place with LoadTables.
class GameDataManagerTablesTest : public TablesFixture {};

TEST_F(GameDataManagerTablesTest, InitLoadsTheTablesAndTheGettersReadThem) {
  // Two rows are odd on purpose: a bag item with an empty name, and a second role with the ID "r".
  // Neither may stop the load.
  LoadTables(
      {{"BagItem",
        R"({"bagItem":[{"ID":"7","Name":"key","Type":3,"NeedChildItem":["a"],"CompoundName":"b"},{"Name":""}]})"},
       {"ChatData", R"({"chatData":[{"ID":"100","AttenID":"c"}]})"},
       {"RoleData", R"({"roleData":[{"ID":"r","NameID":"1"},{"ID":"r","NameID":"2"}]})"},
       {"Describe", R"({"describe":[{"ID":"7","Ch":"钥匙"}]})"}});
  GameDataManager::Init();
  ASSERT_TRUE(GameDataManager::m_ConfigBagData);
  auto item = GameDataManager::GetItemInfo("key");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->m_ItemName, "key");
  EXPECT_TRUE(item->m_HostCompound);
  EXPECT_EQ(item->m_compoundName, "b");
  // The first item is still held here, so its address cannot be reused and different pointers mean
  // separate objects.
  EXPECT_NE(GameDataManager::GetItemInfo("key"), item) << "a new item each time";
  EXPECT_EQ(GameDataManager::GetItemInfo("none"), nullptr);
  ASSERT_TRUE(GameDataManager::GetChatData("100"));
  EXPECT_EQ(GameDataManager::GetChatData("100")->AttenID, "c");
  ASSERT_TRUE(GameDataManager::GetRoleInfo("r"));
  // For roles the later row with the same ID wins, while a repeated chat ID stops Init, as the
  // next test shows.
  EXPECT_EQ(GameDataManager::GetRoleInfo("r")->NameID, "2");
  EXPECT_EQ(FileCount(), 0u);
}

TEST_F(GameDataManagerTablesTest, DuplicateTableKeyStopsInit) {
  // The bag table is valid though empty, so the load gets past it and fails at the repeated chat
  // ID 100.
  LoadTables({{"BagItem", R"({"bagItem":[]})"}, {"ChatData", R"({"chatData":[{"ID":"100"},{"ID":"100"}]})"}});
  engine::LogCapture log;
  EXPECT_ANY_THROW(GameDataManager::Init());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "------------>有相同的对话ID:  100"));
  // The exception leaves Init half done: the flag stays false, and the analysis archive, which is
  // loaded after the tables, is never set.
  EXPECT_FALSE(GameDataManager::IsInit);
  EXPECT_FALSE(GameDataManager::AnalysisData()) << "the load stopped at that table";
}

}  // namespace
}  // namespace gamedata_testing
