#pragma once
// A typed key/value store in an SQLite database (the database folder of the persistent data
// folder) with a write-through copy in the settings store. Statements take the key and the
// value only as bound parameters. Nothing in the game opens it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "foundation/singleton.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Quorvan::Core {

class SqlData {
 public:
  enum class EDataType { String = 1, Int = 2, Long = 3, Float = 4 };
  using Value = std::variant<std::string, int32_t, int64_t, float>;

  static constexpr const char* PATH_DATABASE = "quorvan.db";
  static constexpr const char* tableName = "data";
  static const std::string _KEY, _VALUE_TYPE, _VALUE_INT, _VALUE_STRING, _VALUE_FLOAT, _VALUE_LONG;
  const std::vector<std::string> COL_NAMES;
  const std::vector<std::string> COL_TYPES;

  SqlData();
  ~SqlData();
  SqlData(const SqlData&) = delete;
  SqlData& operator=(const SqlData&) = delete;

  // The database file; the old "quorvan/quorvan.db" is copied over once.
  static std::string GetDataPath(std::string_view databasePath);
  void LoadData();
  bool ExistTable(std::string_view name);
  void SQL_CreateTable(const std::vector<std::string>& col, const std::vector<std::string>& colType);

  // Each writes the database first; the in-memory copy takes the value only when that
  // succeeded. A write of another type replaces the row's type and clears its other columns.
  bool SetValue_String(const std::string& key, const std::string& value);
  bool SetValue_Int(const std::string& key, int32_t value);
  bool SetValue_Long(const std::string& key, int64_t value);
  bool SetValue_Float(const std::string& key, float value);
  std::string GetValue_String(const std::string& key, const std::string& defaultValue) const;
  int32_t GetValue_Int(const std::string& key, int32_t defaultValue) const;
  int64_t GetValue_Long(const std::string& key, int64_t defaultValue) const;
  float GetValue_Float(const std::string& key, float defaultValue) const;
  bool ContainsKey(const std::string& key) const { return dataHashTable.count(key) > 0; }
  bool DeleteValue(const std::string& key);
  // A query of one of the six columns over all rows; its values as text ("" for NULL).
  std::optional<std::vector<std::string>> SQL_Select(std::string_view column);
  void ReleaseCommand();
  void Close();
  bool IsOpen() const { return SqlConnection != nullptr; }

 private:
  struct Param {
    std::variant<std::monostate, std::string, int64_t, double> v;
  };
  // Prepares, binds and steps a statement to its end; false (with a tagged warning) on
  // failure. `row` receives each result row.
  bool Run(const char* tag, const std::string& sql, const std::vector<Param>& params,
           const std::function<void(sqlite3_stmt*)>& row = nullptr);
  bool Write(const std::string& key, EDataType type, const Param& value, Value copy);

  sqlite3* SqlConnection = nullptr;
  sqlite3_stmt* SqlCommand = nullptr;
  std::unordered_map<std::string, Value> dataHashTable;
};

// The one open store: SqlMgr::Instance()->Init() opens it.
class SqlMgr : public Singleton<SqlMgr> {
 public:
  void Init();
  void Clear();
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int32_t value);
  void SetLong(const std::string& key, int64_t value);
  void SetFloat(const std::string& key, float value);
  std::string GetString(const std::string& key, const std::string& defaultValue);
  int32_t GetInt(const std::string& key, int32_t defaultValue);
  int64_t GetLong(const std::string& key, int64_t defaultValue);
  float GetFloat(const std::string& key, float defaultValue);
  void DeleteValue(const std::string& key);
  bool HasKey(const std::string& key);

  std::unique_ptr<SqlData> playerData;

 private:
  friend SingletonCreator;
  SqlMgr() = default;
};

class KvData {
 public:
  static void SetInt(const std::string& key, int32_t value);
  static int32_t GetInt(const std::string& key, int32_t defaultValue);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static void SetLong(const std::string& key, int64_t value);
  static int64_t GetLong(const std::string& key, int64_t defaultValue);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue);
  static bool HasKey(const std::string& key);
};

}  // namespace Quorvan::Core
