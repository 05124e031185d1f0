#include "gamedata/template_data.h"

#include "foundation/log.h"

namespace {
// Appends `s` as a JSON string exactly as the mapper's serialiser writes it (UTF-8 kept,
// control characters escaped); false for text that is not UTF-8, which the mapper refuses.
bool AppendJsonString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  size_t plainFrom = 0;
  auto flush = [&](size_t upTo) { out.append(s.data() + plainFrom, upTo - plainFrom); };
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c >= 0x20 && c != '"' && c != '\\') {
        ++i;
        continue;
      }
      flush(i);
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
      }
      plainFrom = ++i;
      continue;
    }
    // A multi-byte sequence: no overlong forms, no surrogates, nothing above U+10FFFF.
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi) return false;
    for (size_t k = 2; k < len; ++k) {
      const auto ck = static_cast<unsigned char>(s[i + k]);
      if (ck < 0x80 || ck > 0xBF) return false;
    }
    i += len;
  }
  flush(s.size());
  out.push_back('"');
  return true;
}
}  // namespace

std::optional<std::string> TemplateData::CompactJson() const {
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
  out += "}}";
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
  // direct writer cannot take goes through the mapper, which reports it, and so does a file
  // holding members this version does not know, which the mapper's write puts back.
  if (!FileManager::HasUnknown(m_DataFileName))
    if (auto json = CompactJson()) return FileManager::SaveText(m_DataFileName, *json, true);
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

void TemplateData::Clear(bool) { data.clear(); }
