#pragma once
// The persistent key/value settings store: 32-bit ints, floats and texts with defaults.
// Every change is written through with an atomic replace of the store file, synced on the
// calling thread before the change returns.
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/core/ordered_dict.h"
#include "engine/core/store_faults.h"

namespace engine {

class SettingsStore {
 public:
  // Opens the store file and clears the temporary files of cut-off writes beside it. A file
  // that cannot be read (or not as a store) is kept aside as "<name>.bad" with a warning and
  // the store starts empty. Entries it does not understand (a newer version's, a number out of
  // range) read as missing but are written back byte for byte, in their place, until they are
  // set or deleted (one warning names the first few); they, and a key named twice, leave a
  // copy of the original file aside first. When nothing can be kept aside, the file is never
  // written over: the store then lives in memory for this run (said once). Reading and writing
  // take time linear in the number of entries.
  explicit SettingsStore(std::filesystem::path file);

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int32_t value);
  // A wider integer is stored only when it fits in 32 bits; otherwise it is refused with a
  // warning and the old value stays.
  template <std::integral I>
    requires(!std::same_as<I, int32_t> && !std::same_as<I, bool>)
  void SetInt(std::string_view key, I value) {
    if (std::in_range<int32_t>(value)) SetInt(key, static_cast<int32_t>(value));
    else RefuseInt(key, std::to_string(value));
  }
  // A value that is not finite is refused with a warning; the old value stays.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the store now, on the calling thread; false when it was not written: the disk
  // refused it, or it would exceed what its reader takes (files::kMaxSettingsBytes). The old
  // file then stays, the log says so once per cause until a write succeeds, and the player is
  // told (StoreFaults).
  bool Save();

  const std::filesystem::path& file() const { return file_; }
  // True when the store file could be neither read nor kept aside: changes stay in memory.
  bool inMemoryOnly() const { return inMemoryOnly_; }
  // Whether the file held entries this version does not understand (kept as they are).
  bool keepsUnknownEntries() const;

 private:
  // An entry this version does not understand, as its text in the file.
  struct Kept {
    std::string json;
  };
  using Value = std::variant<int32_t, float, std::string, Kept>;
  void Load();
  void KeepAside(const std::string& why);
  void KeepCopyAside(const std::string& bytes);
  void Changed();
  void RefuseInt(std::string_view key, const std::string& value);
  // A write that did not happen, told once per cause.
  void NotSaved(StoreFault cause, const std::string& why);
  const Value* FindValue(std::string_view key) const;

  std::filesystem::path file_;
  bool inMemoryOnly_ = false;
  OrderedDict<Value> values_;
};

// The settings store of the current world.
class Settings {
 public:
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int32_t value);
  template <std::integral I>
    requires(!std::same_as<I, int32_t> && !std::same_as<I, bool>)
  static void SetInt(std::string_view key, I value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();
};

SettingsStore& CurrentSettingsStore();

template <std::integral I>
  requires(!std::same_as<I, int32_t> && !std::same_as<I, bool>)
void Settings::SetInt(std::string_view key, I value) { CurrentSettingsStore().SetInt(key, value); }

}  // namespace engine
