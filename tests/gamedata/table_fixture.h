#pragma once
// A world with a save folder and table texts served from memory instead of the bundle.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "gamedata/config_table.h"
#include "gamedata/file_manager.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "tests/support/temp_world.h"

namespace gamedata_testing {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileManager::Init();
    // The tables start-up cannot go without, empty until a test fills or removes them.
    tables = {{"BagItem", R"({"bagItem":[]})"}, {"Describe", R"({"describe":[]})"}, {"ChatData", R"({"chatData":[]})"}};
    ConfigTables::SetTableSource([this](const std::string& name) -> std::optional<std::string> {
      auto it = tables.find(name);
      if (it == tables.end()) return std::nullopt;
      return it->second;
    });
    // Pictures are recorded by name instead of loaded from chapter bundles.
    ConfigTables::SetChapterSpriteLoader([this](const std::string& name) {
      picturesAsked.push_back(name);
      return std::shared_ptr<engine::Sprite>();
    });
  }
  void TearDown() override {
    ConfigTables::SetTableSource({});
    ConfigTables::SetChapterSpriteLoader({});
    LanguageManager::SetLanguageData(nullptr);
    GameDataManager::Clear();
  }

  // The device's language for everything that reads it from now on.
  void SetDeviceLanguage(engine::SystemLanguage language) { world.world().facts().systemLanguage = language; }

  bool Warned(std::string_view fragment) const { return log.Contains(engine::LogLevel::Warning, fragment); }
  bool Errored(std::string_view fragment) const { return log.Contains(engine::LogLevel::Error, fragment); }

  testing_support::WorldFixture world;
  engine::LogCapture log;
  std::map<std::string, std::string> tables;
  std::vector<std::string> picturesAsked;
};

}  // namespace gamedata_testing
