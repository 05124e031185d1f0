#pragma once
// The key/value save archive (texts only) and the three archives built on it.
#include <memory>
#include <optional>
#include <string>

#include "gamedata/data_base.h"
#include "gamedata/ordered_dict.h"

class TemplateData : public DataBase {
 public:
  template <class T>
  static std::shared_ptr<T> Create(const std::string& fileName) {
    return CreateArchive<T>(fileName);
  }

  // The stored value (also an empty or null one) when the key is present, else the default.
  std::optional<std::string> GetData(const std::string& key, const std::optional<std::string>& defaultValue) const;
  // Stores and rewrites the file; false for an empty key (nothing changes) or a failed write
  // (the value stays in memory).
  bool SaveData(const std::string& key, const std::optional<std::string>& value);
  bool SaveData();
  void DeleteLastData();
  void DelateData(const std::string& Key);
  // Empties the map in memory only; `isSave` is kept for its callers and writes nothing.
  void Clear(bool isSave);

  bool HasKey(const std::string& key) const { return data.contains(key); }
  // The file's JSON, byte for byte what the mapper writes, with what `kept` holds put back as
  // the mapper's write would; nothing when a text is not UTF-8 or `kept` holds more than
  // entries and members beside them.
  std::optional<std::string> CompactJson(const Quorvan::Core::JsonKept* kept = nullptr) const;
  const OrderedDict<ValueItem>& Entries() const { return data; }

 private:
  friend struct Quorvan::Core::JsonFields<TemplateData>;
  OrderedDict<ValueItem> data;
};

class Archive_SettingData : public TemplateData {};
class Save_AnalysisData : public TemplateData {};
class Archive_MissionData : public TemplateData {};

QUORVAN_JSON_FIELDS(TemplateData, data);
QUORVAN_JSON_FIELDS_DERIVED(Archive_SettingData, TemplateData);
QUORVAN_JSON_FIELDS_DERIVED(Save_AnalysisData, TemplateData);
QUORVAN_JSON_FIELDS_DERIVED(Archive_MissionData, TemplateData);
