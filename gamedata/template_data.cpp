#include "gamedata/template_data.h"

#include "foundation/log.h"

std::optional<std::string> TemplateData::GetData(const std::string& key,
                                                 const std::optional<std::string>& defaultValue) const {
  if (const ValueItem* item = data.find(key)) return item->Value;
  return defaultValue;
}

bool TemplateData::SaveData(const std::string& key, const std::optional<std::string>& value) {
  if (key.empty()) {
    Log::w("---⚠️警告--保存的Key为空 放弃保存---");
    return false;
  }
  data.get_or_add(key).Value = value;
  return SaveData();
}

bool TemplateData::SaveData() { return WriteFile(static_cast<const TemplateData&>(*this)); }

void TemplateData::DeleteLastData() {
  if (data.empty()) return;
  const std::string key = data.back().first;
  Log::i("删除:" + key + " 操作");
  data.erase(key);
  SaveData();
}

void TemplateData::DelateData(const std::string& Key) {
  if (!data.erase(Key)) return;
  SaveData();
}

void TemplateData::Clear(bool) { data.clear(); }
