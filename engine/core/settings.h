#pragma once
// The persistent key/value settings store: 32-bit ints, floats and texts with defaults.
// Every change is written through with an atomic replace of the store file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace engine {

class SettingsStore {
 public:
  // Opens the store file; a file that cannot be read as a store is kept aside as
  // "<name>.bad" with a warning and the store starts empty.
  explicit SettingsStore(std::filesystem::path file);

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the store now; false when the write failed (the old file is kept).
  bool Save();

  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int32_t, float, std::string>;
  void Load();
  void Changed();
  const Value* FindValue(std::string_view key) const;

  std::filesystem::path file_;
  nlohmann::ordered_map<std::string, Value> values_;
};

// The settings store of the current world.
class Settings {
 public:
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();
};

}  // namespace engine
