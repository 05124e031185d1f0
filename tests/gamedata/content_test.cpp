// The game's own tables: every file loads cleanly through its table class, keys are unique,
// and every id a row names exists.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "gamedata/config_bag_data.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/config_language_data.h"
#include "gamedata/config_tip_data.h"
#include "gamedata/language_manager.h"
#include "gamedata/task_manager.h"

namespace gamedata_testing {
namespace {

namespace fs = std::filesystem;
using Quorvan::Core::Json;

#ifndef QUORVAN_CONTENT_TABLES_DIR
#error "QUORVAN_CONTENT_TABLES_DIR names the content's table folder"
#endif

// Opens in binary so the bytes arrive unchanged. A file that can't be opened gives an empty string
// rather than an error, so callers that must tell a missing table from an empty one check for the
// file first.
std::string ReadTable(const std::string& name) {
  std::ifstream in(fs::path(QUORVAN_CONTENT_TABLES_DIR) / (name + ".json"), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Splits a comma-separated cell. Empty text gives no parts, "a,,b" gives an empty part in the
// middle, and "a," gives only "a", because getline finds nothing after the last comma.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream s(text);
  for (std::string part; std::getline(s, part, ',');) parts.push_back(part);
  return parts;
}

// Collects the key of each row through the caller's lambda and returns the set for later
// cross-reference checks. The checks are EXPECT ones, so one run reports every repeat; an ASSERT
// would not compile here, since it returns without a value.
template <class Rows, class Key>
std::set<std::string> UniqueKeys(const Rows& rows, Key key, const char* table) {
  std::set<std::string> keys;
  for (const auto& row : rows) {
    const std::string k = key(row);
    EXPECT_FALSE(k.empty()) << table << " has a row without a key";
    EXPECT_TRUE(keys.insert(k).second) << table << " repeats " << k;
  }
  return keys;
}

// Googletest builds a new fixture object for each test, so the six shared tables are loaded afresh
// every time and a change one test makes to a row can't reach the next. Tables that a single test
// needs are read with Map instead.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table source reads straight from the content folder. Returning nullopt for an absent
    // file keeps that case apart from a file that exists but is empty, which ReadTable alone would
    // not do.
    ConfigTables::SetTableSource([](const std::string& name) -> std::optional<std::string> {
      const fs::path path = fs::path(QUORVAN_CONTENT_TABLES_DIR) / (name + ".json");
      if (!fs::exists(path)) return std::nullopt;
      return ReadTable(name);
    });
    // The capture has to exist before the first Create call, so that the two counts below cover
    // the loading of all six tables.
    engine::LogCapture capture;
    bag = Config_BagData::Create();
    des = Config_BagDes::Create();
    chat = Config_ChatData::Create();
    roles = Config_RoleData::Create();
    board = Config_InferenceData::Create();
    texts = Config_LanguageData::Create();
    // Every table reads without a mapper warning or a load error.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0u)
        << ::testing::PrintToString(capture.Texts(engine::LogLevel::Warning));
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0u)
        << ::testing::PrintToString(capture.Texts(engine::LogLevel::Error));
  }
  // The source is set through a static call and would outlast the fixture, so it is replaced with
  // an empty one before another test runs.
  void TearDown() override { ConfigTables::SetTableSource({}); }

  // Reads a table the fixture doesn't hold, bypassing the table source. A failed mapping is
  // recorded as a failure and an empty Doc is returned, so the caller's loops run over no rows
  // instead of dereferencing a missing document.
  template <class Doc>
  Doc Map(const std::string& name) {
    engine::LogCapture capture;
    auto doc = ConfigTables::MapDocument<Doc>(ReadTable(name), name);
    EXPECT_TRUE(doc) << name;
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0u) << name;
    return doc ? *doc : Doc{};
  }
  // Checks only that the row exists, not that its columns are filled. usedBy goes into the failure
  // message alone, to show which table or window names the id.
  void ExpectText(const std::string& id, const std::string& usedBy) {
    const LanguageInfo* row = texts->FindText(id);
    EXPECT_TRUE(row) << usedBy << " names the text " << id << " without a row";
  }
  // Only Chinese and English are required here. The traditional Chinese column has its own test,
  // and the remaining languages are checked just for the dialog texts with placeholders.
  static void ExpectFilled(const LanguageInfo& row, const char* table) {
    EXPECT_FALSE(row.Ch.empty()) << table << " " << row.ID << " has no Chinese";
    EXPECT_FALSE(row.En.empty()) << table << " " << row.ID << " has no English";
  }

  std::shared_ptr<Config_BagData> bag;
  std::shared_ptr<Config_BagDes> des;
  std::shared_ptr<Config_ChatData> chat;
  std::shared_ptr<Config_RoleData> roles;
  std::shared_ptr<Config_InferenceData> board;
  std::shared_ptr<Config_LanguageData> texts;
};

TEST_F(ContentTest, EveryTableFileIsAJsonObject) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(QUORVAN_CONTENT_TABLES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    // The last argument turns parse exceptions off: malformed text gives a discarded value, for
    // which is_object() is false. A broken file is therefore reported by its path and the loop
    // goes on to the others.
    const Json doc = Json::parse(ReadTable(entry.path().stem().string()), nullptr, false);
    EXPECT_TRUE(doc.is_object()) << entry.path();
  }
  // A lower bound, so that a wrong or emptied folder can't pass by giving the loop nothing to
  // check. Adding tables doesn't break it; removing some may.
  EXPECT_GE(files, 17);
}

TEST_F(ContentTest, TextsCoverEveryFixedAndQuotedId) {
  // The ids 100 to 122 are checked by number, while the TextID list below goes through TextIdText,
  // so it also covers the conversion from enum value to row id.
  for (int id = 100; id <= 122; ++id) ExpectText(std::to_string(id), "TextID");
  for (TextID id : {TextID::BtnYes, TextID::BtnCancel, TextID::BtnRestorePurchase, TextID::BtnRemoveAd,
                    TextID::BtnBuyGold, TextID::BtnFreeGold, TextID::BtnBackToStart, TextID::CongratulationContent,
                    TextID::RestoreSuccess, TextID::RestoreFailed, TextID::CongratulationTitle, TextID::ApriseContent})
    ExpectText(TextIdText(id), "TextID");
  for (const char* id :
       {"11",  "123", "125", "128", "129", "130", "136",   "137", "138", "139", "140", "141", "143", "144",
        "145", "146", "147", "148", "150", "155", "156",   "157", "158", "159", "160", "161", "165", "166",
        "167", "168", "171", "172", "173", "174", "174_1", "175", "176", "177", "178", "535"})
    ExpectText(id, "a window");
  // The simulated network's advert speaks the game's language too (app/window_person.cpp).
  for (const char* id : {"Advert_Title", "Advert_Text", "Advert_VideoTitle", "Advert_VideoText", "Advert_Close",
                         "Advert_CloseEarly", "Advert_Watched"})
    ExpectText(id, "the advert");
  // So do the stand-ins for the phone's own dialogs there: permissions, privacy, pages, alerts.
  for (const char* id :
       {"System_OK", "System_Close", "System_Agree", "System_Disagree", "System_PermissionTitle",
        "System_PermissionAsk", "System_Allow", "System_Deny", "System_DenyForGood", "System_Permission_INTERNET",
        "System_Permission_ACCESS_NETWORK_STATE", "System_Permission_READ_PHONE_STATE",
        "System_Permission_WRITE_EXTERNAL_STORAGE", "System_PermissionOther", "System_WebTitle",
        "System_NotificationTitle", "System_NotificationText"})
    ExpectText(id, "a phone dialog");
  // Builds the ids per chapter: chapter 1 needs the rows "Title1" and "Intro_1". A new chapter has
  // to be added to this list to be covered.
  for (int chapter : {1, 2}) {
    ExpectText("Title" + std::to_string(chapter), "the clue board");
    ExpectText("Intro_" + std::to_string(chapter), "the clue board");
  }
  for (const auto& row : texts->languageText) ExpectFilled(row, "LanguageText");
}

// The traditional-Chinese column is the Chinese text converted (tools/traditional_chinese.py):
// none of these characters, which only simplified Chinese writes, may be left in it.
constexpr const char* kSimplifiedOnly =
    "这们个说时会来对还没门钥灯线书话题开头现问边进过铃给让认识听读写买见觉记该请谁东两为乐习乱亲从仓们众伙传伤侦关兴养写军决况净减凤击划则刚创删别办务动劳势区医华单卖厅历压厨县参双变叠号叹吗员响园围国图圆场坏块坚墙声处备复够夹奖妈学宁宝实审宫对寻导将尘层岁岛币师带帮广库应废开异张弹强归当录彻忆忧怀态总恶惊惯战户扫护报担挂挡损换据摆数断无旧显晓机杀杂权条杨极构标栏树样桥梦检楼欢残毁汇汉汤沟泪泽洁测浓涂涨渐渔温湾湿满灭灵点炼烟烦烧热爱爷状独狮猎猪猫献环电画疗痒矿码砖础确礼积称稳窃竞笔笼签简类粮紧红约级纪纯纸练组细织终经结绕绘绝统绳维绿缓编缩网罗罚职联聪肤肿胀胆脑脚脸艺药获萤营虽补装观规视览触计订认讨训议讯讲许论设访证评诉词译试诗诚详语误诸读调谈谊谋谎谐谓谜谢谣谨谱贝负财责败账货质购贯费贴贵贸资赏赔赖赚赛赞赢赶车轨转轮软轻载较辆辈输辞达运远违连迟选遗邮酱释钉针钟钢钩钱铁银铺链销锁锅错锤键镜长闪闭闯闲间闷闹闻阅队阳阴阵阶际陆陈险随隐难雾静韵页顶项顺须顾顿预领频颜风飘飞饭饮饰饱饼馆马驶驾验骑鱼鸟鸡鸣鸭龙齐龄";

// Returns each listed character that occurs in the text, so a failure can print the offenders and
// not just that there were some.
std::vector<std::string> SimplifiedOnlyIn(const std::string& text) {
  std::vector<std::string> found;
  const std::string only = kSimplifiedOnly;
  for (size_t i = 0; i < only.size();) {
    size_t n = 1;
    const auto lead = static_cast<unsigned char>(only[i]);
    // Steps through the list by whole UTF-8 characters, taking the length from the lead byte. For
    // 这, stored as E8 BF 99, the lead E8 is at least E0 but below F0, so n is 3. Stepping by
    // single bytes would search for fragments that many other characters share.
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    const std::string glyph = only.substr(i, n);
    if (text.find(glyph) != std::string::npos) found.push_back(glyph);
    i += n;
  }
  return found;
}

TEST_F(ContentTest, TheTraditionalChineseColumnIsConvertedThroughout) {
  const auto expect = [](const std::string& ch, const std::string& cht, const std::string& where) {
    // A row without Chinese has nothing to convert, so it is passed over here; a row with Chinese
    // must have a non-empty converted column.
    if (ch.empty()) return;
    EXPECT_FALSE(cht.empty()) << where << " has no traditional Chinese";
    EXPECT_EQ(SimplifiedOnlyIn(cht), std::vector<std::string>{}) << where << ": " << cht;
  };
  for (const auto& row : texts->languageText) expect(row.Ch, row.Cht, "LanguageText " + row.ID);
  for (const auto& row : texts->m_ChatTexts) expect(row.Ch, row.Cht, "ChatTexts " + row.ID);
  for (const auto& r : board->m_Clues) expect(r.Ch, r.Cht, "ClueData " + r.ID);
  for (const auto& r : board->inferenceData) expect(r.Ch, r.Cht, "InferenceData " + r.ID);
  for (const auto& r : board->m_Results) expect(r.Ch, r.Cht, "ResultData " + r.ID);
  // The loop may use the temporary returned by Map because tipsword is a data member, and binding
  // to it keeps the whole document alive. An accessor function returning a reference would not,
  // before C++23.
  for (const auto& r : Map<Tipsword>("Tipsword").tipsword) expect(r.TextCN, r.TextCNT, "Tipsword " + r.ID);
  for (const auto& r : Map<ItemTips>("Itemtips").itemtips) expect(r.Ch, r.Cht, "Itemtips " + r.ID);
}

// Inferences share their ids with clues: each has a title row of its own, so its card does not
// take a clue's title.
TEST_F(ContentTest, EveryInferenceHasATitleOfItsOwn) {
  for (const auto& r : board->inferenceData) {
    // InferenceTitleID turns the inference's id into the id of its title row, which must exist and
    // be filled in.
    const LanguageInfo* title = texts->FindText(LanguageManager::InferenceTitleID(r.ID));
    ASSERT_TRUE(title) << r.ID;
    ExpectFilled(*title, "LanguageText");
    // A row under the bare id is optional. Where there is one, its Chinese text must differ from
    // the inference's title; other languages are not compared.
    const LanguageInfo* clue = texts->FindText(r.ID);
    if (clue) EXPECT_NE(title->Ch, clue->Ch) << r.ID;
  }
}

// The dialogs replace "[consume]" and "[num]" after the lookup; a "{0}" left in those texts
// would show as it stands.
TEST_F(ContentTest, DialogTextsCarryThePlaceholdersTheirDialogsReplace) {
  struct Row {
    const char* id;
    const char* placeholder;
  };
  for (const Row& row : {Row{"103", "[consume]"}, Row{"107", "[consume]"}, Row{"108", "[num]"}, Row{"202", "[num]"},
                         Row{"104", "{0}"}, Row{"168", "{0}"}}) {
    const LanguageInfo* text = texts->FindText(row.id);
    ASSERT_TRUE(text) << row.id;
    // All eight language columns must carry the placeholder, so an empty column fails too, as the
    // search finds nothing in it.
    for (const std::string* column :
         {&text->Ch, &text->En, &text->Ge, &text->Ru, &text->Fr, &text->Ja, &text->Rok, &text->Cht}) {
      EXPECT_NE(column->find(row.placeholder), std::string::npos) << row.id << ": " << *column;
      // Rows whose own placeholder is "{0}" are exempt from the ban. Row 103 must contain
      // "[consume]" and no "{0}", while row 104 must contain "{0}".
      if (std::string(row.placeholder) != "{0}") {
        EXPECT_EQ(column->find("{0}"), std::string::npos) << row.id;
      }
    }
  }
}

TEST_F(ContentTest, BagItemsAreComplete) {
  std::set<std::string> ids = UniqueKeys(
      bag->bagItem, [](const Config_BagInfo& r) { return r.ID; }, "BagItem");
  // Names have to be unique as well as ids: each name is also looked up as a text id below, so two
  // items with one name would show the same text.
  UniqueKeys(
      bag->bagItem, [](const Config_BagInfo& r) { return r.Name; }, "BagItem");
  // Sized 3 so that the chapter number is the index; slot 0 stays empty.
  std::set<int> kinds[3];
  for (const auto& row : bag->bagItem) {
    SCOPED_TRACE(row.Name);
    const int chapter = ConfigTables::ChapterOfId(row.ID);
    // Must come before kinds is indexed by chapter. Being an ASSERT, it ends the test at the first
    // item outside chapters 1 and 2.
    ASSERT_TRUE(chapter == 1 || chapter == 2);
    EXPECT_GE(row.Type, 0);
    EXPECT_LE(row.Type, 5);
    kinds[chapter].insert(row.Type);
    EXPECT_FALSE(row.PicName.empty());
    ExpectText(row.Name, "BagItem");
    EXPECT_TRUE(des->Find(row.ID)) << "no description";
    // A combined item lists one or two parts, and the item it makes must itself be in the bag
    // table.
    if (row.Type == static_cast<int>(ItemType::Combi)) {
      EXPECT_FALSE(row.NeedChildItem.empty());
      EXPECT_LE(row.NeedChildItem.size(), 2u);
      EXPECT_TRUE(bag->m_BagItemDic.Contains(row.CompoundName)) << row.CompoundName;
    }
    for (const auto& child : row.NeedChildItem) EXPECT_TRUE(bag->m_BagItemDic.Contains(child)) << child;
    if (row.Type == static_cast<int>(ItemType::Tip)) {
      EXPECT_FALSE(row.BigPicName.empty());
    }
  }
  // Every kind the game supports but two: not the split kind (selecting one only logs
  // "暂时不支持此种类型", it shows the player nothing), and not the kind without a clue (its badge
  // says "再点看说明" like every plain item's, yet its second tap only drops it: one gesture, two
  // meanings).
  for (int chapter : {1, 2}) {
    // Types run from 0 to 5, six values, and two of them are barred, which leaves four. The size
    // alone would also accept a set containing a barred kind, so the two checks below are needed
    // to prove that the right four are present.
    EXPECT_EQ(kinds[chapter].size(), 4u) << "chapter " << chapter << " lacks an item kind";
    EXPECT_FALSE(kinds[chapter].contains(static_cast<int>(ItemType::Split)))
        << "chapter " << chapter << " hands out a split item";
    EXPECT_FALSE(kinds[chapter].contains(static_cast<int>(ItemType::NormalNoClue)))
        << "chapter " << chapter << " hands out an item whose second tap opens no card";
  }
  // The reverse of the lookup above: no description may belong to an item that doesn't exist.
  for (const auto& row : des->describe) {
    EXPECT_TRUE(ids.count(row.ID)) << "Describe " << row.ID;
    EXPECT_FALSE(row.Ch.empty());
    EXPECT_FALSE(row.En.empty());
  }
  auto itemTips = Map<ItemTips>("Itemtips");
  UniqueKeys(
      itemTips.itemtips, [](const ItemTipInfo& r) { return r.ID; }, "Itemtips");
  // A hint needs an item, but an item needs no hint. The price must be 1 or 2 gold; zero is
  // refused here, unlike for the hint pages of TipConfig.
  for (const auto& row : itemTips.itemtips) {
    EXPECT_TRUE(ids.count(row.ID)) << "Itemtips " << row.ID;
    EXPECT_GT(row.UseGold, 0);
    EXPECT_LE(row.UseGold, 2) << "one advert offered when gold runs short pays for an item's hint";
    EXPECT_FALSE(row.Ch.empty());
    EXPECT_FALSE(row.En.empty());
  }
}

TEST_F(ContentTest, ChatsNameExistingTextsParagraphsAndRoles) {
  UniqueKeys(
      roles->roleData, [](const RoleInfo& r) { return r.ID; }, "RoleData");
  for (const auto& role : roles->roleData) ExpectText(role.NameID, "RoleData " + role.ID);
  // Gathers every text id the chats show, so the loop over the chat texts can find lines that no
  // chat refers to.
  std::set<std::string> used;
  for (const auto& row : chat->chatData) {
    SCOPED_TRACE(row.ID);
    EXPECT_FALSE(row.ChatIDS.empty());
    for (const auto& id : row.ChatIDS) {
      EXPECT_TRUE(texts->FindChatText(id)) << id;
      used.insert(id);
    }
    EXPECT_LE(row.NextID.size(), 2u);
    for (const auto& next : row.NextID) EXPECT_TRUE(chat->m_ChatDataDic.Contains(next)) << next;
    // There may be fewer factors than follow-ups, or none, but never more.
    EXPECT_LE(row.InfluenceFactor.size(), row.NextID.size());
    for (const auto& value : row.InfluenceFactor) {
      int parsed = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
      // The whole text must be a number, so the end pointer is checked as well as the error code.
      // "5x" parses as 5 but stops before the x and fails; "+5" fails because from_chars accepts
      // no plus sign; "-5" passes.
      EXPECT_TRUE(ec == std::errc() && end == value.data() + value.size()) << value;
    }
    if (!row.AttenID.empty()) {
      EXPECT_TRUE(roles->GetRoleById(row.AttenID)) << row.AttenID;
    }
  }
  for (const auto& line : texts->m_ChatTexts) {
    SCOPED_TRACE(line.ID);
    ExpectFilled(line, "ChatTexts");
    if (!line.RoleID.empty()) {
      EXPECT_TRUE(roles->GetRoleById(line.RoleID)) << line.RoleID;
    }
    EXPECT_TRUE(used.count(line.ID)) << "no paragraph shows it";
  }
}

// An answer button shows its paragraph's first line, so the player's answers must be the
// detective's own words, given to a line someone else spoke.
TEST_F(ContentTest, EveryAnswerOfAChoiceIsTheDetectivesReply) {
  // A missing line gives an empty speaker, which differs from "detective": it satisfies the check
  // on the line before a choice and fails the one on an answer's first line.
  auto speaker = [this](const std::string& id) {
    const LanguageInfo* line = texts->FindChatText(id);
    return line ? line->RoleID : std::string();
  };
  for (const auto& row : chat->chatData) {
    // One follow-up is a plain continuation, not a choice, so only rows with two are examined. The
    // check for empty paragraphs also keeps back() from being called on an empty list.
    if (row.NextID.size() < 2 || row.ChatIDS.empty()) continue;
    SCOPED_TRACE(row.ID);
    EXPECT_NE(speaker(row.ChatIDS.back()), "detective") << "the choice follows the detective's own line";
    for (const auto& next : row.NextID) {
      const Config_ChatDataInfo* answer = chat->GetChatDataInfo(next);
      // Skipped without a failure, because the test of chats above already requires follow-ups to
      // exist and rows to have paragraphs.
      if (!answer || answer->ChatIDS.empty()) continue;
      EXPECT_EQ(speaker(answer->ChatIDS.front()), "detective") << next << " answers with " << answer->ChatIDS.front();
    }
  }
}

TEST_F(ContentTest, EachChapterIsACaseWithCluesTwoInferencesAndAResult) {
  for (int chapter : {1, 2}) {
    SCOPED_TRACE(chapter);
    EXPECT_GE(board->GetCurrentMaxClues(chapter), 4);
    EXPECT_EQ(board->GetCurrentMaxInferences(chapter), 2);
    // Result ids are built from the chapter, "R1001" for chapter 1 and "R2001" for chapter 2.
    ResultInfo* result = board->GetResultInfo("R" + std::to_string(chapter) + "001");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Compound.size(), 2u);
    std::set<std::string> cluesUsed;
    for (const auto& inferenceId : result->Compound) {
      InferenceInfo* inference = board->GetInferenceInfo(inferenceId);
      ASSERT_TRUE(inference) << inferenceId;
      EXPECT_EQ(ConfigTables::ChapterOfId(inference->ID), chapter);
      EXPECT_GE(inference->Compound.size(), 2u);
      for (const auto& clueId : inference->Compound) {
        ClueInfo* clue = board->GetClueInfo(clueId);
        ASSERT_TRUE(clue) << clueId;
        // Keeps the count below meaningful: a clue borrowed from the other chapter could otherwise
        // make up for an unused one of this chapter.
        EXPECT_EQ(ConfigTables::ChapterOfId(clue->ID), chapter);
        cluesUsed.insert(clueId);
      }
    }
    // Every clue of the chapter proves something.
    EXPECT_EQ(cluesUsed.size(), static_cast<size_t>(board->GetCurrentMaxClues(chapter)));
  }
  // One check serves clues, inferences and results, since each passes as a LanguageInfo. The
  // picture is required; the closing chat may be empty, but if named it must exist.
  auto check = [&](const LanguageInfo& row, const std::string& picture, const std::string& endChat, const char* table) {
    ExpectFilled(row, table);
    EXPECT_FALSE(picture.empty()) << table << " " << row.ID;
    if (!endChat.empty()) {
      EXPECT_TRUE(chat->m_ChatDataDic.Contains(endChat)) << table << " " << row.ID;
    }
  };
  for (const auto& r : board->m_Clues) check(r, r.PicName, r.EndChat, "ClueData");
  for (const auto& r : board->inferenceData) check(r, r.PicName, r.EndChat, "InferenceData");
  for (const auto& r : board->m_Results) check(r, r.PicName, r.EndChat, "ResultData");
  // With one result found for each chapter above, a total of two leaves no room for a result
  // outside them.
  EXPECT_EQ(board->m_Results.size(), 2u);
}

TEST_F(ContentTest, HintsSkipsAnalyticsAndAdverts) {
  auto pages = Map<TipData>("TipConfig");
  auto words = Map<Tipsword>("Tipsword");
  auto granted = Map<NeedSkipTip>("NeedSkipTip");
  auto skips = Map<SkipConfig>("SkipGold");
  std::set<std::string> pageIds = UniqueKeys(
      pages.tipConfig, [](const TipsInfo& r) { return r.ID; }, "TipConfig");
  UniqueKeys(
      words.tipsword, [](const Tipword& r) { return r.ID; }, "Tipsword");
  UniqueKeys(
      granted.needSkipTip, [](const SkipTip& r) { return r.ID; }, "NeedSkipTip");
  UniqueKeys(
      skips.skipGold, [](const SkipInfo& r) { return r.SkipID; }, "SkipGold");
  for (const auto& page : pages.tipConfig) {
    SCOPED_TRACE(page.ID);
    EXPECT_TRUE(page.GetMissionId() == 1 || page.GetMissionId() == 2);
    // Each page needs words for both 1 and 2, so neither lookup may come back empty.
    EXPECT_FALSE(words.GetTipWord(page.ID, 1).empty());
    EXPECT_FALSE(words.GetTipWord(page.ID, 2).empty());
    EXPECT_FALSE(page.Condition.empty());
    // Zero is allowed here, so a page may be free.
    EXPECT_GE(page.UseGold, 0);
    // The advert the gold rule offers when gold runs short pays 2: one advert, one page.
    EXPECT_LE(page.UseGold, 2);
  }
  for (const auto& word : words.tipsword) EXPECT_TRUE(pageIds.count(word.ID)) << word.ID;
  for (const auto& row : granted.needSkipTip) {
    EXPECT_TRUE(pageIds.count(row.ID)) << row.ID;
    // CloseTips is a comma-separated list of page ids. An empty cell grants nothing and passes; an
    // empty part between two commas fails, since pageIds holds no empty id unless TipConfig itself
    // has failed.
    for (const auto& id : Split(row.CloseTips)) EXPECT_TRUE(pageIds.count(id)) << row.ID << " grants " << id;
  }
  for (const auto& skip : skips.skipGold) EXPECT_GE(skip.Gold, 0) << skip.SkipID;

  auto missions = Map<TaskData>("StatisticsMission");
  std::set<std::string> ids;
  for (const auto& m : missions.statisticsMission) {
    // These ids are numbers, so they are turned into text to go into the set of strings.
    EXPECT_TRUE(ids.insert(std::to_string(m.ID)).second) << m.ID;
    EXPECT_FALSE(m.name.empty());
    EXPECT_FALSE(m.finish.empty());
    // An empty begin cell passes, as Split then returns no parts, but a doubled comma such as
    // "a,,b" leaves an empty key and fails.
    for (const auto& key : Split(m.begin)) EXPECT_FALSE(key.empty()) << m.name;
  }
  auto levels = Map<LevelData>("AnalysisLevel");
  UniqueKeys(
      levels.analysisLevel, [](const LevelInfo& r) { return r.KeyPoint; }, "AnalysisLevel");

  // Read as plain JSON rather than through a table class. Exceptions stay on for this parse, so
  // malformed text ends the test with a thrown error.
  const auto adverts = Json::parse(ReadTable("ShowAdData"));
  ASSERT_TRUE(adverts.contains("showAdData"));
  std::set<std::string> conditions;
  for (const auto& row : adverts["showAdData"]) {
    // Has to precede the read of "condition", because operator[] on a const object requires the
    // key to exist.
    ASSERT_TRUE(row.contains("ID") && row.contains("condition") && row.contains("isPay"));
    EXPECT_TRUE(conditions.insert(row["condition"].get<std::string>()).second) << row["condition"];
  }
  // The loop above passes when there are no rows, so this makes sure at least one was read.
  EXPECT_FALSE(conditions.empty());
}

}  // namespace
}  // namespace gamedata_testing
