#include "engine/core/settings.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/bounded_json.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

using Json = nlohmann::ordered_json;

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  // A write cut off by a crash leaves its temporary file; the store itself is whole.
  files::RemoveWriteLeftovers(file_);
  Load();
}

void SettingsStore::KeepAside(const std::string& why) {
  std::string error;
  if (files::KeepAside(file_, &error)) {
    LogWarning("Settings store " + file_.string() + " " + why + "; kept aside as " +
               files::KeptAsidePath(file_).filename().string() + " and started empty");
    return;
  }
  inMemoryOnly_ = true;
  LogError("Settings store " + file_.string() + " " + why + " and cannot be kept aside (" + error +
           "); it is left untouched and this run keeps its settings in memory only");
}

void SettingsStore::KeepCopyAside(const std::string& bytes) {
  std::string error;
  if (files::KeepCopyAside(file_, bytes, &error)) {
    LogWarning("Settings store " + file_.string() + ": the file as it was is kept aside as " +
               files::KeptAsidePath(file_).filename().string());
    return;
  }
  inMemoryOnly_ = true;
  LogError("Settings store " + file_.string() + ": the file as it was cannot be kept aside (" + error +
           "); it is left untouched and this run keeps its settings in memory only");
}

void SettingsStore::Load() {
  auto read = files::Read(file_, files::kMaxSettingsBytes);
  if (read.status == files::ReadStatus::Missing) return;  // no store yet
  if (read.status == files::ReadStatus::Unreadable) {
    KeepAside("cannot be read: " + read.error);
    return;
  }
  std::string why;
  Json doc = ParseJsonBounded(read.bytes, &why);
  if (doc.is_discarded() || !doc.is_object()) {
    KeepAside("is not a settings store" + (why.empty() ? std::string() : " (" + why + ")"));
    return;
  }
  // The parser keeps one value of a key named twice; the next write would lose the other.
  bool lossy = false;
  if (JsonHasDuplicateKeys(read.bytes)) {
    LogWarning("Settings store " + file_.string() + " names a key twice; the value read is the last one");
    lossy = true;
  }
  // Each entry is {"int": n} or {"float": x} or {"string": "..."}.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const Json& v = it.value();
    if (v.is_object() && v.size() == 1) {
      const auto entry = v.begin();
      const std::string& kind = entry.key();
      const Json& value = entry.value();
      if (kind == "int" && value.is_number_integer()) {
        const bool fits = value.is_number_unsigned() ? std::in_range<int32_t>(value.get<uint64_t>())
                                                      : std::in_range<int32_t>(value.get<int64_t>());
        if (fits) {
          values_[it.key()] = static_cast<int32_t>(value.get<int64_t>());
          continue;
        }
      }
      if (kind == "float" && value.is_number() && std::isfinite(value.get<double>()) &&
          std::abs(value.get<double>()) <= std::numeric_limits<float>::max()) {
        values_[it.key()] = value.get<float>();
        continue;
      }
      if (kind == "string" && value.is_string()) {
        values_[it.key()] = value.get<std::string>();
        continue;
      }
    }
    // A newer version's kind of entry, or one out of its type's range: it reads as missing,
    // but is written back as it was until the key is set or deleted.
    LogWarning("Settings store " + file_.string() + ": entry \"" + it.key() +
               "\" is not understood; it reads as missing and is kept as it is");
    unknown_[it.key()] = v;
  }
  // Kept as they are, but this version cannot vouch for them: the file as it was stays aside.
  if (lossy || !unknown_.empty()) KeepCopyAside(read.bytes);
}

const SettingsStore::Value* SettingsStore::FindValue(std::string_view key) const {
  auto it = values_.find(std::string(key));
  return it == values_.end() ? nullptr : &it->second;
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const Value* v = FindValue(key);
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = FindValue(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = FindValue(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

void SettingsStore::SetInt(std::string_view key, int32_t value) {
  unknown_.erase(std::string(key));
  values_[std::string(key)] = value;
  Changed();
}

void SettingsStore::RefuseInt(std::string_view key, const std::string& value) {
  LogWarning("Settings store: refused " + value + " for \"" + std::string(key) +
             "\": it does not fit in 32 bits; the old value is kept");
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    LogWarning("Settings store: refused a value that is not a finite number for \"" + std::string(key) +
               "\"; the old value is kept");
    return;
  }
  unknown_.erase(std::string(key));
  values_[std::string(key)] = value;
  Changed();
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  unknown_.erase(std::string(key));
  values_[std::string(key)] = std::string(value);
  Changed();
}

bool SettingsStore::HasKey(std::string_view key) const { return FindValue(key) != nullptr; }

void SettingsStore::DeleteKey(std::string_view key) {
  const bool known = values_.erase(std::string(key)) > 0;
  if (unknown_.erase(std::string(key)) > 0 || known) Changed();
}

void SettingsStore::DeleteAll() {
  values_.clear();
  unknown_.clear();
  Changed();
}

void SettingsStore::Changed() { Save(); }

bool SettingsStore::Save() {
  if (inMemoryOnly_) return false;
  Json doc = Json::object();
  for (const auto& [key, value] : values_) {
    if (auto i = std::get_if<int32_t>(&value)) doc[key] = {{"int", *i}};
    else if (auto f = std::get_if<float>(&value)) doc[key] = {{"float", *f}};
    else doc[key] = {{"string", std::get<std::string>(value)}};
  }
  for (const auto& [key, entry] : unknown_) doc[key] = entry;
  std::string error;
  // The serialiser writes numbers in the C locale whatever the process locale is.
  if (!files::WriteAtomic(file_, doc.dump(), &error)) {
    LogError("Settings store not saved: " + error);
    return false;
  }
  return true;
}

SettingsStore& CurrentSettingsStore() { return World::Require().settings(); }

namespace {
SettingsStore& Store() { return CurrentSettingsStore(); }
}  // namespace

int32_t Settings::GetInt(std::string_view key, int32_t d) { return Store().GetInt(key, d); }
float Settings::GetFloat(std::string_view key, float d) { return Store().GetFloat(key, d); }
std::string Settings::GetString(std::string_view key, std::string_view d) { return Store().GetString(key, d); }
void Settings::SetInt(std::string_view key, int32_t v) { Store().SetInt(key, v); }
void Settings::SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
void Settings::SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
bool Settings::HasKey(std::string_view key) { return Store().HasKey(key); }
void Settings::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Settings::DeleteAll() { Store().DeleteAll(); }
void Settings::Save() { Store().Save(); }

}  // namespace engine
