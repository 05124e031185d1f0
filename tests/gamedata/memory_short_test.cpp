// Memory that runs short while the configuration tables load: a table's reader lets it through
// (the table is not taken for a broken one), and start-up, which cannot go on without its
// tables, stops the game with one line and a status of its own, the saves as they were; the
// next start, with memory, plays on from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/core/memory_short.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/config_table.h"
#include "tests/support/game_fixture.h"
#include "tests/support/heap_count.h"

namespace gamedata_testing {
namespace {

namespace fs = std::filesystem;

class TablesShortOfMemoryTest : public ui_testing::GameFixture {
 protected:
  void SetUp() override {
    if (!testing_support::HeapCounting()) GTEST_SKIP() << "a sanitizer keeps its own allocator: none can be failed";
    GameFixture::SetUp();
  }
  void TearDown() override {
    ConfigTables::SetTableSource({});
    engine::memory::Reset();
    GameFixture::TearDown();
  }
  // Every file under the game's folder, by its path there.
  std::map<std::string, std::string> Saves() const {
    std::map<std::string, std::string> saves;
    for (const auto& e :
         fs::recursive_directory_iterator(engine::DataLayout::In(dir_.path(), engine::DataLayout::kGame)))
      if (e.is_regular_file()) saves[fs::relative(e.path(), dir_.path()).string()] = *engine::files::ReadAll(e.path());
    return saves;
  }
};

TEST_F(TablesShortOfMemoryTest, ATableShortOfMemoryIsNoBrokenTable) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::string rows = R"({"chatData":[{"ID":"100","ChatIDS":["1","2"]},{"ID":"101","ChatIDS":["3"]}]})";
  // Each allocation of the table's parse fails in turn. (Past it, the parsed document is let
  // go of, and the JSON library's teardown of a document allocates where nothing can catch a
  // failure: the program's own last word says that one, see StopWhenUncaught.)
  const long long before = testing_support::HeapAllocations();
  const auto parsed = ConfigTables::ParseDocument(rows, "ChatData");
  const long long parse = testing_support::HeapAllocations() - before;
  ASSERT_TRUE(parsed);
  ASSERT_GT(parse, 5);
  for (long n = 1; n <= parse; ++n) {
    SCOPED_TRACE(n);
    engine::LogCapture log;
    bool threw = false;
    try {
      auto failing = testing_support::FailingAllocations::NthHere(n);
      Config_ChatData::Load(rows);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    EXPECT_TRUE(threw) << "it reaches the caller";
    if (threw)
      EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u) << "said by none";
  }
}

TEST_F(TablesShortOfMemoryTest, StartUpShortOfMemoryStopsWithItsOwnStatusAndTheSavesAsTheyWere) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  OpenChapterArchives(1);
  GameDataManager::SaveData("M1_Kept", "1");
  GameDataManager::SaveSetting("Gold", "7");
  // The tables as the bundle has them, served again with the paragraphs' table failing.
  std::map<std::string, std::string> tables;
  for (const char* name : {"BagItem", "Describe", "ChatData", "RoleData", "InferenceData", "ClueData", "ResultData",
                           "LanguageText", "ChatTexts", "TipConfig", "Tipsword", "NeedSkipTip", "Itemtips", "SkipGold",
                           "StatisticsMission", "AnalysisLevel", "ShowAdData", "ItemData"})
    if (auto text = ConfigTables::LoadTableText(name)) tables[name] = *text;
  ASSERT_TRUE(tables.contains("ChatData"));
  testing_support::ResetGameStatics();
  world_.reset();
  testing_support::ResetGameStatics();
  const auto before = Saves();

  static std::optional<testing_support::FailingAllocations> failing;
  ConfigTables::SetTableSource([tables](const std::string& name) -> std::optional<std::string> {
    auto it = tables.find(name);
    if (it == tables.end()) return std::nullopt;
    if (name == "ChatData") failing.emplace(testing_support::FailingAllocations::NthHere(40));
    return it->second;
  });
  engine::LogCapture log;
  world_ = std::make_unique<engine::World>(testing_support::OptionsFor(dir_.path()));
  host::Host::Install(*world_, hostProfile_);
  engine::AssetBundle::InstallAssetResolver();
  GameManager::RegisterSceneHooks(*world_);
  world_->LoadFirstScene(GameManager::BuildFirstScene);
  for (int i = 0; i < 600 && !world_->quitRequested(); ++i) Step();
  failing.reset();
  EXPECT_EQ(testing_support::FailingAllocations::Failed(), 1);
  EXPECT_TRUE(engine::memory::Stopped()) << "the program ends with status " << engine::memory::kShortStatus;
  EXPECT_TRUE(world_->quitRequested());
  EXPECT_FALSE(TitleOpen());
  const auto errors = log.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u) << "one line";
  EXPECT_EQ(errors[0].rfind("Out of memory while starting the game", 0), 0u) << errors[0];
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "ChatData")) << "the table is not taken for a broken one";
  EXPECT_EQ(Saves(), before) << "the saves as they were";

  // The next start, with memory to spare, plays on from them.
  ConfigTables::SetTableSource({});
  engine::memory::Reset();
  Restart();
  OpenChapterArchives(1);
  EXPECT_TRUE(DataMgr::IsDo("M1_Kept"));
  EXPECT_EQ(GameDataManager::GetSetttingData("Gold", ""), "7");
}

}  // namespace
}  // namespace gamedata_testing
