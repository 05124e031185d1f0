// Writes that cannot become the file the next start reads, on the started game: a save at the
// size a save may hold is written and read back, one beyond it is refused before it reaches
// the disk; a disk that refuses writes is told to the player once per cause and named in the
// log once per save, never by its temporary file; and once the disk takes writes again the
// next save holds everything.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>

#include <string>

#include "tests/support/game_fixture.h"
#include "tests/support/refused_writes.h"

namespace gamedata_testing {
namespace {

namespace fs = std::filesystem;

class SaveLimitsTest : public ui_testing::GameFixture {
 protected:
  fs::path Path(const std::string& name) const {
    return engine::DataLayout::In(dir_.path(), engine::DataLayout::kSaves) / name;
  }
  // What the interface's top text says now.
  std::string TopText() {
    engine::Text* text = root().m_TopText.Get();
    return text && text->enabled() ? text->GetText() : std::string();
  }
  static std::string Lang(const char* id) { return LanguageManager::Instance()->GetText(id); }
  // The warning lines of `log` that name `what`.
  static size_t Said(const engine::LogCapture& log, std::string_view what) {
    size_t n = 0;
    for (const auto& line : log.Texts(engine::LogLevel::Warning)) n += line.find(what) != std::string::npos;
    return n;
  }
};

TEST_F(SaveLimitsTest, ASaveAtTheBoundIsWrittenAndOneBeyondItKeepsTheOldFile) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  GameDataManager::SaveSetting("Gold", "7");
  // A value that makes the file exactly as large as a save may be: the compact JSON grows by
  // the member and its value, Base64 by four bytes for every three.
  const size_t before = GameDataManager::m_ArcSettingData->CompactJson()->size();
  const size_t json = engine::files::kMaxSaveBytes / 4 * 3;
  const size_t value = json - before - std::string(R"(,"Big":{"Value":""})").size();
  GameDataManager::SaveSetting("Big", std::string(value, 'x'));
  ASSERT_EQ(fs::file_size(Path("TQ_Setting")), engine::files::kMaxSaveBytes);
  const std::string atTheBound = engine::files::ReadAll(Path("TQ_Setting"), engine::files::kMaxSaveBytes).value();

  engine::LogCapture log;
  GameDataManager::SaveSetting("Big", std::string(value + 1, 'x'));
  GameDataManager::SaveSetting("Gold", "8");
  EXPECT_EQ(engine::files::ReadAll(Path("TQ_Setting"), engine::files::kMaxSaveBytes), atTheBound)
      << "the file the reader takes stays";
  EXPECT_EQ(Said(log, "TQ_Setting"), 1u) << "said once";
  EXPECT_EQ(Said(log, "a save file may hold"), 1u);
  EXPECT_EQ(TopText(), Lang("SaveFaultTooLarge")) << "the player is told";
  EXPECT_EQ(GameDataManager::GetSetttingData("Gold", ""), "8") << "the game goes on with it in memory";

  // The next start reads the last file written, whole.
  Restart();
  EXPECT_EQ(GameDataManager::GetSetttingData("Big", "").size(), value);
  EXPECT_EQ(GameDataManager::GetSetttingData("Gold", ""), "7");
  EXPECT_FALSE(fs::exists(engine::files::KeptAsidePath(Path("TQ_Setting")))) << "nothing was refused at the start";
}

TEST_F(SaveLimitsTest, ADiskThatRefusesWritesIsToldOnceAndTheNextWriteThatCanHoldsEverything) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  OpenChapterArchives(1);
  GameDataManager::SaveData("M1_Before", "1");
  // A file-size limit refuses every write past a few bytes (EFBIG), as a full disk refuses them.
  engine::LogCapture log;
  {
    const testing_support::RefusedWrites full;
    ASSERT_TRUE(full.held());
    for (int i = 0; i < 20; ++i) {
      GameDataManager::SaveData("M1_Step" + std::to_string(i), "1");
      GameDataManager::SaveGetBagData("item" + std::to_string(i));
      GameDataManager::SaveSetting("Gold", std::to_string(i));
      engine::Settings::SetInt("Step", i);
    }
  }

  for (const std::string& store : std::vector<std::string>{"Mission1 ", "Mission1Bag ", "TQ_Setting ",
                                                           std::string(engine::DataLayout::kSettings) + " "})
    EXPECT_EQ(Said(log, store), 1u) << store << " is named once, however often it was not written";
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(".tmp"), std::string::npos) << line.text;
  EXPECT_EQ(TopText(), Lang("SaveFaultDiskFull")) << "the player is told";
  EXPECT_TRUE(engine::StoreFaults::Of(world()).Told(engine::StoreFault::DiskFull));

  // The disk takes writes again: the next write of each store holds all of this run.
  GameDataManager::SaveData("M1_After", "1");
  GameDataManager::SaveGetBagData("last");
  GameDataManager::SaveSetting("Gold", "99");
  engine::Settings::SetInt("Step", 99);
  Restart();
  OpenChapterArchives(1);
  EXPECT_TRUE(DataMgr::IsDo("M1_Before"));
  EXPECT_TRUE(DataMgr::IsDo("M1_Step19"));
  EXPECT_TRUE(DataMgr::IsDo("M1_After"));
  EXPECT_EQ(GameDataManager::GetArcBagItems().size(), 21u);
  EXPECT_EQ(GameDataManager::GetSetttingData("Gold", ""), "99");
  EXPECT_EQ(engine::Settings::GetInt("Step"), 99);
}

// The data folder moved away while the game plays, a link to another's folder put in its
// place: every save fails as a save the disk refuses (told once to the player, each store named
// once), nothing is written into the other folder, and the moved folder keeps the last saves.
TEST_F(SaveLimitsTest, ADataFolderReplacedWhileTheGamePlaysFailsEverySaveAndIsToldOnce) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  OpenChapterArchives(1);
  GameDataManager::SaveData("M1_Before", "1");
  const fs::path moved = dir_.path().parent_path() / (dir_.path().filename().string() + "-moved");
  const fs::path other = dir_.path().parent_path() / (dir_.path().filename().string() + "-other");
  fs::create_directories(other);
  fs::rename(dir_.path(), moved);
  fs::create_directory_symlink(other, dir_.path());
  engine::LogCapture log;
  for (int i = 0; i < 10; ++i) {
    GameDataManager::SaveData("M1_Step" + std::to_string(i), "1");
    GameDataManager::SaveGetBagData("item" + std::to_string(i));
    GameDataManager::SaveSetting("Gold", std::to_string(i));
    engine::Settings::SetInt("Step", i);
  }
  for (const std::string& store : std::vector<std::string>{"Mission1 ", "Mission1Bag ", "TQ_Setting ",
                                                           std::string(engine::DataLayout::kSettings) + " "})
    EXPECT_EQ(Said(log, store), 1u) << store << " is named once, however often it was not written";
  EXPECT_EQ(Said(log, "was moved away or replaced"), 4u) << "with its cause";
  EXPECT_EQ(TopText(), Lang("SaveFaultOther")) << "the player is told";
  EXPECT_TRUE(fs::is_empty(other)) << "nothing written into the folder the link leads to";
  // Put back, the folder is the one locked again and the next saves hold everything.
  fs::remove(dir_.path());
  fs::rename(moved, dir_.path());
  fs::remove_all(other);
  GameDataManager::SaveData("M1_After", "1");
  Restart();
  OpenChapterArchives(1);
  EXPECT_TRUE(DataMgr::IsDo("M1_Step9"));
  EXPECT_TRUE(DataMgr::IsDo("M1_After"));
}

// A save whose file is in place but whose folder cannot be opened or synced is not durable: a
// failed save, told and counted as a file whose sync fails is (the store named once with its
// cause, the player told, the next write tried again), and the next write that succeeds holds
// everything.
TEST_F(SaveLimitsTest, AFolderThatCannotBeSyncedFailsTheSaveAsAFileThatCannotBe) {
  using engine::files::WriteStep;
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int run = 0;
  for (WriteStep step : {WriteStep::SyncFile, WriteStep::OpenFolder, WriteStep::SyncFolder}) {
    SCOPED_TRACE(static_cast<int>(step));
    if (run++ > 0) Restart();
    OpenChapterArchives(1);
    GameDataManager::SaveData("M1_Before", "1");
    engine::LogCapture log;
    engine::files::FailWriteStepForTests(step, EIO);
    for (int i = 0; i < 10; ++i) {
      GameDataManager::SaveData("M1_Step" + std::to_string(run) + "_" + std::to_string(i), "1");
      GameDataManager::SaveGetBagData("item" + std::to_string(run) + "_" + std::to_string(i));
      GameDataManager::SaveSetting("Gold", std::to_string(i));
      engine::Settings::SetInt("Step", i);
    }
    engine::files::ClearWriteStepFailures();
    for (const std::string& store : std::vector<std::string>{"Mission1 ", "Mission1Bag ", "TQ_Setting ",
                                                             std::string(engine::DataLayout::kSettings) + " "})
      EXPECT_EQ(Said(log, store), 1u) << store << " is named once, however often it was not written";
    EXPECT_EQ(Said(log, "Input/output error"), 4u) << "with its cause";
    if (step != WriteStep::SyncFile) EXPECT_EQ(Said(log, "its folder could not be"), 4u);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(".tmp"), std::string::npos) << line.text;
    EXPECT_EQ(TopText(), Lang("SaveFaultOther")) << "the player is told";
    EXPECT_TRUE(engine::StoreFaults::Of(world()).Told(engine::StoreFault::Other));

    // The folder syncs again: the next write of each store holds all of this run.
    GameDataManager::SaveData("M1_After", "1");
    GameDataManager::SaveGetBagData("last" + std::to_string(run));
    GameDataManager::SaveSetting("Gold", "99");
    engine::Settings::SetInt("Step", 99);
    Restart();
    OpenChapterArchives(1);
    EXPECT_TRUE(DataMgr::IsDo("M1_Before"));
    EXPECT_TRUE(DataMgr::IsDo("M1_Step" + std::to_string(run) + "_9"));
    EXPECT_TRUE(DataMgr::IsDo("M1_After"));
    EXPECT_EQ(GameDataManager::GetArcBagItems().size(), static_cast<size_t>(11 * run));
    EXPECT_EQ(GameDataManager::GetSetttingData("Gold", ""), "99");
    EXPECT_EQ(engine::Settings::GetInt("Step"), 99);
  }
}

}  // namespace
}  // namespace gamedata_testing
