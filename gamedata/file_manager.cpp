#include "gamedata/file_manager.h"

#include <filesystem>

#include "engine/engine.h"
#include "foundation/log.h"

void FileManager::Init() {
  const std::filesystem::path root(engine::Application::persistentDataPath());
  s_savePath = (root / "quorvan/data").string();
  s_dbPath = (root / "quorvan/db").string();
  std::error_code ec;
  std::filesystem::create_directories(s_savePath, ec);
  std::filesystem::create_directories(s_dbPath, ec);
  if (ec) Log::e("FileManager: cannot create the save folders: " + ec.message());
}
