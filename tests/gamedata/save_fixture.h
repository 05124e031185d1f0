#pragma once
// A world on a fresh data folder with the save folder set up and the saved state forgotten.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_format.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/file_util.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "gamedata/config_table.h"
#include "gamedata/data_mgr.h"
#include "gamedata/file_manager.h"
#include "gamedata/game_data_manager.h"
#include "tests/support/game_state.h"
#include "tests/support/temp_world.h"

namespace gamedata_testing {

namespace fs = std::filesystem;

// The tables start-up cannot go without, each empty.
inline const std::map<std::string, std::string>& RequiredTablesEmpty() {
  static const std::map<std::string, std::string> tables = {
      {"BagItem", R"({"bagItem":[]})"}, {"Describe", R"({"describe":[]})"}, {"ChatData", R"({"chatData":[]})"}};
  return tables;
}

class SaveFixture : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    testing_support::ResetGameStatics();
    Log::SetForceOpenLog(true);
    FileManager::Init();
    DataMgr::IsReView = false;
  }
  void TearDown() override {
    testing_support::ResetGameStatics();
    DataMgr::IsReView = false;
  }

  void SetEditor(bool editor) { world().facts().isEditor = editor; }
  // For tests of the saved state alone: the game data start on no tables but the ones start-up
  // cannot go without, empty.
  void InitGameDataWithoutTables() {
    ConfigTables::SetTableSource([](const std::string& name) -> std::optional<std::string> {
      const auto& tables = RequiredTablesEmpty();
      auto it = tables.find(name);
      if (it == tables.end()) return std::nullopt;
      return it->second;
    });
    GameDataManager::Init();
  }
  fs::path SavePath(const std::string& name) const { return fs::path(FileManager::savePath()) / name; }
  bool Exists(const std::string& name) const { return fs::exists(SavePath(name)); }
  // The file's bytes exactly ("" when missing).
  std::string Raw(const std::string& name) const {
    auto bytes = engine::files::ReadAll(SavePath(name));
    return bytes ? *bytes : std::string();
  }
  void WriteRaw(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(engine::files::WriteAtomic(SavePath(name), bytes));
  }
  // The file's JSON, Base64 undone when it is encoded.
  std::string Json(const std::string& name) const { return FileManager::ReadFile(name); }
  size_t FileCount() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(FileManager::savePath())) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
};

// The same with a "gamedatas" bundle of the given tables, loaded as at start-up.
class TablesFixture : public SaveFixture {
 protected:
  // A second call replaces the tables: the bundles of the first are let go first. The tables
  // start-up cannot go without are there, empty, unless given.
  void LoadTables(std::map<std::string, std::string> tables) {
    for (const auto& [name, body] : RequiredTablesEmpty()) tables.try_emplace(name, body);
    engine::AssetBundle::UnloadAllAssetBundles(true);
    Quorvan::Asset::Asset::ResetStatics();
    quorvan::singleton_kit::ForgetInstances<Quorvan::Asset::Asset>();
    quorvan::singleton_kit::ForgetInstances<AssetBundleManager>();
    world().facts().platform = engine::RuntimePlatform::Android;
    std::vector<testing_support::BundleItem> items;
    for (const auto& [name, body] : tables) items.push_back({name, "text", body});
    ASSERT_TRUE(testing_support::PackBundle(dataDir(), "gamedatas", items));
    auto* manager = AssetBundleManager::Instance();
    ASSERT_NE(manager, nullptr);
    bool ready = false;
    manager->StartCoroutine([](AssetBundleManager* m, bool* r) -> engine::Routine {
      co_await m->Init();
      *r = true;
    }(manager, &ready));
    for (int i = 0; i < 50 && !ready; ++i) {
      engine::WorkerPool::Instance().WaitIdle();
      world().Step();
    }
    ASSERT_TRUE(ready);
    bool loaded = false;
    manager->LoadAssetBundleAsync(
        {"gamedatas"}, [&] { loaded = true; }, nullptr);
    for (int i = 0; i < 100 && !loaded; ++i) {
      engine::WorkerPool::Instance().WaitIdle();
      world().Step();
    }
    ASSERT_TRUE(loaded);
  }
};

}  // namespace gamedata_testing
