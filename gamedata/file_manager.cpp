#include "gamedata/file_manager.h"

#include <filesystem>

#include "engine/engine.h"
#include "foundation/file_util.h"
#include "foundation/tools.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {
// The temporary file of an atomic write: "<name>.tmp<pid>_<n>".
bool IsWriteLeftover(const std::string& name) {
  const size_t at = name.rfind(".tmp");
  if (at == std::string::npos || at == 0) return false;
  const std::string tail = name.substr(at + 4);
  const size_t bar = tail.find('_');
  auto digits = [](const std::string& t) { return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos; };
  return bar != std::string::npos && digits(tail.substr(0, bar)) && digits(tail.substr(bar + 1));
}
}  // namespace

void FileManager::Init() {
  const fs::path root(engine::Application::persistentDataPath());
  s_savePath = (root / "quorvan/data").string();
  s_dbPath = (root / "quorvan/db").string();
  for (const auto& folder : {s_savePath, s_dbPath}) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Log::e("FileManager: cannot create the folder " + folder + ": " + ec.message());
  }
  // A write cut off by a crash leaves its temporary file; the save itself is whole.
  std::error_code ec;
  for (fs::directory_iterator it(s_savePath, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && IsWriteLeftover(it->path().filename().string())) fs::remove(it->path(), ec);
  }
}

std::string FileManager::PathOf(const std::string& FileName) {
  if (s_savePath.empty()) {
    Log::e("FileManager: the save folder is not set (Init has not run)");
    return {};
  }
  // Save names come from the game's own constants; a separator or a dot name would leave
  // the save folder.
  if (FileName.empty() || FileName == "." || FileName == ".." ||
      FileName.find_first_of("/\\") != std::string::npos || FileName.find('\0') != std::string::npos) {
    Log::e("FileManager: refused the save file name \"" + FileName + "\"");
    return {};
  }
  return s_savePath + "/" + FileName;
}

bool FileManager::SaveText(const std::string& saveFileName, const std::string& json, bool isBase64) {
  const std::string path = PathOf(saveFileName);
  if (path.empty()) return false;
  if (isBase64 && !Q_SDK::Platform::IsEditor())
    return Quorvan::Core::FileUtil::WriteFileByPath(path, Q_SDK::Tools::Base64Encode(json));
  return Quorvan::Core::FileUtil::WriteFileByPath(path, json);
}

std::string FileManager::ReadFile(const std::string& FileName) {
  const std::string path = PathOf(FileName);
  if (path.empty()) return {};
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  std::string text = Quorvan::Core::FileUtil::ReadFileByPath(path);
  if (text.empty() || text.front() == '{' || text.front() == '[') return text;
  std::string decoded = Q_SDK::Tools::Base64Decode(text);
  if (decoded.empty()) {
    Log::w("FileManager: the save file " + FileName + " is neither JSON nor Base64");
    KeepAside(FileName);
  }
  return decoded;
}

void FileManager::DeleteFile(const std::string& FileName) {
  const std::string path = PathOf(FileName);
  if (path.empty()) return;
  std::error_code ec;
  if (!fs::exists(path, ec)) return;
  if (!fs::remove(path, ec) && ec) Log::e("FileManager: cannot delete " + path + ": " + ec.message());
}

void FileManager::KeepAside(const std::string& FileName) {
  const std::string path = PathOf(FileName);
  if (path.empty()) return;
  if (engine::files::KeepAside(path))
    Log::w("FileManager: kept the unreadable save file aside as " + FileName + ".bad; it starts empty");
  else
    Log::e("FileManager: cannot keep the unreadable save file " + FileName + " aside");
}
