// The configuration tables: reading rows leniently, keys and indexes, lookups and their
// warnings, chapter filters, and what a missing or broken table costs.
#include <gtest/gtest.h>

#include <functional>

#include "gamedata/config_bag_data.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/config_language_data.h"
#include "gamedata/config_tip_data.h"
#include "tests/gamedata/table_fixture.h"

namespace gamedata_testing {
namespace {

using engine::LogLevel;

// Feeds the configuration tables small JSON documents and checks the rows, indexes, warnings and
// errors that come out. A test either hands the text to Load, where nullopt stands for a missing
// table, or puts it into the fixture's tables map under the table's name and calls Create, which
// reads it from there. The log and the list of pictures asked for are shared with the fixture and
// keep growing during a test, so they are cleared just before the step whose output is compared.
class ConfigTablesTest : public TableTest {};

TEST_F(ConfigTablesTest, BagItemsLeaveOutEmptyNamesAndReadFieldsLeniently) {
  auto table = Config_BagData::Load(R"({"bagItem":[
      {"ID":"i1","Name":"Key","Type":3,"PicName":"key","NeedChildItem":["Ring"],"CompoundName":"KeyRing","Extra":1},
      {"ID":"i2","Name":"","Type":1},
      {"ID":7,"Name":42,"Type":"4"},
      {"ID":"i4","Name":"Note","Type":"four"}]})");
  ASSERT_TRUE(table);
  // The list keeps all four rows, while the index by name has three, because i2 has an empty name.
  // Code that walks the list therefore meets rows that a lookup cannot find.
  EXPECT_EQ(table->bagItem.size(), 4u);
  EXPECT_EQ(table->m_BagItemDic.Keys(), (std::vector<std::string>{"Key", "42", "Note"}));

  const Config_BagInfo* key = table->GetConfig_BagInfo("Key");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->Type, 3);
  EXPECT_EQ(key->NeedChildItem, std::vector<std::string>{"Ring"});
  // Columns the row lacks read as an empty list or an empty text, and the unknown "Extra" does not
  // stop the row from loading.
  EXPECT_TRUE(key->NotDestroy.empty());
  EXPECT_EQ(key->BigPicName, "");

  // A number where a text is expected becomes its text; a text where a number is expected
  // is read when it parses, and 0 with a warning when it does not.
  const Config_BagInfo* numbered = table->GetConfig_BagInfo("42");
  ASSERT_TRUE(numbered);
  EXPECT_EQ(numbered->ID, "7");
  EXPECT_EQ(numbered->Type, 4);
  EXPECT_EQ(table->GetConfig_BagInfo("Note")->Type, 0);
  // The warning was logged by Load, so it has to be checked before the log is cleared below.
  EXPECT_TRUE(Warned("four"));

  log.Clear();
  // An empty name is a quiet null, as opposed to a name that is asked for and not found, which
  // warns.
  EXPECT_EQ(table->GetConfig_BagInfo(""), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  EXPECT_EQ(table->GetConfig_BagInfo("Lamp"), nullptr);
  EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"没有道具: Lamp 的信息"});
}

// What a row lacks that the game needs later is said at load, once per table and column,
// naming the first rows; a text column no row has is said too (its texts would read empty).
TEST_F(ConfigTablesTest, RowsLackingWhatTheGameNeedsAreNamedOnceAtLoad) {
  std::string rows;
  for (int i = 0; i < 12; ++i) {
    // Rows 1, 4, 7 and 10 go without a picture, as i % 3 is 1 for them, and row 4 also has an
    // empty name. That gives four faulty rows for one column and one for the other.
    const std::string pic = i % 3 == 1 ? "" : R"(,"PicName":"p)" + std::to_string(i) + "\"";
    rows += (i ? "," : "") + std::string(R"({"ID":"i)") + std::to_string(i) + R"(","Name":")" +
            (i == 4 ? "" : "n" + std::to_string(i)) + "\"" + pic + "}";
  }
  ASSERT_TRUE(Config_BagData::Load(R"({"bagItem":[)" + rows + "]}"));
  const auto lines = log.Texts(LogLevel::Warning);
  // Collects the warnings containing a phrase, so a test can require one line per column and not
  // one per row.
  auto saying = [&](std::string_view what) {
    std::vector<std::string> found;
    for (const auto& l : lines)
      if (l.find(what) != std::string::npos) found.push_back(l);
    return found;
  };
  const auto pictures = saying("lack \"PicName\"");
  ASSERT_EQ(pictures.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(pictures[0].find("4 rows"), std::string::npos) << pictures[0];
  // Three rows are named and the remainder is counted: 4 - 3 = 1 more.
  EXPECT_NE(pictures[0].find(R"(bagItem[1] (ID "i1"), bagItem[4] (ID "i4"), bagItem[7] (ID "i7") and 1 more)"),
            std::string::npos)
      << pictures[0];
  // The wording follows the count: a single row "lacks" the column, where several "lack" it.
  const auto names = saying("lacks \"Name\"");
  ASSERT_EQ(names.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(names[0].find(R"(bagItem[4] (ID "i4"))"), std::string::npos) << names[0];

  log.Clear();
  // The first row has every text column but "En", and the second has just "Ch". A column is
  // reported when no row has it, so the gaps in the second row add no warning, and neither does
  // the empty chat table.
  ASSERT_TRUE(Config_LanguageData::Load(R"({"languageText":[{"ID":"1","Ch":"一","Ge":"x","Ru":"x","Fr":"x","Ja":"x",)"
                                        R"("Rok":"x","Cht":"一"},{"ID":"2","Ch":"二"}]})",
                                        R"({"chatTexts":[]})"));
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{
                R"(ConfigTables: no row of the table LanguageText has the text column "En"; its texts read empty)"});
}

TEST_F(ConfigTablesTest, LaterRoleWinsAndKeepsItsPlace) {
  // Here a repeated ID is no error. The third row replaces the content of r1, yet r1 stays ahead
  // of r2 because the key keeps the position of its first row.
  auto table = Config_RoleData::Load(R"({"roleData":[
      {"ID":"r1","NameID":"n1","ImgID":"old"},{"ID":"r2","NameID":"n2"},{"ID":"r1","NameID":"n3","ImgID":"new"}]})");
  ASSERT_TRUE(table);
  ASSERT_TRUE(table->GetRoleById("r1"));
  EXPECT_EQ(table->GetRoleById("r1")->ImgID, "new");
  EXPECT_EQ(table->GetRoleById("r1")->NameID, "n3");
  EXPECT_EQ(table->m_RoleDataDic.Keys(), (std::vector<std::string>{"r1", "r2"}));
  log.Clear();
  // A role that is not found logs nothing, named or not, in contrast to the bag and chat lookups.
  EXPECT_EQ(table->GetRoleById("nobody"), nullptr);
  EXPECT_EQ(log.Lines().size(), 0u);

  tables.erase("RoleData");
  // A missing role table costs a null result and an error in the log, not an exception, so callers
  // have to check the pointer.
  EXPECT_EQ(Config_RoleData::Create(), nullptr);
  EXPECT_TRUE(Errored("初始角色失败"));
}

// One table with a repeated key: load receives the document and must throw, and message must
// appear both in the exception's text and in an error line of the log.
struct DuplicateCase {
  const char* name;
  std::function<void(const std::string&)> load;
  const char* document;
  const char* message;
};

TEST_F(ConfigTablesTest, RepeatedKeyFailsTheLoadWithItsMessage) {
  // Empty keys are treated differently by table. In Describe the two empty IDs are passed over and
  // the repeated "d" is what fails, while in ClueData two empty IDs are themselves a repeat and
  // the message names the table.
  const std::vector<DuplicateCase> cases = {
      {"BagItem", [](const std::string& j) { Config_BagData::Load(j); },
       R"({"bagItem":[{"Name":"Key"},{"Name":"Key"}]})", "------------>有相同的背包名称:  Key"},
      {"Describe", [](const std::string& j) { Config_BagDes::Load(j); },
       R"({"describe":[{"ID":"d"},{"ID":""},{"ID":""},{"ID":"d"}]})", "------------>有相同的背包名称:  d"},
      {"ChatData", [](const std::string& j) { Config_ChatData::Load(j); },
       R"({"chatData":[{"ID":"c1"},{"ID":"c2"},{"ID":"c1"}]})", "------------>有相同的对话ID:  c1"},
      {"LanguageText", [](const std::string& j) { Config_LanguageData::Load(j, std::nullopt); },
       R"({"languageText":[{"ID":"151"},{"ID":"151"}]})", "------------>LanguageText 有相同的ID:  151"},
      {"ChatTexts", [](const std::string& j) { Config_LanguageData::Load(std::nullopt, j); },
       R"({"chatTexts":[{"ID":"t"},{"ID":"t"}]})", "------------>ChatTexts 有相同的ID:  t"},
      {"InferenceData", [](const std::string& j) { Config_InferenceData::Load(j, std::nullopt, std::nullopt); },
       R"({"inferenceData":[{"ID":"1_1"},{"ID":"1_1"}]})", "1_1"},
      {"ClueData", [](const std::string& j) { Config_InferenceData::Load(std::nullopt, j, std::nullopt); },
       R"({"clueData":[{"ID":""},{"ID":""}]})", "ClueData"},
      {"ResultData", [](const std::string& j) { Config_InferenceData::Load(std::nullopt, std::nullopt, j); },
       R"({"resultData":[{"ID":"R1001"},{"ID":"R1001"}]})", "R1001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, or an error left by an earlier one could satisfy the check on the
    // log.
    log.Clear();
    try {
      c.load(c.document);
      // Reached when the load returns normally, which for these documents is itself the failure.
      ADD_FAILURE() << "no failure";
    } catch (const ConfigTableError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Errored(c.message));
  }
}

TEST_F(ConfigTablesTest, DuplicateChatIdStopsGameDataStartUp) {
  tables["ChatData"] = R"({"chatData":[{"ID":"1_001"},{"ID":"1_001"}]})";
  // The exception leaves Init before the data counts as ready, so IsInit must still be false
  // afterwards.
  EXPECT_THROW(GameDataManager::Init(), ConfigTableError);
  EXPECT_TRUE(Errored("------------>有相同的对话ID:  1_001"));
  EXPECT_FALSE(GameDataManager::IsInit);
}

TEST_F(ConfigTablesTest, ChatLookupsWarnOnlyForNamedMisses) {
  auto table = Config_ChatData::Load(R"({"chatData":[{"ID":"p1","ChatIDS":["t1","t2"],"Con":"2","NextID":["p2"]},
      {"ID":""}]})");
  ASSERT_TRUE(table);
  // The row with the empty ID gets no index entry, and "Con" given as text is read as the number
  // 2.
  EXPECT_EQ(table->m_ChatDataDic.size(), 1u);
  ASSERT_TRUE(table->GetChatDataInfo("p1"));
  EXPECT_EQ(table->GetChatDataInfo("p1")->Con, 2);
  log.Clear();
  EXPECT_EQ(table->GetChatDataInfo(""), nullptr);
  EXPECT_EQ(log.Lines().size(), 0u);
  EXPECT_EQ(table->GetChatDataInfo("p9"), nullptr);
  EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"ID = \"p9\" 没对话"});
}

TEST_F(ConfigTablesTest, MissingTableEmptiesOnlyItsOwnIndex) {
  // No inferences: clues and results still load.
  auto board =
      Config_InferenceData::Load(std::nullopt, R"({"clueData":[{"ID":"1_1"}]})", R"({"resultData":[{"ID":"R1001"}]})");
  // The missing inferences are reported as an error without an exception, and the returned object
  // is usable: its inference index is empty and the other two are filled.
  EXPECT_TRUE(Errored("推论初始失败"));
  EXPECT_EQ(board->m_InferenceDataDic.size(), 0u);
  EXPECT_TRUE(board->GetClueInfo("1_1"));
  EXPECT_TRUE(board->GetResultInfo("R1001"));

  // A general text table that is not JSON: the chat texts still load.
  log.Clear();
  // The broken general texts and the sound chat texts share one object, so the failure of one part
  // must not discard the other.
  auto texts = Config_LanguageData::Load("{not json", R"({"chatTexts":[{"ID":"t1","En":"Hello"}]})");
  EXPECT_TRUE(Errored("普通多语言初始失败"));
  EXPECT_EQ(texts->FindText("151"), nullptr);
  ASSERT_TRUE(texts->GetChatText("t1"));

  log.Clear();
  texts = Config_LanguageData::Load(R"({"languageText":[{"ID":"151","En":"Yes"}]})", std::nullopt);
  EXPECT_TRUE(Errored("对话多语言初始失败"));
  EXPECT_TRUE(texts->GetText("151"));
  EXPECT_EQ(texts->m_ChatLanguageDataDic.size(), 0u);

  // Through the bundle: a missing or unreadable "BagItem", "Describe" or "ChatData" stops
  // start-up with an error naming it.
  tables["ChatData"] = R"({"chatData":[{"ID":"p1"}]})";
  // Together with the chat table above and the bag table below, this makes a complete set; each
  // pass of the loop then spoils one table of it.
  tables["Describe"] = R"({"describe":[{"ID":"i1","En":"A key"}]})";
  tables["BagItem"] = R"({"bagItem":[]})";
  const std::vector<std::pair<std::string, std::function<void()>>> required = {
      {"BagItem", [] { Config_BagData::Create(); }},
      {"Describe", [] { Config_BagDes::Create(); }},
      {"ChatData", [] { Config_ChatData::Create(); }}};
  for (const auto& [name, create] : required) {
    SCOPED_TRACE(name);
    // A copy of the complete set, put back after each form, so that the next failure comes from
    // the table under test and not from one spoiled earlier.
    const auto kept = tables;
    for (const std::string form : {"missing", "not JSON"}) {
      SCOPED_TRACE(form);
      if (form == "missing") tables.erase(name);
      else tables[name] = "{not json";
      log.Clear();
      EXPECT_THROW(create(), ConfigTableError);
      // The phrase stops after "is" so that it fits both forms, the missing table and the
      // unreadable one.
      EXPECT_TRUE(Errored("ConfigTables: the table " + name + " is"));
      tables = kept;
    }
  }
  // With the set whole again the creators succeed. The bag table has no rows here, which shows
  // that an empty required table is accepted where a missing one is not.
  EXPECT_TRUE(Config_BagData::Create());
  EXPECT_TRUE(Config_ChatData::Create()->GetChatDataInfo("p1"));
  EXPECT_TRUE(Config_BagDes::Create()->Find("i1"));
}

// A table that loads as empty because its rows member was renamed or its key column is
// missing says so, naming the table; a table that is simply empty says nothing.
TEST_F(ConfigTablesTest, TablesThatLoadEmptyByMistakeWarnNamingTheTable) {
  // Names a table, its rows member, its key column and the call that loads it. InferenceData,
  // ClueData and ResultData share one creator, as do the two text tables, so each is loaded there
  // with its companions absent.
  struct Loader {
    const char* table;
    const char* rows;
    const char* key;
    std::function<void()> create;
  };
  const std::vector<Loader> loaders = {
      {"BagItem", "bagItem", "Name", [] { Config_BagData::Create(); }},
      {"Describe", "describe", "ID", [] { Config_BagDes::Create(); }},
      {"ChatData", "chatData", "ID", [] { Config_ChatData::Create(); }},
      {"RoleData", "roleData", "ID", [] { Config_RoleData::Create(); }},
      {"InferenceData", "inferenceData", "ID", [] { Config_InferenceData::Create(); }},
      {"ClueData", "clueData", "ID", [] { Config_InferenceData::Create(); }},
      {"ResultData", "resultData", "ID", [] { Config_InferenceData::Create(); }},
      {"LanguageText", "languageText", "ID", [] { Config_LanguageData::Create(); }},
      {"ChatTexts", "chatTexts", "ID", [] { Config_LanguageData::Create(); }},
      {"ItemData", "itemData", "ID", [] { Config_ItemData::Create(); }},
  };
  for (const auto& l : loaders) {
    SCOPED_TRACE(l.table);
    // A row with every column its table needs: its key, its picture, a text in each language.
    std::string row = std::string(R"({")") + l.key + R"(":"k1")";
    // Fills in the other columns so that the well formed row gives no cause for a warning about a
    // lacking one. The key is skipped because it is already in the row: "Name" for BagItem, "ID"
    // for the rest.
    for (const char* column : {"ID", "Name", "PicName", "Ch", "En", "Ge", "Ru", "Fr", "Ja", "Rok", "Cht"})
      if (std::string(column) != l.key) row += std::string(R"(,")") + column + R"(":"x")";
    row += "}";
    // Four versions of the same table. The renamed one gets an "s" on its rows member, so
    // "bagItem" becomes "bagItems"; the one without a key has a row holding just "En".
    struct Form {
      const char* what;
      std::string text;
      const char* warning;  // nullptr: no warning about the table
    } forms[] = {
        {"rows member renamed", std::string(R"({")") + l.rows + R"(s":[)" + row + "]}", " has no member "},
        {"key column missing", std::string(R"({")") + l.rows + R"(":[{"En":"x"}]})", " has the key "},
        {"empty on purpose", std::string(R"({")") + l.rows + R"(":[]})", nullptr},
        {"well formed", std::string(R"({")") + l.rows + R"(":[)" + row + "]}", nullptr},
    };
    for (const auto& f : forms) {
      SCOPED_TRACE(f.what);
      // Leaves the tested table as the sole entry. What is logged about its absent companions does
      // not disturb the result, since the search below looks for this table's name.
      tables.clear();
      tables[l.table] = f.text;
      log.Clear();
      l.create();
      // Becomes true when a ConfigTables warning names this table and contains the expected
      // phrase. For the forms without a phrase, a warning of that kind naming the table is enough,
      // and the check then requires that there was none.
      bool named = false;
      for (const auto& text : log.Texts(LogLevel::Warning))
        named |= text.rfind("ConfigTables: ", 0) == 0 &&
                 text.find(std::string(" table ") + l.table + " ") != std::string::npos &&
                 text.find(f.warning ? f.warning : "") != std::string::npos;
      EXPECT_EQ(named, f.warning != nullptr);
    }
  }
  // The hint and skip tables load through the same path.
  log.Clear();
  // The misspelled member still yields a table, so the warning is the one sign that its rows were
  // not found.
  EXPECT_TRUE(ConfigTables::Load<SkipConfig>(R"({"skipGolds":[]})", "SkipGold"));
  EXPECT_TRUE(Warned("ConfigTables: the table SkipGold has no member \"skipGold\""));
}

TEST_F(ConfigTablesTest, ChapterFiltersUseTheWholeNumberBeforeTheUnderscore) {
  auto board = Config_InferenceData::Load(
      R"({"inferenceData":[{"ID":"2_1","PicName":"i21"},{"ID":"12_1"},{"ID":"2_2","PicName":"i22"}]})",
      R"({"clueData":[{"ID":"2_1","PicName":"c21"},{"ID":"12_1","PicName":"c121"},{"ID":"x_1"},
                      {"ID":"2_2","PicName":"c22"},{"ID":"2"},{"ID":"02_3"}]})",
      R"({"resultData":[{"ID":"R1001","PicName":"r1"},{"ID":"R3001","PicName":"r3"}]})");
  // Chapter 2 counts 2_1, 2_2, 2 and 02_3, so the underscore is optional and a leading zero does
  // not matter. Chapter 12 is not mistaken for 1 or 2, and x_1, having no number in front, falls
  // under chapter 0.
  const struct {
    int chapter;
    int clues;
    int inferences;
  } cases[] = {{2, 4, 2}, {12, 1, 1}, {0, 1, 0}, {1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chapter);
    EXPECT_EQ(board->GetCurrentMaxClues(c.chapter), c.clues);
    EXPECT_EQ(board->GetCurrentMaxInferences(c.chapter), c.inferences);
  }
  EXPECT_EQ(ConfigTables::ChapterOfId("-3_1"), -3);
  // The part before the underscore must be a number as a whole; "3a" is not cut down to 3 but
  // gives 0.
  EXPECT_EQ(ConfigTables::ChapterOfId("3a_1"), 0);
  EXPECT_EQ(ConfigTables::ChapterOfId(""), 0);

  // Fetching the rows, unlike counting them above, also asks for their pictures. Rows come in the
  // order of the table, and those without a picture name are returned without a request.
  auto clues = board->GetCurrentAllClues(2);
  ASSERT_EQ(clues.size(), 4u);
  EXPECT_EQ(clues[0]->ID, "2_1");
  EXPECT_EQ(clues[1]->ID, "2_2");
  EXPECT_EQ(picturesAsked, (std::vector<std::string>{"c21", "c22"}));  // "2" and "02_3" have no picture
  picturesAsked.clear();
  auto inferences = board->GetCurrentAllInferences(2);
  ASSERT_EQ(inferences.size(), 2u);
  EXPECT_EQ(picturesAsked, (std::vector<std::string>{"i21", "i22"}));

  log.Clear();
  // A negative chapter is a quiet null, whereas a chapter with no row, such as 2 below, warns with
  // the ID it looked for.
  EXPECT_EQ(board->GetResultByChapter(-1), nullptr);
  EXPECT_EQ(log.Lines().size(), 0u);
  // The chapter is turned into a row ID, "R" followed by the number and "001", so 3 finds R3001.
  ASSERT_TRUE(board->GetResultByChapter(3));
  EXPECT_EQ(board->GetResultByChapter(3)->ID, "R3001");
  EXPECT_EQ(board->GetResultByChapter(2), nullptr);
  EXPECT_TRUE(Warned("ID = \"R2001\" 没有普通多语言"));
  // Returns the results of every chapter, not filtered as the clues and inferences are.
  EXPECT_EQ(board->GetAllResult().size(), 2u);
}

TEST_F(ConfigTablesTest, ItemDescriptionFollowsTheDeviceLanguage) {
  // Read from Ch, En and Ja only: any other device language (traditional Chinese included,
  // whose column a row may carry) gives the empty description.
  auto des = Config_BagDes::Load(R"({"describe":[{"ID":"i1","Ch":"钥匙","En":"A key","Ja":"鍵","Cht":"鑰匙"}]})");
  // Portuguese shares the English text, but this is no general fallback: German and Korean get the
  // empty text although an English one exists.
  const struct {
    engine::SystemLanguage language;
    const char* text;
  } cases[] = {{engine::SystemLanguage::ChineseSimplified, "钥匙"},
               {engine::SystemLanguage::English, "A key"},
               {engine::SystemLanguage::Portuguese, "A key"},
               {engine::SystemLanguage::Japanese, "鍵"},
               {engine::SystemLanguage::German, ""},
               {engine::SystemLanguage::ChineseTraditional, ""},
               {engine::SystemLanguage::Korean, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    SetDeviceLanguage(c.language);
    EXPECT_EQ(des->GetItemDesByID("i1"), c.text);
  }
  for (int index : {3, 4, 5, 7, 8, 0, 9}) EXPECT_EQ(des->GetItemDesByID("i1", index), "") << index;
  // An empty or unknown ID gives an empty text, so a caller cannot tell it from an item that has
  // no description in the language.
  EXPECT_EQ(des->GetItemDesByID(""), "");
  EXPECT_EQ(des->GetItemDesByID("i9"), "");
}

TEST_F(ConfigTablesTest, ItemInfoIsBuiltFromItsRow) {
  auto table = Config_BagData::Load(R"({"bagItem":[
      {"ID":"i1","Name":"Box","Type":3,"PicName":"box","BigPicName":"box_big","NeedChildItem":["Lid","Key"],
       "CompoundName":"LockedBox"},
      {"ID":"i2","Name":"Coin","Type":0,"PicName":"coin"}]})");
  ItemInfo box(*table->GetConfig_BagInfo("Box"));
  EXPECT_EQ(box.m_ItemName, "Box");
  EXPECT_EQ(box.m_ItemType, ItemType::Combi);
  // Box counts as a host because its row lists needed children, and those become its secondary
  // parts in row order; Coin lists none and is not a host.
  EXPECT_TRUE(box.m_HostCompound);
  EXPECT_EQ(box.m_SecondaryCompound, (std::vector<std::string>{"Lid", "Key"}));
  EXPECT_EQ(box.m_compoundName, "LockedBox");
  // The info points at the table's own row instead of a copy, so this pointer is good only while
  // that row exists.
  EXPECT_EQ(box.m_bagItemInfo, table->GetConfig_BagInfo("Box"));
  // Building Box has already asked for its pictures; clearing leaves just the requests made for
  // Coin.
  picturesAsked.clear();
  ItemInfo coin(*table->GetConfig_BagInfo("Coin"));
  EXPECT_FALSE(coin.m_HostCompound);
  EXPECT_EQ(picturesAsked, std::vector<std::string>{"coin"});  // no large picture asked for
}

}  // namespace
}  // namespace gamedata_testing
