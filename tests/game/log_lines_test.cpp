// The game's fixed log lines, one row per failure path a test can reach: the line as the game
// says it (Chinese included), its level, its tag and how often the path says it, read through
// the log capture. A line, a level or a tag changed anywhere fails its row; so does a line
// said at a second level too.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "foundation/engine_extensions.h"
#include "foundation/file_util.h"
#include "foundation/json_util.h"
#include "foundation/log.h"
#include "foundation/zip_helper.h"
#include "gamedata/config_bag_data.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/config_language_data.h"
#include "gamedata/config_table.h"
#include "gamedata/data_mgr.h"
#include "gamedata/file_manager.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/task_manager.h"
#include "gamedata/tip_manager.h"
#include "phone/window_chat.h"
#include "host/host.h"
#include "platform/ads/ad_android.h"
#include "platform/ads/top_on.h"
#include "scenes/operation_group.h"
#include "scenes/operation_item.h"
#include "tests/scenes/scene_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/locked_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

// Runs the game's failure paths one by one and checks what each writes to the log. Each row of a
// table pairs an expected line with a small function that provokes it; the one test body starts a
// capture, calls that function on the running fixture, then counts the matching lines at the
// expected level and at other levels. The fixture supplies the scene, a folder to write in,
// replaceable table texts and short builders for operations and groups. The class is declared
// ahead because the rows take it by reference, while its own definition needs the row type as its
// parameter.
class LogLinesTest;

// The rows are written as plain brace lists, so the order of the fields is part of the table: a
// field added or moved here has to be followed in every row.
struct LineCase {
  const char* what;  // the failure path
  LogLevel level;
  const char* tag;   // "" for an untagged line; else the line is "==[tag]==:  " + line
  std::string line;  // the whole line, or how it begins when `begins`
  bool begins;
  size_t times;  // how often the path says it
  // The function receives the running test because the table is built outside any test and its
  // lambdas have no fixture of their own.
  std::function<void(LogLinesTest&)> act;
};
// GoogleTest prints a parameter through this operator, so a failure shows the path in words
// instead of the raw bytes of the row.
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.what; }

// Names for the `begins` field, so that a row does not end in a bare true or false. Use kBegins
// where a path or a system reason follows the fixed text.
constexpr bool kWhole = false;
constexpr bool kBegins = true;

// Used only to word the failure messages; whatever is neither Info nor Warning is shown as an
// error.
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    default: return "error";
  }
}

// The members are public, and two inherited ones are brought out with using, because the row
// lambdas call them from outside the class.
class LogLinesTest : public scenes_testing::SceneFixture, public ::testing::WithParamInterface<LineCase> {
 public:
  // The table source is static, so a map served by one row would still answer in the next test. It
  // is cleared before the base class takes the scene down.
  void TearDown() override {
    ConfigTables::SetTableSource({});
    SceneFixture::TearDown();
  }
  fs::path Dir() const { return dir_.path(); }
  using SceneFixture::root;
  using SceneFixture::Step;
  // Table texts from this map instead of the bundle, for as long as the test runs.
  void ServeTables(std::map<std::string, std::string> tables) {
    // The lambda keeps its own copy of the map, since the source is called after this function has
    // returned. A name that is not in the map gives nullopt, so ServeTables({}) makes every table
    // look missing.
    ConfigTables::SetTableSource([tables](const std::string& name) -> std::optional<std::string> {
      auto it = tables.find(name);
      if (it == tables.end()) return std::nullopt;
      return it->second;
    });
  }
  template <class T = OperationItem>
  T* Op(const std::string& key) {
    return MakeOp<T>(key);
  }
  // The object carries the plain name and the operation key gets the prefix: Group("DoorGroup")
  // has the key M1_DoorGroup, while the lines expected in the rows below say DoorGroup.
  OperationGroup* Group(const std::string& name) {
    auto* group = Element(name, chapter->transform())->AddComponent<OperationGroup>();
    group->m_OperationName = "M1_" + name;
    return group;
  }
  // Takes an operation from Init through its completion without a real tap or a wait for its
  // tween, then lets half a second of game time pass. The rows set all the operation's fields
  // before calling this, and read m_Value() after it.
  void Run(OperationBase* op) {
    op->Init();
    op->DoCompleteTween();
    Advance(0.5);
  }
  // The mediation adapter made afresh on the settings `asset` (none: the asset missing), as
  // the network's registration makes it.
  void StartMediation(std::optional<std::string> asset) {
    // The order matters: the file is changed first, loaded assets are dropped next, and only then
    // is the adapter made, so that it reads the new settings and not a copy loaded earlier.
    const fs::path file = Dir() / "resources" / "TopOnAsset.json";
    if (asset) {
      // A failed ASSERT leaves only this helper, not the row. The adapter is then not made, so the
      // row also fails for want of its line.
      ASSERT_TRUE(Quorvan::Core::FileUtil::WriteFileByPath(file.string(), *asset));
    } else {
      fs::remove(file);
    }
    engine::Resources::UnloadUnusedAssets();
    TopOnAdAdapter::ResetStatics();
    TopOnAdAdapter::Create();
  }
};

// Tables that parse but hold no rows. The inference rows pass two of them and leave out the third,
// so only the missing one has something to report.
const std::string kClues = R"({"clueData":[]})";
const std::string kInferences = R"({"inferenceData":[]})";
const std::string kResults = R"({"resultData":[]})";

const LineCase kLineCases[] = {
    // ---- files ----
    {"a file write whose folder cannot be made", LogLevel::Warning, "", "FileUtil: cannot write \"", kBegins, 1,
     [](LogLinesTest& t) {
       // "plain" is an ordinary file, so the second write cannot make a folder of that name to put
       // "x" in.
       ASSERT_TRUE(Quorvan::Core::FileUtil::WriteFileByPath((t.Dir() / "plain").string(), "a file"));
       EXPECT_FALSE(Quorvan::Core::FileUtil::WriteFileByPath((t.Dir() / "plain" / "x").string(), "t"));
     }},
    {"a file delete that fails", LogLevel::Warning, "", "FileUtil: cannot delete \"", kBegins, 1,
     [](LogLinesTest& t) {
       const fs::path folder = t.Dir() / "held";
       fs::create_directories(folder);
       ASSERT_TRUE(Quorvan::Core::FileUtil::WriteFileByPath((folder / "f").string(), "t"));
       // Removing a file needs write access to its folder, so the folder is locked and not the
       // file. The file has to be written first, while the folder still accepts it.
       testing_support::LockedFolder locked(folder);
       // Where the lock has no effect the delete would succeed and no line would be said, so the
       // row is skipped instead of failing.
       if (!locked.locked()) GTEST_SKIP() << "this file system cannot lock a folder";
       Quorvan::Core::FileUtil::DeleteFileByPath((folder / "f").string());
     }},
    {"a folder copy that fails", LogLevel::Info, "", "无法复制!", kWhole, 1,
     [](LogLinesTest& t) {
       // Every row that expects an Info line calls this first, except the one for JSON that does
       // not parse, which expects its line without it.
       Log::SetForceOpenLog(true);
       ASSERT_TRUE(Quorvan::Core::FileUtil::WriteFileByPath((t.Dir() / "from" / "f").string(), "t"));
       // A file stands where the copy's target needs a folder, so "plain/to" cannot be made.
       ASSERT_TRUE(Quorvan::Core::FileUtil::WriteFileByPath((t.Dir() / "plain").string(), "a file"));
       Quorvan::Core::FileUtil::CopyDir((t.Dir() / "from").string(), (t.Dir() / "plain" / "to").string());
     }},
    {"a save that cannot be written, told by its result", LogLevel::Warning, "",
     "FileUtil: the save file Mission7 was not written (", kBegins, 1,
     [](LogLinesTest&) {
       testing_support::LockedFolder locked(FileManager::savePath());
       if (!locked.locked()) GTEST_SKIP() << "this file system cannot lock a folder";
       EXPECT_FALSE(FileManager::SaveFile("Mission7", std::vector<AlreadyBuyTip>{{"1_1", false}}, true));
     }},
    {"a save file delete that fails", LogLevel::Error, "", "FileManager: cannot delete ", kBegins, 1,
     [](LogLinesTest&) {
       // The save has to exist before the folder is locked, or there would be nothing to delete.
       // Here the failed delete is expected as an Error, while the same failure in FileUtil is a
       // Warning.
       ASSERT_TRUE(FileManager::SaveText("Mission7", "{}", true));
       testing_support::LockedFolder locked(FileManager::savePath());
       if (!locked.locked()) GTEST_SKIP() << "this file system cannot lock a folder";
       FileManager::DeleteFile("Mission7");
     }},
    // ---- JSON ----
    {"JSON read from nothing", LogLevel::Warning, "", "--------JsonUtil.FormJson json string is NULL--------", kWhole,
     1, [](LogLinesTest&) { EXPECT_FALSE(Quorvan::Core::JsonUtil::FromJson<AlreadyBuyTip>("", "GameTips")); }},
    {"JSON that does not parse", LogLevel::Info, "", "GameTips-----json字符串序列化为对象 异常-----", kBegins, 1,
     [](LogLinesTest&) { EXPECT_FALSE(Quorvan::Core::JsonUtil::FromJson<AlreadyBuyTip>("{", "GameTips")); }},
    {"JSON written from no object", LogLevel::Warning, "", "--------JsonUtil.ToJson object is NULL--------", kWhole, 1,
     [](LogLinesTest&) {
       // A null pointer with a type, so the call asks for a missing AlreadyBuyTip. The answer is
       // an empty string, not "null" or "{}".
       const AlreadyBuyTip* none = nullptr;
       EXPECT_EQ(Quorvan::Core::JsonUtil::ToJson(none), "");
     }},
    // ---- tables ----
    {"no result table", LogLevel::Error, "", "结果初始失败", kWhole, 1,
     [](LogLinesTest&) { Config_InferenceData::Load(kInferences, kClues, std::nullopt); }},
    {"no inference table", LogLevel::Error, "", "推论初始失败", kWhole, 1,
     [](LogLinesTest&) { Config_InferenceData::Load(std::nullopt, kClues, kResults); }},
    {"no clue table", LogLevel::Error, "", "线索初始失败", kWhole, 1,
     [](LogLinesTest&) { Config_InferenceData::Load(kInferences, std::nullopt, kResults); }},
    {"no general text table", LogLevel::Error, "", "普通多语言初始失败", kWhole, 1,
     [](LogLinesTest&) { Config_LanguageData::Load(std::nullopt, R"({"chatTexts":[]})"); }},
    {"no chat text table", LogLevel::Error, "", "对话多语言初始失败", kWhole, 1,
     [](LogLinesTest&) { Config_LanguageData::Load(R"({"languageText":[]})", std::nullopt); }},
    {"no role table", LogLevel::Error, "", "初始角色失败", kWhole, 1,
     [](LogLinesTest& t) {
       // With no tables served, the role table and the item data table report the loss and give
       // back null. The tables in the rows after them throw instead, which is what stops start-up.
       t.ServeTables({});
       EXPECT_EQ(Config_RoleData::Create(), nullptr);
     }},
    {"no item data table", LogLevel::Error, "", "初始道具信息失败", kWhole, 1,
     [](LogLinesTest& t) {
       t.ServeTables({});
       EXPECT_EQ(Config_ItemData::Create(), nullptr);
     }},
    {"no bag item table stops start-up", LogLevel::Error, "",
     "ConfigTables: the table BagItem is missing from gamedatas", kWhole, 1,
     [](LogLinesTest& t) {
       t.ServeTables({});
       // EXPECT_THROW catches the error here, so the test body still gets to read the captured
       // lines.
       EXPECT_THROW(Config_BagData::Create(), ConfigTableError);
     }},
    {"no description table stops start-up", LogLevel::Error, "",
     "ConfigTables: the table Describe is missing from gamedatas", kWhole, 1,
     [](LogLinesTest& t) {
       t.ServeTables({});
       EXPECT_THROW(Config_BagDes::Create(), ConfigTableError);
     }},
    {"no paragraph table stops start-up", LogLevel::Error, "",
     "ConfigTables: the table ChatData is missing from gamedatas", kWhole, 1,
     [](LogLinesTest& t) {
       t.ServeTables({});
       EXPECT_THROW(Config_ChatData::Create(), ConfigTableError);
     }},
    {"no statistics mission table stops start-up", LogLevel::Error, "",
     "ConfigTables: the table StatisticsMission is missing from gamedatas", kWhole, 1,
     [](LogLinesTest& t) {
       t.ServeTables({});
       EXPECT_THROW(TaskManager::Instance()->Init(), ConfigTableError);
     }},
    {"no analysis level table stops start-up", LogLevel::Error, "",
     "ConfigTables: the table AnalysisLevel is missing from gamedatas", kWhole, 1,
     [](LogLinesTest& t) {
       t.ServeTables({});
       EXPECT_THROW(LevelManager::Instance()->Init(), ConfigTableError);
     }},
    {"a level key point named twice stops start-up", LogLevel::Error, "",
     "AnalysisLevel: the KeyPoint M1_Key is listed twice", kWhole, 1,
     [](LogLinesTest& t) {
       // The two entries differ in Level but share one KeyPoint, which is the clash the line
       // names.
       t.ServeTables({{"AnalysisLevel",
                       R"({"analysisLevel":[{"Level":1,"KeyPoint":"M1_Key"},{"Level":2,"KeyPoint":"M1_Key"}]})"}});
       // Only the fact that it throws is fixed here, not the type, unlike the missing-table rows,
       // which ask for ConfigTableError.
       EXPECT_ANY_THROW(LevelManager::Instance()->Init());
     }},
    {"a description named twice", LogLevel::Error, "", "------------>有相同的背包名称:  key", kWhole, 1,
     [](LogLinesTest&) {
       // Load takes the text directly, so no table source is needed. The bag item row below
       // expects the very same line, so the text alone does not tell which table had the
       // duplicate.
       EXPECT_THROW(Config_BagDes::Load(R"({"describe":[{"ID":"key"},{"ID":"key"}]})"), ConfigTableError);
     }},
    {"a bag item named twice", LogLevel::Error, "", "------------>有相同的背包名称:  key", kWhole, 1,
     [](LogLinesTest&) {
       EXPECT_THROW(Config_BagData::Load(R"({"bagItem":[{"Name":"key"},{"Name":"key"}]})"), ConfigTableError);
     }},
    {"a paragraph id named twice", LogLevel::Error, "", "------------>有相同的对话ID:  100", kWhole, 1,
     [](LogLinesTest&) {
       EXPECT_THROW(Config_ChatData::Load(R"({"chatData":[{"ID":"100"},{"ID":"100"}]})"), ConfigTableError);
     }},
    {"an item the bag table lacks", LogLevel::Warning, "", "没有道具: NoSuchItem 的信息", kWhole, 1,
     [](LogLinesTest&) { EXPECT_EQ(GameDataManager::m_ConfigBagData->GetConfig_BagInfo("NoSuchItem"), nullptr); }},
    {"a paragraph the chat table lacks", LogLevel::Warning, "", "ID = \"NoSuchParagraph\" 没对话", kWhole, 1,
     [](LogLinesTest&) { EXPECT_EQ(GameDataManager::m_ConfigChatData->GetChatDataInfo("NoSuchParagraph"), nullptr); }},
    {"a clue the clue table lacks", LogLevel::Warning, "", "ID = \"9_9\" 没有普通多语言", kWhole, 1,
     [](LogLinesTest&) { EXPECT_EQ(GameDataManager::m_ConfigInferenceData->GetClueInfo("9_9"), nullptr); }},
    // ---- scene operations ----
    {"a tap on a done operation", LogLevel::Info, "", "已经完成了:M1_Done", kWhole, 1,
     [](LogLinesTest& t) {
       Log::SetForceOpenLog(true);
       OperationItem* op = t.Op("M1_Done");
       // The operation is recorded as done before Init, so the tap meets one that is already
       // finished and the line is said instead of the operation being run.
       DataMgr::SaveDo("M1_Done");
       op->Init();
       engine::PointerEventData e;
       op->OnPointerClick(e);
     }},
    {"an item to get that the table lacks", LogLevel::Error, "", "没有对应要获得的道具:NoSuchItem", kWhole, 1,
     [](LogLinesTest& t) {
       OperationItem* op = t.Op("M1_Get");
       op->m_GetItemNames = {"NoSuchItem"};
       t.Run(op);
       // The value stays 0: an operation whose item step fails must not be recorded as done.
       EXPECT_EQ(op->m_Value(), 0);
     }},
    {"an item to delete that the bag lacks", LogLevel::Error, "", "没有对应要删除的道具:M1_Oil", kWhole, 1,
     [](LogLinesTest& t) {
       OperationItem* op = t.Op("M1_Delete");
       op->m_DeleteItemNames = {"M1_Oil"};
       t.Run(op);
       EXPECT_EQ(op->m_Value(), 0);
     }},
    {"a deletion rule whose item the bag lacks", LogLevel::Error, "", "没有对应要删除的道具:M1_Oil", kWhole, 1,
     [](LogLinesTest& t) {
       OperationItem* op = t.Op("M1_Rule");
       DeleteItem rule;
       rule.m_ItemName = "M1_Oil";
       // The rule's only key is recorded as done below, before the run, so its condition is met
       // and the deletion is tried.
       rule.m_KeyCompletes = {"M1_RuleKey"};
       op->m_DeleteItems = {rule};
       DataMgr::SaveDo("M1_RuleKey");
       t.Run(op);
       EXPECT_EQ(op->m_Value(), 0) << "the completion fails";
     }},
    {"an item step that fails", LogLevel::Error, "", "获得||删除道具失败! 当前操作不保存!", kWhole, 1,
     [](LogLinesTest& t) {
       OperationItem* op = t.Op("M1_Fail");
       // The same set-up as the row for an item the bag lacks. One run says two lines: that row
       // checks the one naming the item, this one the closing line that nothing is saved.
       op->m_DeleteItemNames = {"M1_Oil"};
       t.Run(op);
     }},
    {"an operation's empty after-init entry", LogLevel::Error, "", "M1_After是这个东西没有", kWhole, 1,
     [](LogLinesTest& t) {
       OperationItem* op = t.Op("M1_After");
       // An entry that refers to nothing, as when a list slot is left empty. The line names the
       // operation's key, so the faulty list can be found.
       op->m_AfterInit = {engine::Ref<GameBase>()};
       op->Init();
     }},
    // ---- operation groups: said at every Init ----
    {"a group's Init", LogLevel::Info, "", "DoorGroup的Group", kWhole, 2,
     [](LogLinesTest& t) {
       Log::SetForceOpenLog(true);
       OperationGroup* group = t.Group("DoorGroup");
       // Two calls and a count of 2: the line is expected at each Init, so saying it only the
       // first time would fail the row.
       group->Init();
       group->Init();
     }},
    {"a group's missing member, at each Init", LogLevel::Error, "",
     "OperationGroup DoorGroup: a member operation is missing", kWhole, 2,
     [](LogLinesTest& t) {
       OperationGroup* group = t.Group("DoorGroup");
       group->m_OperationBase = {engine::Ref<OperationBase>()};
       group->Init();
       group->Init();
     }},
    {"a group's empty after-init entry", LogLevel::Error, "", "", kWhole, 1,
     [](LogLinesTest& t) {
       OperationGroup* group = t.Group("DoorGroup");
       // The expected line is an empty Error line, so this row must be kWhole: every line begins
       // with an empty text, and kBegins would count them all.
       group->m_AfterInit = {engine::Ref<GameBase>()};
       group->Init();
     }},
    // ---- dialogues ----
    {"a dialogue of an empty paragraph id", LogLevel::Warning, "", "=====没有对话ID=====:", kWhole, 1,
     [](LogLinesTest& t) {
       int finished = 0;
       EXPECT_EQ(Window_Chat::StartChat(
                     "", [&] { ++finished; }, true),
                 nullptr);
       // The callback still runs, and only once, though no dialogue opens. A caller waiting for
       // the end of the dialogue would otherwise be stuck.
       EXPECT_EQ(finished, 1);
       EXPECT_EQ(t.root().m_TopText->text, "没有对话_ID:") << "the caption, as for any paragraph the table lacks";
     }},
    {"a dialogue of a paragraph the table lacks", LogLevel::Warning, "", "=====没有对话ID=====:NoSuchParagraph", kWhole,
     1, [](LogLinesTest&) { EXPECT_EQ(Window_Chat::StartChat("NoSuchParagraph", nullptr, true), nullptr); }},
    // ---- the platform ----
    {"an Android advert class that fails to start", LogLevel::Error, "com.vendor.Missing", "", kBegins, 1,
     [](LogLinesTest&) {
       // The row's line is empty but its tag is not, so with kBegins any error tagged
       // com.vendor.Missing counts. Init gives back the adapter itself even when the class fails
       // to start.
       AdAndroid adapter;
       EXPECT_EQ(adapter.Init("{}", "com.vendor.Missing"), &adapter);
     }},
    {"the mediation network registered", LogLevel::Info, "", "==注册TopOn插件", kWhole, 1,
     [](LogLinesTest&) {
       Log::SetForceOpenLog(true);
       TopOnRegister::OnAfterSceneLoad();
     }},
    {"the mediation settings missing", LogLevel::Error, "", "请检查 TopOnAsset 配置文件", kWhole, 1,
     [](LogLinesTest& t) { t.StartMediation(std::nullopt); }},
    {"no rewarded placement", LogLevel::Info, "", "==TopOn 激励广告ID为空跳过加载", kWhole, 1,
     [](LogLinesTest& t) {
       Log::SetForceOpenLog(true);
       // Only the rewarded id is empty. The interstitial one is filled in, so that just one
       // placement is skipped; the next row swaps the two.
       t.StartMediation(R"({"appId":"a1","appKey":"k1","InterteristalCodeID":"i1","RewardVideoCodeID":""})");
     }},
    {"no interstitial placement", LogLevel::Info, "", "==TopOn 插页广告ID为空跳过加载", kWhole, 1,
     [](LogLinesTest& t) {
       Log::SetForceOpenLog(true);
       t.StartMediation(R"({"appId":"a1","appKey":"k1","InterteristalCodeID":"","RewardVideoCodeID":"r1"})");
     }},
    {"the Android side's start report", LogLevel::Info, "", "===InitCallBack:ready", kWhole, 1,
     [](LogLinesTest& t) {
       Log::SetForceOpenLog(true);
       host::SendToGame("NativeCallBack", "InitCallBack", "ready");
       // The line is looked for only after two steps, which give the message time to reach the
       // game.
       t.Step(2);
     }},
    {"the Android side's advert log", LogLevel::Info, "", "[NativeLog]loaded", kWhole, 1,
     [](LogLinesTest& t) {
       Log::SetForceOpenLog(true);
       host::SendToGame("NativeCallBack", "AdLog", "loaded");
       t.Step(2);
     }},
    {"a random value from a list that is not two long", LogLevel::Error, "", "==数组长度不够或者为空", kWhole, 1,
     [](LogLinesTest&) { EXPECT_EQ(EngineExtensions::ToRandomValue(std::vector<int64_t>{1}), 0); }},
    {"a tagged warning: an unzip on the main thread", LogLevel::Warning, "ZipHelper", "==开始主线程解压!", kWhole, 1,
     [](LogLinesTest& t) {
       // The archive was never made, so the unzip fails. The count is checked straight after the
       // call, so the answer must come before UnZip returns, and exactly once.
       int answered = 0;
       Q_SDK::ZipHelper::UnZip((t.Dir() / "no.zip").string(), (t.Dir() / "out").string(),
                               [&](bool ok, const std::string&) {
                                 EXPECT_FALSE(ok);
                                 ++answered;
                               });
       EXPECT_EQ(answered, 1);
     }},
};

TEST_P(LogLinesTest, TheLineIsSaidAsTheGameSaysIt) {
  const LineCase& c = GetParam();
  // Builds the text as the log holds it. With the tag ZipHelper the line becomes "==[ZipHelper]==:
  // ==开始主线程解压!"; an empty tag leaves the line as it is in the row.
  const std::string expected = *c.tag ? std::string("==[") + c.tag + "]==:  " + c.line : c.line;
  // The capture starts after the fixture is set up, so lines said while the scene was being built
  // are not counted.
  engine::LogCapture log;
  c.act(*this);
  // GTEST_SKIP inside a row returns only from its lambda. Without this check the counts below
  // would fail a test that was meant to be skipped.
  if (IsSkipped()) return;
  size_t atLevel = 0, elsewhere = 0;
  std::string said;
  for (const auto& l : log.Lines()) {
    // Each line is gathered before the filter, so a failure shows all that was said, including a
    // near miss in wording.
    said += std::string("  [") + LevelName(l.level) + "] " + l.text + "\n";
    // rfind with position 0 can match only at the very start, so it tests for a prefix without
    // searching the rest of the line.
    if (c.begins ? l.text.rfind(expected, 0) != 0 : l.text != expected) continue;
    ++(l.level == c.level ? atLevel : elsewhere);
  }
  // The count must be exact: a path that repeats its line fails just as one that stays silent
  // does.
  EXPECT_EQ(atLevel, c.times) << "\"" << expected << "\" at " << LevelName(c.level) << "; the log said:\n" << said;
  EXPECT_EQ(elsewhere, 0u) << "\"" << expected << "\" at another level too; the log said:\n" << said;
}

// A row added to the table becomes a test of its own with no change here.
INSTANTIATE_TEST_SUITE_P(Lines, LogLinesTest, ::testing::ValuesIn(kLineCases), testing_support::NamedCases{});

}  // namespace
