#pragma once
// The base of every save archive: its file name, and reading and creating it from its file.
#include <memory>
#include <optional>
#include <string>

#include "foundation/asset_bundle_manager.h"
#include "foundation/json_util.h"
#include "gamedata/file_manager.h"

class DataBase {
 public:
  // The value record of the key/value archive; a null text round-trips as JSON null.
  struct ValueItem {
    std::optional<std::string> Value = std::string();
  };

  virtual ~DataBase() = default;

  const std::string& fileName() const { return m_DataFileName; }

  static std::string LoadSaveFile(const std::string& fileName) { return FileManager::ReadFile(fileName); }

  template <class T>
  static std::shared_ptr<T> Load(AssetBundleNames AssetBundleName, const std::string& AssetName) {
    auto* abm = AssetBundleManager::Instance();
    return abm ? abm->LoadAsset<T>(AssetBundleName, AssetName) : nullptr;
  }

 protected:
  // Loads archive T from its file, or a new one when there is none or it holds no archive
  // (kept aside by FileManager::ReadAs); nothing is written here.
  template <class T>
  static std::shared_ptr<T> CreateArchive(const std::string& fileName) {
    auto parsed = FileManager::ReadAs<T>(fileName);
    auto archive = parsed ? std::make_shared<T>(std::move(*parsed)) : std::make_shared<T>();
    archive->m_DataFileName = fileName;
    return archive;
  }

  // Rewrites the whole file; false when nothing was written.
  template <class T>
  bool WriteFile(const T& self) const {
    return FileManager::SaveFile(m_DataFileName, self, true);
  }

  std::string m_DataFileName;
};

QUORVAN_JSON_FIELDS(DataBase::ValueItem, Value);
