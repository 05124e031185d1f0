#include "gamedata/file_manager.h"

#include <filesystem>

#include "engine/engine.h"
#include "foundation/build_setting.h"
#include "foundation/crypto.h"
#include "foundation/file_util.h"
#include "foundation/tools.h"

namespace fs = std::filesystem;

void FileManager::Init() {
  const fs::path root(engine::Application::persistentDataPath());
  s_savePath = (root / "quorvan/data").string();
  s_dbPath = (root / "quorvan/db").string();
  for (const auto& folder : {s_savePath, s_dbPath}) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Log::Fault(FaultKind::Input, "FileManager", "cannot create the folder " + folder + ": " + ec.message());
  }
  // A write cut off by a crash leaves its temporary file; the save itself is whole. The
  // identity file beside the save folder is read only later, so its leftovers go now too.
  engine::files::RemoveWriteLeftoversIn(s_savePath);
  engine::files::RemoveWriteLeftovers(Quorvan::Core::UserData::FilePath());
  s_held.clear();
  s_unknown.clear();
}

std::string FileManager::PathOf(const std::string& FileName) {
  if (s_savePath.empty()) {
    Log::Fault(FaultKind::Program, "FileManager", "the save folder is not set (Init has not run)");
    return {};
  }
  // Save names come from the game's own constants; a separator or a dot name would leave
  // the save folder.
  if (FileName.empty() || FileName == "." || FileName == ".." ||
      FileName.find_first_of("/\\") != std::string::npos || FileName.find('\0') != std::string::npos) {
    Log::Fault(FaultKind::Program, "FileManager", "refused the save file name \"" + FileName + "\"");
    return {};
  }
  return s_savePath + "/" + FileName;
}

bool FileManager::SaveText(const std::string& saveFileName, const std::string& json, bool isBase64) {
  const std::string path = PathOf(saveFileName);
  if (path.empty() || IsHeld(saveFileName)) return false;
  if (isBase64 && !engine::Application::isEditor())
    return Quorvan::Core::FileUtil::WriteFileByPath(path, Q_SDK::Tools::Base64Encode(json));
  return Quorvan::Core::FileUtil::WriteFileByPath(path, json);
}

std::string FileManager::ReadFile(const std::string& FileName) { return Read(FileName, nullptr); }

std::string FileManager::Read(const std::string& FileName, std::string* raw) {
  const std::string path = PathOf(FileName);
  if (path.empty()) return {};
  auto read = engine::files::Read(path, engine::files::kMaxSaveBytes);
  if (read.status == engine::files::ReadStatus::Missing) return {};
  if (read.status == engine::files::ReadStatus::Unreadable) {
    Log::Fault(FaultKind::Input, "FileManager", "cannot read the save file " + FileName + ": " + read.error);
    KeepAside(FileName);
    return {};
  }
  std::string text = Quorvan::Core::FileUtil::DecodeText(read.bytes);
  if (raw) *raw = std::move(read.bytes);
  // An edited file may have gained a line break or spaces around its text.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
  if (text.front() == '{' || text.front() == '[') return text;
  auto decoded = Quorvan::Core::crypto::Base64Decode(text);
  if (!decoded || decoded->empty()) {
    Log::Fault(FaultKind::Input, "FileManager", "the save file " + FileName + " is neither JSON nor Base64");
    KeepAside(FileName);
    return {};
  }
  return std::move(*decoded);
}

void FileManager::DeleteFile(const std::string& FileName) {
  s_unknown.erase(FileName);
  const std::string path = PathOf(FileName);
  if (path.empty() || IsHeld(FileName)) return;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return;
  // A failed delete is an error, unlike the other file faults (the game's own rule).
  if (!fs::remove(path, ec) && ec)
    Log::e(Log::FaultLine("FileManager", "", "", "cannot delete " + path + ": " + ec.message()));
}

void FileManager::Hold(const std::string& FileName, const std::string& why) {
  if (!s_held.insert(FileName).second) return;
  // Not kept aside: an error, as a failed delete is.
  Log::e(Log::FaultLine("FileManager", "", "",
                        "the save file " + FileName + " cannot be kept aside (" + why +
                            "); it is left untouched and this run keeps its changes in memory only"));
}

void FileManager::KeepAside(const std::string& FileName) {
  const std::string path = PathOf(FileName);
  if (path.empty() || IsHeld(FileName)) return;
  std::string error;
  if (engine::files::KeepAside(path, &error))
    Log::Fault(FaultKind::Input, "FileManager",
               "kept the unreadable save file aside as " + FileName + ".bad; it starts empty");
  else
    Hold(FileName, error);
}

void FileManager::KeepCopyAside(const std::string& FileName, const std::string& bytes) {
  const std::string path = PathOf(FileName);
  if (path.empty() || IsHeld(FileName)) return;
  std::string error;
  if (engine::files::KeepCopyAside(path, bytes, &error))
    Log::Fault(FaultKind::Input, "FileManager",
               "kept the save file " + FileName + " as it was aside as " + FileName +
                   ".bad; the game goes on with what could be read");
  else
    Hold(FileName, error);
}

namespace {
using Quorvan::Core::Json;

// Whether `original` holds members unknown to the type inside a list, where a rewrite cannot
// put them back.
bool UnknownInLists(const Json& original, const Json& readBack, bool inList) {
  if (original.is_object() && readBack.is_object()) {
    for (const auto& [k, v] : original.items()) {
      auto it = readBack.find(k);
      if (it == readBack.end()) {
        if (inList) return true;
      } else if (UnknownInLists(v, *it, inList)) {
        return true;
      }
    }
    return false;
  }
  if (original.is_array() && readBack.is_array()) {
    for (size_t i = 0; i < original.size() && i < readBack.size(); ++i)
      if (UnknownInLists(original[i], readBack[i], true)) return true;
  }
  return false;
}

// Adds the members of `original` that `readBack` lacks to `value`, in objects that are still
// there; members the game has since written stay as the game wrote them.
void Merge(Json& value, const Json& original, const Json& readBack) {
  if (!value.is_object() || !original.is_object() || !readBack.is_object()) return;
  for (const auto& [k, v] : original.items()) {
    auto known = readBack.find(k);
    if (known == readBack.end()) {
      if (!value.contains(k)) value[k] = v;
    } else if (auto now = value.find(k); now != value.end()) {
      Merge(*now, v, *known);
    }
  }
}
}  // namespace

void FileManager::NoteUnknown(const std::string& FileName, const std::string& raw, const Json& parsed,
                              const Json& readBack) {
  if (UnknownInLists(parsed, readBack, false)) {
    Log::Fault(FaultKind::Input, "FileManager",
               "the save file " + FileName +
                   " holds members this version does not know inside a list; they cannot be written back");
    KeepCopyAside(FileName, raw);
  }
  if (!Quorvan::Core::JsonUtil::HasUnknownMembers(parsed, readBack)) return;
  Log::i("FileManager: the save file " + FileName + " holds members this version does not know; they are kept as they are");
  s_unknown[FileName] = Unknown{parsed, readBack};
}

void FileManager::KeepUnknown(const std::string& FileName, Json& value) {
  auto it = s_unknown.find(FileName);
  if (it != s_unknown.end()) Merge(value, it->second.original, it->second.readBack);
}
