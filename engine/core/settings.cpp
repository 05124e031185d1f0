/*
 * Keeps a dictionary of typed settings that is filled from a JSON file at construction and answers
 * reads from memory. A set that is accepted, or a delete that changes something, goes through
 * Changed to Save, which builds the text of the whole store anew and replaces the file. Entries
 * Load cannot interpret stay in the dictionary as raw text, hidden from the getters but seen by
 * Save. When the original file can be neither used in full nor kept aside, inMemoryOnly_ is set,
 * and Save then refuses to write for the rest of the run. The static Settings functions forward to
 * the current world's store.
 */
#include "engine/core/settings.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/bounded_json.h"
#include "engine/core/files.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
// The store's name among the stores whose faults are told once.
const std::string kStoreName = "settings";
}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) {
    // Save tests this flag first, so nothing is ever written to the empty path.
    inMemoryOnly_ = true;
    LogWarning("Settings store: there is no data folder; this run keeps its settings in memory only");
    return;
  }
  // A write cut off by a crash leaves its temporary file; the store itself is whole.
  files::RemoveWriteLeftovers(file_);
  Load();
}

// Called before any entry is stored, so values_ is still empty and the run starts from defaults.
void SettingsStore::KeepAside(const std::string& why) {
  std::string error;
  if (files::KeepAside(file_, &error)) {
    LogFault(FaultKind::Input, "Settings",
             "Settings store " + file_.string() + " " + why + "; kept aside as " +
                 files::KeptAsidePath(file_).filename().string() + " and started empty");
    return;
  }
  // The next change would otherwise replace the only copy of a file nobody could read.
  inMemoryOnly_ = true;
  LogFault(FaultKind::Program, "Settings",
           "Settings store " + file_.string() + " " + why + " and cannot be kept aside (" + error +
               "); it is left untouched and this run keeps its settings in memory only");
}

// Unlike KeepAside, this runs after the entries are loaded, and they stay usable whatever happens
// here. It is given the bytes already read, so the copy is what was parsed. If the copy fails,
// getters still answer from the loaded entries but changes no longer reach the disk.
void SettingsStore::KeepCopyAside(const std::string& bytes) {
  std::string error;
  if (files::KeepCopyAside(file_, bytes, &error)) {
    LogFault(FaultKind::Input, "Settings",
             "Settings store " + file_.string() + ": the file as it was is kept aside as " +
                 files::KeptAsidePath(file_).filename().string());
    return;
  }
  inMemoryOnly_ = true;
  LogFault(FaultKind::Program, "Settings",
           "Settings store " + file_.string() + ": the file as it was cannot be kept aside (" + error +
               "); it is left untouched and this run keeps its settings in memory only");
}

namespace {

using Known = std::variant<int32_t, float, std::string>;

// Each entry is {"int": n} or {"float": x} or {"string": "..."}; anything else is a newer
// version's kind, or a value out of its kind's range.
std::optional<Known> Understood(const Json& v) {
  // Exactly one member is required: {"int":1,"float":2} is ambiguous and is kept whole as not
  // understood.
  if (!v.is_object() || v.size() != 1) return std::nullopt;
  const auto entry = v.begin();
  const std::string& kind = entry.key();
  const Json& value = entry.value();
  if (kind == "int" && value.is_number_integer()) {
    // The range is tested in the type the parser stored. Read as int64_t, 18446744073709551615
    // would turn into -1 and wrongly pass.
    const bool fits = value.is_number_unsigned() ? std::in_range<int32_t>(value.get<uint64_t>())
                                                 : std::in_range<int32_t>(value.get<int64_t>());
    if (fits) return Known(static_cast<int32_t>(value.get<int64_t>()));
  }
  // The range is tested as a double before narrowing: 1e39 is finite but beyond the largest float,
  // about 3.4e38. A whole number is accepted too, so {"float":2} reads as 2.0.
  if (kind == "float" && value.is_number() && std::isfinite(value.get<double>()) &&
      std::abs(value.get<double>()) <= std::numeric_limits<float>::max())
    return Known(value.get<float>());
  if (kind == "string" && value.is_string()) return Known(value.get<std::string>());
  return std::nullopt;
}

}  // namespace

void SettingsStore::Load() {
  auto read = files::Read(file_, files::kMaxSettingsBytes);
  // The store stays empty but writable, so the first saved change creates the file.
  if (read.status == files::ReadStatus::Missing) return;  // no store yet
  if (read.status == files::ReadStatus::Unreadable) {
    KeepAside("cannot be read: " + read.error);
    return;
  }
  std::string why;
  JsonDocument doc = ReadJsonDocument(read.bytes, &why);
  // Valid JSON is not enough: a top-level array such as [] is turned away as well.
  if (doc.value.is_discarded() || !doc.value.is_object()) {
    KeepAside("is not a settings store" + (why.empty() ? std::string() : " (" + why + ")"));
    return;
  }
  // The parser keeps one value of a key named twice; the next write would lose the other.
  if (doc.duplicateKeys)
    LogFault(FaultKind::Input, "Settings",
             "Settings store " + file_.string() + " names a key twice; the value read is the last one");
  const auto& entries = *doc.value.get_ptr<const Json::object_t*>();
  values_.reserve(entries.size());
  // Parallel lists: keptNodes[i] is the value stored under *keptKeys[i]. Both point into doc,
  // which must stay alive and unchanged until the texts are taken.
  std::vector<const Json*> keptNodes;
  std::vector<const std::string*> keptKeys;
  for (const auto& entry : entries) {
    const std::string& key = entry.first;
    const Json& v = entry.second;
    if (auto known = Understood(v)) {
      std::visit([&](auto&& value) { values_.set(key, Value(std::move(value))); }, std::move(*known));
      continue;
    }
    // Read as missing, written back as it was until the key is set or deleted.
    values_.set(key, Kept{});
    // The placeholder just stored only holds the key's place; its text is filled in below, once
    // all such nodes are known.
    keptNodes.push_back(&v);
    keptKeys.push_back(&key);
  }
  if (!keptNodes.empty()) {
    std::vector<std::string> texts;
    // With a repeated key the file's text holds more entries than the parsed document, so the text
    // is made from the parsed values instead. Spacing and the spelling of numbers may then differ
    // from the file.
    if (doc.duplicateKeys) {
      for (const Json* node : keptNodes) texts.push_back(node->dump());
    } else {
      texts = RawJsonTexts(read.bytes, doc.value, keptNodes);
    }
    std::string names;
    for (size_t i = 0; i < keptKeys.size(); ++i) {
      // This relies on texts having one element for each node, in the order of keptNodes.
      std::get<Kept>(*values_.find(*keptKeys[i])).json = std::move(texts[i]);
      // The message names at most three keys: for five kept entries it lists the first three, then
      // "and 2 more".
      if (i < 3) names += (i ? ", \"" : "\"") + *keptKeys[i] + "\"";
    }
    if (keptKeys.size() > 3) names += " and " + std::to_string(keptKeys.size() - 3) + " more";
    LogFault(FaultKind::Input, "Settings",
             "Settings store " + file_.string() + ": " +
                 (keptKeys.size() == 1 ? std::string("entry ") + names + " is"
                                       : std::to_string(keptKeys.size()) + " entries (" + names + ") are") +
                 " not understood; each reads as missing and is kept as it is");
  }
  // Kept as they are, but this version cannot vouch for them: the file as it was stays aside.
  if (doc.duplicateKeys || !keptNodes.empty()) KeepCopyAside(read.bytes);
}

// Scans the live entries, so the answer turns false once the last such entry is set or deleted.
bool SettingsStore::keepsUnknownEntries() const {
  for (const auto& [key, value] : values_)
    if (std::holds_alternative<Kept>(value)) return true;
  return false;
}

// The getters and HasKey all look up through here, which is what makes a kept entry read as
// missing. The pointer leads into values_, so use it before the next change.
const SettingsStore::Value* SettingsStore::FindValue(std::string_view key) const {
  const Value* v = values_.find(std::string(key));
  return v && !std::holds_alternative<Kept>(*v) ? v : nullptr;
}

// No conversion between kinds: a key stored as a float gives defaultValue here, although HasKey
// says true for it.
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

// Replaces whatever the key held, including a value of another kind or a kept entry.
void SettingsStore::SetInt(std::string_view key, int32_t value) {
  values_.set(std::string(key), value);
  Changed();
}

// The value comes as text because the calling template accepts integers of many widths. Nothing
// changes, so nothing is saved.
void SettingsStore::RefuseInt(std::string_view key, const std::string& value) {
  LogFault(FaultKind::Input, "Settings",
           "Settings store: refused " + value + " for \"" + std::string(key) +
               "\": it does not fit in 32 bits; the old value is kept");
}

// JSON has no NaN or infinity; the library would write null, which Understood does not accept as a
// float.
void SettingsStore::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    LogFault(FaultKind::Input, "Settings",
             "Settings store: refused a value that is not a finite number for \"" + std::string(key) +
                 "\"; the old value is kept");
    return;
  }
  values_.set(std::string(key), value);
  Changed();
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  values_.set(std::string(key), std::string(value));
  Changed();
}

bool SettingsStore::HasKey(std::string_view key) const { return FindValue(key) != nullptr; }

// Also removes a kept entry, even though HasKey reports that key as missing. An absent key causes
// no write.
void SettingsStore::DeleteKey(std::string_view key) {
  if (values_.erase(std::string(key))) Changed();
}

// Kept entries go too, leaving {} as the text to save.
void SettingsStore::DeleteAll() {
  values_.clear();
  Changed();
}

// Save's result is dropped here: after a failed write the new value stays in memory, and the next
// successful save carries it, since the whole store is written each time.
void SettingsStore::Changed() { Save(); }

// Builds text such as {"volume":{"float":0.5},"lives":{"int":3}} in memory first. Each check that
// fails returns before the file is touched.
bool SettingsStore::Save() {
  if (inMemoryOnly_) return false;
  std::string text;
  text.reserve(values_.size() * 32 + 2);
  text.push_back('{');
  bool first = true;
  for (const auto& [key, value] : values_) {
    if (!first) text.push_back(',');
    first = false;
    bool ok = AppendJsonString(text, key);
    text.push_back(':');
    if (auto i = std::get_if<int32_t>(&value)) {
      text += "{\"int\":" + std::to_string(*i) + "}";
    } else if (auto f = std::get_if<float>(&value)) {
      // The library's shortest form of the float, in the C locale whatever the process's.
      text += "{\"float\":" + Json(*f).dump() + "}";
    } else if (auto s = std::get_if<std::string>(&value)) {
      text += "{\"string\":";
      ok = ok && AppendJsonString(text, *s);
      text.push_back('}');
    } else {
      // Kept is the only alternative left, so the get cannot throw. Its text goes in unescaped
      // because it is already a complete JSON value.
      text += std::get<Kept>(value).json;
    }
    // The partly built text is simply dropped. This case is logged directly rather than through
    // NotSaved, so it is not counted as a disk fault.
    if (!ok) {
      LogWarning("Settings store " + file_.string() +
                 " not saved: a key or a text is not UTF-8; the file keeps "
                 "what was last written");
      return false;
    }
  }
  text.push_back('}');
  // The next start would refuse a larger file and start the store empty.
  if (text.size() > files::kMaxSettingsBytes) {
    NotSaved(StoreFault::TooLarge, "it would hold " + std::to_string(text.size()) + " bytes, more than the " +
                                       std::to_string(files::kMaxSettingsBytes) + " the store may hold");
    return false;
  }
  std::string error;
  // The owner's alone: it holds the device's identifier and the sealed real-name keys.
  if (!files::WriteAtomicIfChanged(file_, text, &error, 0600)) {
    // The error names the temporary file; the player's file is the store.
    const std::string cause = files::LastWriteCause();
    NotSaved(StoreFaults::CauseOf(files::LastWriteError()), cause.empty() ? error : cause);
    return false;
  }
  if (World* world = World::Current()) StoreFaults::Of(*world).Written(kStoreName);
  return true;
}

// Failed must be called even for a repeated cause, since it also decides whether the player is
// told. Without a current world there is no record to consult, and each failure is logged.
void SettingsStore::NotSaved(StoreFault cause, const std::string& why) {
  World* world = World::Current();
  if (world && !StoreFaults::Of(*world).Failed(kStoreName, cause)) return;
  LogWarning("Settings store " + file_.string() + " not saved (" + why +
             "); it keeps what was last written, and this run's settings since stay in memory");
}

SettingsStore& CurrentSettingsStore() { return World::Require().settings(); }

namespace {
SettingsStore& Store() { return CurrentSettingsStore(); }
}  // namespace

// The store is looked up on each call and not cached, so these functions follow whichever world is
// current.
int32_t Settings::GetInt(std::string_view key, int32_t d) { return Store().GetInt(key, d); }
float Settings::GetFloat(std::string_view key, float d) { return Store().GetFloat(key, d); }
std::string Settings::GetString(std::string_view key, std::string_view d) { return Store().GetString(key, d); }
void Settings::SetInt(std::string_view key, int32_t v) { Store().SetInt(key, v); }
void Settings::SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
void Settings::SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
bool Settings::HasKey(std::string_view key) { return Store().HasKey(key); }
void Settings::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Settings::DeleteAll() { Store().DeleteAll(); }
// Gives no result; a caller that must know whether the write happened needs SettingsStore::Save.
void Settings::Save() { Store().Save(); }

}  // namespace engine
