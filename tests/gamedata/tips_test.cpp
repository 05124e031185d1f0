// The hint catalogue and its bought-hint record "GameTips", and the skip prices.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gamedata/data_mgr.h"
#include "gamedata/tip_manager.h"
#include "tests/gamedata/table_fixture.h"

namespace gamedata_testing {
namespace {

using engine::LogLevel;
namespace fs = std::filesystem;

// Chapter 10 is there because its ids begin with the same digit as chapter 1's, which catches
// matching by first character. Chapters 3, 4 and 5 have no pages.
constexpr const char* kTipConfig = R"({"tipConfig":[
  {"ID":"1_1","UseGold":10,"Condition":"1_a"},{"ID":"1_2","UseGold":10},{"ID":"1_3","UseGold":20},
  {"ID":"2_1","UseGold":30},{"ID":"10_1","UseGold":40}]})";
// Buying "1_3", or meeting "1_done", grants "1_1" and "1_2". The empty part between the commas
// must grant nothing.
constexpr const char* kNeedSkip = R"({"needSkipTip":[
  {"ID":"1_3","Condition":"1_done","CloseTips":"1_1,,1_2"},{"ID":"2_1","CloseTips":""}]})";
constexpr const char* kTipsword = R"({"tipsword":[
  {"ID":"1_1","TextCN":"看看门","TextEN":"Look at the door","TextCNT":"看看門","TextJP":"ドア"}]})";
constexpr const char* kItemTips = R"({"itemtips":[{"ID":"i1","UseGold":5,"Ch":"钥匙","En":"Key"}]})";

// SetUp puts the tables in memory, while the bought-hint record is a real file in the save folder.
// A test writes that file first if it needs one, calls Tips() to load tables and record, then
// checks both the manager's list and the file, which may differ in order.
class TipsTest : public TableTest {
 protected:
  void SetUp() override {
    // Must come first: the base set-up assigns the whole table map and would wipe entries added
    // before it.
    TableTest::SetUp();
    tables["TipConfig"] = kTipConfig;
    tables["NeedSkipTip"] = kNeedSkip;
    tables["Tipsword"] = kTipsword;
    tables["Itemtips"] = kItemTips;
    GameDataManager::Init();
  }
  void TearDown() override {
    // The managers are destroyed so that the next test does not begin with this one's catalogue
    // and record.
    if (auto* tips = TipManager::Instance()) world.world().DestroyImmediate(tips->gameObject());
    if (auto* skip = SkipManager::Instance()) world.world().DestroyImmediate(skip->gameObject());
    TableTest::TearDown();
  }
  // Init reads the record, so WriteRecord has to come before this call. Calling it again on the
  // same manager reads the file afresh.
  TipManager* Tips() {
    TipManager* tips = TipManager::Instance();
    tips->Init("TipConfig", "Tipsword", "GameTips");
    return tips;
  }
  fs::path RecordPath() const { return fs::path(FileManager::savePath()) / "GameTips"; }
  // A missing file also gives an empty string, so tests that care about absence ask fs::exists.
  std::string RecordFile() const {
    std::ifstream in(RecordPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything reads it.
  void WriteRecord(const std::string& text) { std::ofstream(RecordPath(), std::ios::binary) << text; }
  // Writes each entry as its id, with "+" after a completed one, in the order held in memory.
  static std::vector<std::string> Ids(const TipManager* tips) {
    std::vector<std::string> ids;
    for (const auto& t : tips->GameTips()) ids.push_back(t.ID + (t.IsComplete ? "+" : ""));
    return ids;
  }
};

TEST_F(TipsTest, BuyingAHintGrantsItsListedHintsAndSortsTheRecord) {
  WriteRecord(R"([{"ID":"1_2","IsComplete":false}])");
  TipManager* tips = Tips();
  // "1_3" is appended first, then its listed hints: "1_1" is new and joins as complete, while
  // "1_2" is already there and stays single and incomplete.
  ASSERT_TRUE(tips->AddUnLock("1_3", -1));
  // The file holds the record as it grew; memory follows the page order.
  EXPECT_EQ(RecordFile(),
            R"([{"ID":"1_2","IsComplete":false},{"ID":"1_3","IsComplete":false},{"ID":"1_1","IsComplete":true}])");
  EXPECT_EQ(Ids(tips), (std::vector<std::string>{"1_1+", "1_2", "1_3"}));
  EXPECT_TRUE(tips->IsUnLock("1_1"));
  EXPECT_FALSE(tips->IsUnLock(""));

  // A second purchase writes the sorted order.
  ASSERT_TRUE(TipManager::AddUnLockTip("2_1", -1));
  EXPECT_EQ(RecordFile(), R"([{"ID":"1_1","IsComplete":true},{"ID":"1_2","IsComplete":false},)"
                          R"({"ID":"1_3","IsComplete":false},{"ID":"2_1","IsComplete":false}])");
}

TEST_F(TipsTest, BuyingTwiceLogsAndWritesNothing) {
  TipManager* tips = Tips();
  ASSERT_TRUE(tips->AddUnLock("1_1", -1));
  // With the file gone, any write by the repeated purchase would show as the file coming back.
  fs::remove(RecordPath());
  log.Clear();
  // Still true, since the hint is owned; only the empty id below gives false.
  EXPECT_TRUE(tips->AddUnLock("1_1", -1));
  EXPECT_TRUE(Errored("=====当前提示已经购买过了:1_1======"));
  EXPECT_FALSE(fs::exists(RecordPath()));
  EXPECT_FALSE(tips->AddUnLock("", -1));
}

TEST_F(TipsTest, SortingDropsUnknownRepeatedAndOtherChapterEntries) {
  // "9_9" has no page, and "1_1" comes twice with different states. An entry without IsComplete
  // reads as not complete.
  WriteRecord(R"([{"ID":"9_9","IsComplete":false},{"ID":"2_1"},{"ID":"1_1"},{"ID":"1_1","IsComplete":true}])");
  TipManager* tips = Tips();
  EXPECT_EQ(tips->GetMissionAreadyBuyTips(1), std::vector<std::string>{"1_1"});
  ASSERT_TRUE(tips->AddUnLock("1_2", -1));
  // The first "1_1" won, so it carries no "+". Sorting after the purchase dropped "9_9" but kept
  // chapter 2.
  EXPECT_EQ(Ids(tips), (std::vector<std::string>{"1_1", "1_2", "2_1"}));
  // Given a chapter, the sort keeps that chapter's entries only, so "2_1" goes.
  tips->SortGameTips(1);
  EXPECT_EQ(Ids(tips), (std::vector<std::string>{"1_1", "1_2"}));
}

TEST_F(TipsTest, ChapterQueries) {
  WriteRecord(R"([{"ID":"10_1"},{"ID":"1_2"},{"ID":"1_2"}])");
  TipManager* tips = Tips();
  EXPECT_EQ(tips->GetMissionAreadyBuyTips(1), std::vector<std::string>{"1_2"});
  EXPECT_EQ(tips->GetMissionAreadyBuyTips(10), std::vector<std::string>{"10_1"});
  auto pages = tips->GetNowMissionAllTipsInfo(1);
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->size(), 3u);
  EXPECT_EQ((*pages)[2]->ID, "1_3");
  EXPECT_EQ((*pages)[0]->Gold(), 10);
  // A chapter without pages gives no value at all, not an empty list.
  EXPECT_FALSE(tips->GetNowMissionAllTipsInfo(3).has_value());
  EXPECT_EQ(tips->GetTipInfoByID("2_1")->UseGold, 30);
  EXPECT_EQ(tips->GetTipInfoByID("7_7"), nullptr);
}

TEST_F(TipsTest, ClearingAChapterMatchesItsWholeNumber) {
  WriteRecord(R"([{"ID":"1_1"},{"ID":"10_1"},{"ID":"1_2"},{"ID":"2_1"},{"ID":"1"}])");
  TipManager* tips = Tips();
  // The number before the underscore is compared whole: "1_1" and "1_2" go, "10_1" stays because
  // 10 is not 1, and the bare "1" stays because it has no underscore.
  tips->ClearDataByMission(1);
  EXPECT_EQ(Ids(tips), (std::vector<std::string>{"10_1", "2_1", "1"}));
  EXPECT_EQ(RecordFile(), R"([{"ID":"10_1","IsComplete":false},{"ID":"2_1","IsComplete":false},)"
                          R"({"ID":"1","IsComplete":false}])");
  tips->ClearData();
  tips->ClearDataByMission(5);
  EXPECT_EQ(RecordFile(), "[]");
}

TEST_F(TipsTest, RecordSurvivesABrokenPageTable) {
  WriteRecord(R"([{"ID":"1_1"},{"ID":"5_5"}])");
  tables["TipConfig"] = "{broken";
  // A fresh catalogue, as on a start with the broken table.
  world.world().DestroyImmediate(TipManager::Instance()->gameObject());
  TipManager* tips = Tips();
  EXPECT_TRUE(Errored("提示配置文件错误!"));
  // Read all the same, and a purchase without pages keeps every entry.
  EXPECT_EQ(Ids(tips), (std::vector<std::string>{"1_1", "5_5"}));
  // With no page order to sort by, the new entry stays last and "5_5" is not dropped as unknown.
  ASSERT_TRUE(tips->AddUnLock("2_1", 2));
  EXPECT_EQ(Ids(tips), (std::vector<std::string>{"1_1", "5_5", "2_1"}));
  EXPECT_FALSE(tips->GetNowMissionAllTipsInfo(1).has_value());
}

TEST_F(TipsTest, MalformedRecordIsKeptAside) {
  const struct {
    const char* name;
    // The second text is valid JSON but not a list, and must be treated just like the broken one.
    const char* text;
  } cases[] = {{"not json", "[{\"ID\":"}, {"an object", R"({"ID":"1_1"})"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed so that finding it below proves this case made it, not the one before.
    fs::remove(fs::path(FileManager::savePath()) / "GameTips.bad");
    WriteRecord(c.text);
    log.Clear();
    TipManager* tips = Tips();
    EXPECT_TRUE(tips->GameTips().empty());
    EXPECT_TRUE(Warned("GameTips"));
    EXPECT_TRUE(fs::exists(fs::path(FileManager::savePath()) / "GameTips.bad"));
    EXPECT_FALSE(fs::exists(RecordPath()));
    ASSERT_TRUE(tips->AddUnLock("1_1", -1));
    EXPECT_EQ(RecordFile(), R"([{"ID":"1_1","IsComplete":false}])");
    fs::remove(RecordPath());
  }
}

TEST_F(TipsTest, GrantingByConditionMarksAndAdds) {
  WriteRecord(R"([{"ID":"1_1","IsComplete":false}])");
  TipManager* tips = Tips();
  // The condition belongs to the row of "1_3", yet "1_3" itself is not added. Unlike a purchase,
  // which left an owned "1_2" as it was, this marks the owned "1_1" complete.
  tips->CheckNeedSkipTip("1_done");
  EXPECT_EQ(Ids(tips), (std::vector<std::string>{"1_1+", "1_2+"}));
  EXPECT_EQ(RecordFile(), R"([{"ID":"1_1","IsComplete":true},{"ID":"1_2","IsComplete":true}])");
}

TEST_F(TipsTest, UnlockingTheCurrentChapter) {
  WriteRecord(R"([{"ID":"2_1"}])");
  TipManager* tips = Tips();
  DataMgr::SetNowChapter(1);
  // The record becomes exactly chapter 1's pages, none marked complete, so "2_1" is lost from it.
  tips->UnlockCurrentChapterAll();
  EXPECT_EQ(Ids(tips), (std::vector<std::string>{"1_1", "1_2", "1_3"}));
  DataMgr::SetNowChapter(4);  // no pages: the record stays
  tips->UnlockCurrentChapterAll();
  EXPECT_EQ(Ids(tips).size(), 3u);
}

TEST_F(TipsTest, HintTextsAndItemHintPrices) {
  TipManager* tips = Tips();
  const struct {
    int language;
    const char* tip;
    const char* item;
  } cases[] = {{1, "看看门", "钥匙"}, {2, "Look at the door", "Key"}, {6, "ドア", ""}, {8, "看看門", ""}, {3, "", ""},
               {-1, "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Set after Tips(), so the text has to be picked at each call and not once at Init. A language
    // without a column gives an empty string.
    DataMgr::SetLanguage(c.language);
    EXPECT_EQ(tips->GetTipWord("1_1"), c.tip);
    EXPECT_EQ(tips->GetItemTipWord("i1"), c.item);
  }
  EXPECT_EQ(tips->GetTipWord("1_9"), "");
  EXPECT_EQ(tips->GetItemTipGoldNum("i1"), 5);
  // An unknown item hint costs 0, whereas an unknown skip gives -1.
  EXPECT_EQ(tips->GetItemTipGoldNum("i9"), 0);
}

TEST_F(TipsTest, SkipPrices) {
  // "s1" is listed twice and the first price, 25, holds.
  tables["SkipGold"] =
      R"({"skipGold":[{"SkipID":"s1","Gold":25},{"SkipID":"free","Gold":0},{"SkipID":"s1","Gold":99}]})";
  SkipManager* skip = SkipManager::Instance();
  ASSERT_TRUE(skip);
  EXPECT_EQ(skip->GetSkipGold("s1"), -1);  // before Init: no table
  skip->Init("SkipGold");
  EXPECT_EQ(skip->GetSkipGold("s1"), 25);
  // Zero is a real price, so callers must take only -1 as "no entry".
  EXPECT_EQ(skip->GetSkipGold("free"), 0);
  EXPECT_EQ(skip->GetSkipGold("none"), -1);

  // The table source looks in the map at each request, so the next Init sees this text. A list
  // where an object is expected is refused, and the earlier prices are not kept.
  tables["SkipGold"] = "[1,2]";
  log.Clear();
  skip->Init("SkipGold");
  EXPECT_TRUE(Errored("跳过配置文件错误!"));
  EXPECT_EQ(skip->GetSkipGold("s1"), -1);

  tables.erase("SkipGold");
  skip->Init("SkipGold");
  EXPECT_EQ(skip->GetSkipGold("s1"), -1);
}

}  // namespace
}  // namespace gamedata_testing
