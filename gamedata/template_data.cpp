#include "gamedata/template_data.h"

#include "engine/core/json_text.h"
#include "foundation/log.h"

namespace {
using engine::AppendJsonString;

// Whether the direct writer can put back what the file's last read kept: entries of "data" and
// members beside it, not members inside entries or a "data" of another kind.
bool DirectlyWritable(const Quorvan::Core::JsonKept& kept) {
  if (!kept.fields.empty() || !kept.elements.empty()) return false;
  for (const auto& below : kept.below)
    if (below.name != "data" || !below.below.empty() || !below.fields.empty() || !below.elements.empty()) return false;
  return true;
}
}  // namespace

std::optional<std::string> TemplateData::CompactJson(const Quorvan::Core::JsonKept* kept) const {
  if (kept && !DirectlyWritable(*kept)) return std::nullopt;
  std::string out;
  size_t guess = 16;
  for (const auto& [k, v] : data) guess += k.size() + (v.Value ? v.Value->size() : 4) + 16;
  out.reserve(guess);
  out += "{\"data\":{";
  bool first = true;
  for (const auto& [k, v] : data) {
    if (!first) out.push_back(',');
    first = false;
    if (!AppendJsonString(out, k)) return std::nullopt;
    out += ":{\"Value\":";
    if (!v.Value) out += "null";
    else if (!AppendJsonString(out, *v.Value)) return std::nullopt;
    out.push_back('}');
  }
  // What the game has not written since goes back as it was, after what it has.
  auto putBack = [&](const Quorvan::Core::JsonKept::Member& m) {
    if (!first) out.push_back(',');
    first = false;
    if (!AppendJsonString(out, m.name)) return false;
    out.push_back(':');
    out += m.raw;
    return true;
  };
  if (kept)
    for (const auto& below : kept->below)
      for (const auto& m : below.members)
        if (!data.contains(m.name) && !putBack(m)) return std::nullopt;
  out.push_back('}');
  if (kept) {
    first = false;
    for (const auto& m : kept->members)
      if (m.name != "data" && !putBack(m)) return std::nullopt;
  }
  out.push_back('}');
  return out;
}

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

bool TemplateData::SaveData() {
  // Chapter archives grow to thousands of keys and are rewritten on every change; writing
  // the text straight from the entries avoids building a document tree each time. Text the
  // direct writer cannot take goes through the mapper, which reports it, and so does what the
  // last read kept deeper than the direct writer puts back.
  if (auto json = CompactJson(FileManager::Kept(m_DataFileName)))
    return FileManager::SaveText(m_DataFileName, *json, true);
  return WriteFile(static_cast<const TemplateData&>(*this));
}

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

void TemplateData::Clear(bool) {
  data.clear();
  // Emptied means emptied of what a newer version wrote too.
  FileManager::ForgetKept(m_DataFileName);
}
