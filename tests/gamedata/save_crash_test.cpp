// A process killed while it saves leaves every archive, the settings store and the identity
// file in its old or its new state.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "foundation/build_setting.h"
#include "gamedata/chapter_archives.h"
#include "gamedata/template_data.h"
#include "tests/gamedata/save_fixture.h"

namespace gamedata_testing {
namespace {

// Step n of the writer adds entry n to each archive; so a whole archive holds entries 1..m
// for some m, in order, and anything else is a broken state.
std::string Entry(int n) { return "e" + std::to_string(n); }

// The number of entries of each archive, or -1 when its state is not 1..m.
struct Progress {
  int mission = 0, bag = 0, clues = 0, chats = 0, settings = 0, identity = 0;
};

int CountMission(const TemplateData& a) {
  int n = 0;
  for (const auto& [k, v] : a.Entries()) {
    ++n;
    if (k != Entry(n) || v.Value != std::to_string(n)) return -1;
  }
  return n;
}
int CountList(const std::vector<std::string>& items) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] != Entry(static_cast<int>(i) + 1)) return -1;
  return static_cast<int>(items.size());
}
int CountDict(const OrderedDict<int>& m) {
  int n = 0;
  for (const auto& [k, v] : m) {
    ++n;
    if (k != Entry(n) || v != n) return -1;
  }
  return n;
}

Progress ReadBack() {
  Progress p;
  p.mission = CountMission(*TemplateData::Create<Archive_MissionData>("Mission1"));
  p.bag = CountList(Archive_BagData::Create("Mission1Bag")->GetBagItems());
  p.clues = CountDict(Archive_ClueData::Create("Mission1Clues")->GetClueItems());
  auto chats = Archive_PhoneChatData::Create("Mission1PhoneChats");
  const auto* list = chats->GetPhoneChatsItems().find("c");
  p.chats = list ? CountList(*list) : 0;
  // Read from the files, not from what this process holds.
  p.settings = engine::SettingsStore(
                   engine::DataLayout::In(engine::Application::persistentDataPath(), engine::DataLayout::kSettings))
                   .GetInt("step", 0);
  Quorvan::Core::UserData::ResetCache();
  const auto tkId = Quorvan::Core::UserData::GetData(true).tkId.value_or("e0");
  p.identity = std::stoi(tkId.substr(1));
  return p;
}

// Runs in the child until it is killed: resumes from what is on disk and keeps saving.
[[noreturn]] void WriteForever() {
  auto mission = TemplateData::Create<Archive_MissionData>("Mission1");
  auto bag = Archive_BagData::Create("Mission1Bag");
  auto clues = Archive_ClueData::Create("Mission1Clues");
  auto chats = Archive_PhoneChatData::Create("Mission1PhoneChats");
  auto chatCount = [&] {
    const auto* list = chats->GetPhoneChatsItems().find("c");
    return list ? static_cast<int>(list->size()) : 0;
  };
  // Each archive catches up to n, one entry at a time, before the next step starts.
  for (int n = static_cast<int>(mission->Entries().size());; ++n) {
    if (static_cast<int>(mission->Entries().size()) < n) mission->SaveData(Entry(n), std::to_string(n));
    while (bag->Count() < n) bag->AddBagData(Entry(bag->Count() + 1));
    while (clues->GetClueCount() < n) clues->AddClueData(Entry(clues->GetClueCount() + 1), clues->GetClueCount() + 1);
    while (chatCount() < n) chats->AddPhoneChatData("c", Entry(chatCount() + 1));
    engine::Settings::SetInt("step", n);
    Quorvan::Core::UserData::GetData(false).SetTkId(Entry(n));
  }
}

class SaveCrashTest : public SaveFixture {};

TEST_F(SaveCrashTest, KilledWhileSavingEveryArchiveReadsOldOrNew) {
  std::mt19937 rng(std::random_device{}());
  // Each step syncs six files; under a loaded machine it takes a while.
  std::uniform_int_distribution<int> pause(0, 30000);  // microseconds
  Progress last;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) WriteForever();
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + pause(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const Progress now = ReadBack();
    ASSERT_GE(now.mission, last.mission);
    ASSERT_GE(now.bag, last.bag);
    ASSERT_GE(now.clues, last.clues);
    ASSERT_GE(now.chats, last.chats);
    ASSERT_GE(now.settings, last.settings);
    ASSERT_GE(now.identity, last.identity);
    // The stores are written in turn, so they differ by at most one step.
    for (int n : {now.bag, now.clues, now.chats, now.settings, now.identity}) {
      ASSERT_LE(n, now.mission);
      ASSERT_GE(n, now.mission - 1);
    }
    for (const char* name : {"Mission1", "Mission1Bag", "Mission1Clues", "Mission1PhoneChats"})
      ASSERT_FALSE(Exists(std::string(name) + ".bad")) << name << " was broken";
    for (const std::string_view file : {engine::DataLayout::kSettings, engine::DataLayout::kIdentity})
      ASSERT_FALSE(fs::exists(engine::files::KeptAsidePath(engine::DataLayout::In(dataDir(), file))))
          << file << ": its store was broken";
    last = now;
  }
  EXPECT_GT(last.mission, 0) << "the writer made progress";
  // A restart clears the temporary files of cut-off writes of every store and nothing else.
  const fs::path identityLeftover = engine::DataLayout::In(dataDir(), engine::DataLayout::kIdentity) += ".tmp99_1";
  ASSERT_TRUE(engine::files::WriteAtomic(identityLeftover, "half"));
  FileManager::Init();
  EXPECT_FALSE(fs::exists(identityLeftover)) << "cleared at start-up, before anything reads the identity file";
  const Progress after = ReadBack();
  for (const auto& folder :
       {fs::path(FileManager::savePath()), dataDir(), engine::DataLayout::In(dataDir(), engine::DataLayout::kGame)})
    for (const auto& e : fs::directory_iterator(folder))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  EXPECT_EQ(after.mission, last.mission);
  EXPECT_EQ(after.settings, last.settings);
  EXPECT_EQ(after.identity, last.identity);
}

}  // namespace
}  // namespace gamedata_testing
