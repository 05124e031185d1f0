/*
 * Keeps typed values by key in one SQLite table and mirrors its rows in a map that answers the
 * reads. SqlData opens the file when it is built, but LoadData must run before values are read or
 * written, because the map also decides whether a write updates a row or inserts one. Statements
 * go through Run, which holds the single current statement of the connection. SqlMgr owns the
 * store and turns calls into no-ops or defaults while there is none. KvData writes to the settings
 * as well and falls back to them on reads, so its values survive without an open database.
 */
#include "foundation/sql_data.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/data_layout.h"
#include "engine/core/settings.h"
#include "foundation/number_text.h"
#include "foundation/file_util.h"
#include "foundation/json_util.h"
#include "foundation/log.h"

namespace Quorvan::Core {
namespace {

std::optional<int64_t> LenientLong(std::string_view text) {
  return NumberText::Read<int64_t>(text, NumberRule::WholePart);
}

// Parses as double and then narrows, so the text may carry more digits than a float holds. Gives
// nullopt when the text cannot be read, and callers choose the fallback.
std::optional<float> LenientFloat(std::string_view text) {
  if (auto d = NumberText::Read<double>(text, NumberRule::Spaces | NumberRule::PlusSign)) return static_cast<float>(*d);
  return std::nullopt;
}

std::string FloatText(float v) { return NumberText::Write(v); }

std::string ColumnText(sqlite3_stmt* st, int col) {
  const auto* t = sqlite3_column_text(st, col);
  // The byte count is asked for after the text, since fetching the text may convert the column and
  // change its size. Passing the length keeps embedded zero bytes; a NULL column becomes "".
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, col))) : "";
}

}  // namespace

// These strings are built during static initialisation and the constructor copies them, so no
// SqlData may be created by another file's static initialiser.
const std::string SqlData::_KEY = "key";
const std::string SqlData::_VALUE_TYPE = "valueType";
const std::string SqlData::_VALUE_INT = "valueInt";
const std::string SqlData::_VALUE_STRING = "valueString";
const std::string SqlData::_VALUE_FLOAT = "valueFloat";
const std::string SqlData::_VALUE_LONG = "valueLong";

// The two lists are parallel: the type at an index belongs to the name at that index. valueLong is
// TEXT because 64-bit values are stored as decimal text. A failure to open does not escape the
// constructor; it leaves SqlConnection null, which IsOpen reports and Run checks.
SqlData::SqlData()
    : COL_NAMES{_KEY, _VALUE_TYPE, _VALUE_INT, _VALUE_STRING, _VALUE_FLOAT, _VALUE_LONG},
      COL_TYPES{"TEXT", "INTEGER", "INTEGER", "TEXT", "REAL", "TEXT"} {
  try {
    const std::string path = GetDataPath(PATH_DATABASE);
    if (sqlite3_open(path.c_str(), &SqlConnection) != SQLITE_OK) {
      Log::i("SqlData: cannot open " + path + ": " + (SqlConnection ? sqlite3_errmsg(SqlConnection) : "no memory"));
      // SQLite usually hands back a handle even when opening fails, and that handle must still be
      // closed. Closing a null one does nothing.
      sqlite3_close(SqlConnection);
      SqlConnection = nullptr;
    }
  } catch (const std::exception& ex) {
    // The path work can throw file system errors; they end here as a store that is not open.
    Log::i(std::string("SqlData: ") + ex.what());
    SqlConnection = nullptr;
  }
}

SqlData::~SqlData() { Close(); }

// The argument names only the old file under the game folder; the returned path always ends in
// kDatabaseFile.
std::string SqlData::GetDataPath(std::string_view databasePath) {
  using engine::DataLayout;
  const std::filesystem::path data(engine::Application::persistentDataPath());
  const std::string old = (DataLayout::In(data, DataLayout::kGame) / std::string(databasePath)).string();
  const std::string folder = DataLayout::In(data, DataLayout::kDatabase).string();
  const std::string path = DataLayout::In(folder, DataLayout::kDatabaseFile).string();
  // The folder must exist before the copy and before sqlite3_open, which can create a file but not
  // its folder.
  engine::files::MakeFolder(folder);
  // An existing new database wins, so later starts do not replace it with the old data.
  if (std::filesystem::exists(old) && !std::filesystem::exists(path)) FileUtil::CopyFile(old, path, false);
  return path;
}

// Each call ends with SqlCommand released, whether it succeeds or fails. The row callback must not
// call Run on the same object, since that would finalize the statement still being stepped.
bool SqlData::Run(const char* tag, const std::string& sql, const std::vector<Param>& params,
                  const std::function<void(sqlite3_stmt*)>& row) {
  ReleaseCommand();
  if (!SqlConnection) {
    Log::w(tag, "the database is not open");
    return false;
  }
  if (sqlite3_prepare_v2(SqlConnection, sql.c_str(), -1, &SqlCommand, nullptr) != SQLITE_OK) {
    // The message is read before the statement is released, because later calls on the connection
    // may overwrite it.
    Log::w(tag, sqlite3_errmsg(SqlConnection));
    ReleaseCommand();
    return false;
  }
  // SQLite numbers its bound parameters from 1, so params[0] fills the first question mark.
  int index = 1;
  for (const auto& p : params) {
    int rc = SQLITE_OK;
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text. A Param holding monostate
    // reaches the last branch and binds NULL.
    if (auto s = std::get_if<std::string>(&p.v))
      rc = sqlite3_bind_text(SqlCommand, index, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else if (auto i = std::get_if<int64_t>(&p.v)) rc = sqlite3_bind_int64(SqlCommand, index, *i);
    else if (auto d = std::get_if<double>(&p.v)) rc = sqlite3_bind_double(SqlCommand, index, *d);
    else rc = sqlite3_bind_null(SqlCommand, index);
    if (rc != SQLITE_OK) {
      Log::w(tag, sqlite3_errmsg(SqlConnection));
      ReleaseCommand();
      return false;
    }
    ++index;
  }
  for (;;) {
    const int rc = sqlite3_step(SqlCommand);
    if (rc == SQLITE_ROW) {
      // Without a callback, rows are stepped over and dropped.
      if (row) row(SqlCommand);
      continue;
    }
    if (rc == SQLITE_DONE) break;
    Log::w(tag, sqlite3_errmsg(SqlConnection));
    ReleaseCommand();
    return false;
  }
  ReleaseCommand();
  return true;
}

// The answer is false both for a missing table and for a query that failed, for example on a
// closed database.
bool SqlData::ExistTable(std::string_view name) {
  int64_t count = 0;
  const bool ok = Run("SqlData ExecuteScalar", "SELECT COUNT(*) FROM sqlite_master where type='table' and name=?;",
                      {Param{std::string(name)}}, [&](sqlite3_stmt* st) { count = sqlite3_column_int64(st, 0); });
  return ok && count > 0;
}

void SqlData::SQL_CreateTable(const std::vector<std::string>& col, const std::vector<std::string>& colType) {
  // The loop below indexes both lists by the same i, so unequal lengths would read past the
  // shorter one.
  if (col.size() != colType.size()) {
    Log::e("col Count != col Type Count.");
    return;
  }
  // Names and types are the class's own constants, never outside input.
  std::string sql = std::string("Create Table ") + tableName + " (";
  // With the class's lists this builds "Create Table data (key TEXT,valueType INTEGER,valueInt
  // INTEGER," and so on; the comma is left out before the first column.
  for (size_t i = 0; i < col.size(); ++i) sql += (i ? "," : "") + col[i] + " " + colType[i];
  sql += ")";
  Run("SqlData ExecuteNonQuery", sql, {});
}

// Fills the map from the table, or creates the table on first use, when there are no rows to read.
// If a key occurs in several rows, the last one read stays.
void SqlData::LoadData() {
  if (!ExistTable(tableName)) {
    SQL_CreateTable(COL_NAMES, COL_TYPES);
    return;
  }
  Run("SqlData ExecuteReader",
      std::string("select key, valueType, valueInt, valueString, valueFloat, valueLong from ") + tableName, {},
      [&](sqlite3_stmt* st) {
        const std::string key = ColumnText(st, 0);
        // The case numbers are the values of EDataType, and the column indexes follow the select
        // list above: a row of type 3 takes its value from index 5, valueLong. A row with another
        // type number is skipped, and a long whose text cannot be read loads as 0.
        switch (sqlite3_column_int(st, 1)) {
          case 1: dataHashTable[key] = ColumnText(st, 3); break;
          case 2: dataHashTable[key] = static_cast<int32_t>(sqlite3_column_int64(st, 2)); break;
          case 3: dataHashTable[key] = LenientLong(ColumnText(st, 5)).value_or(0); break;
          case 4: dataHashTable[key] = static_cast<float>(sqlite3_column_double(st, 4)); break;
          default: break;
        }
      });
}

// Stores the value in the column of its type and updates the map after the statement succeeds.
// `value` is the form bound to SQL and `copy` the form kept in memory; a long, for instance, is
// bound as text but kept as int64_t.
bool SqlData::Write(const std::string& key, EDataType type, const Param& value, Value copy) {
  const char* column = type == EDataType::String ? "valueString"
                       : type == EDataType::Int  ? "valueInt"
                       : type == EDataType::Long ? "valueLong"
                                                 : "valueFloat";
  bool ok;
  // The table has no unique constraint on key, so this choice is what keeps one row per key. It
  // relies on the map already holding the table's keys.
  if (ContainsKey(key)) {
    // The row takes the new type; the other value columns are cleared.
    std::string sql = "UPDATE data SET valueType=?, valueInt=NULL, valueString=NULL, valueFloat=NULL, valueLong=NULL, ";
    // The chosen column now appears twice in the SET list. SQLite uses the rightmost assignment,
    // so the bound value wins over the NULL and must stay after it.
    sql += std::string(column) + "=? WHERE key=?";
    ok = Run("SqlData ExecuteNonQuery", sql, {Param{int64_t(static_cast<int>(type))}, value, Param{key}});
  } else {
    std::string sql = std::string("INSERT INTO data (key, valueType, ") + column + ") VALUES (?, ?, ?)";
    // The parameter order differs from the update: key, type, value here, but type, value, key
    // there.
    ok = Run("SqlData ExecuteNonQuery", sql, {Param{key}, Param{int64_t(static_cast<int>(type))}, value});
  }
  if (ok) dataHashTable[key] = std::move(copy);
  return ok;
}

bool SqlData::SetValue_String(const std::string& key, const std::string& value) {
  return Write(key, EDataType::String, Param{value}, value);
}
bool SqlData::SetValue_Int(const std::string& key, int32_t value) {
  return Write(key, EDataType::Int, Param{int64_t(value)}, value);
}
bool SqlData::SetValue_Long(const std::string& key, int64_t value) {
  // Bound as decimal text to match the TEXT column and the parsing in LoadData.
  return Write(key, EDataType::Long, Param{std::to_string(value)}, value);
}
bool SqlData::SetValue_Float(const std::string& key, float value) {
  return Write(key, EDataType::Float, Param{double(value)}, value);
}

std::string SqlData::GetValue_String(const std::string& key, const std::string& defaultValue) const {
  auto it = dataHashTable.find(key);
  if (it == dataHashTable.end()) return defaultValue;
  // A value of another type is turned into text, so an int 5 reads as "5".
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string>) return v;
        else if constexpr (std::is_same_v<V, float>) return FloatText(v);
        else return std::to_string(v);
      },
      it->second);
}

// Converts whatever type is stored and returns the default when the result does not fit or cannot
// be parsed. A stored long 3000000000 gives the default, and a float 3.9 gives 3.
int32_t SqlData::GetValue_Int(const std::string& key, int32_t defaultValue) const {
  auto it = dataHashTable.find(key);
  if (it == dataHashTable.end()) return defaultValue;
  if (auto v = std::get_if<int32_t>(&it->second)) return *v;
  if (auto v = std::get_if<int64_t>(&it->second))
    return *v >= INT32_MIN && *v <= INT32_MAX ? static_cast<int32_t>(*v) : defaultValue;
  // Casting NaN, an infinity or a float beyond the int range is undefined in C++, so the range is
  // tested first; 2147483648 is 2^31.
  if (auto v = std::get_if<float>(&it->second))
    return std::isfinite(*v) && std::fabs(*v) < 2147483648.0f ? static_cast<int32_t>(*v) : defaultValue;
  auto parsed = json_detail::ParseInteger(std::get<std::string>(it->second));
  return parsed && *parsed >= INT32_MIN && *parsed <= INT32_MAX ? static_cast<int32_t>(*parsed) : defaultValue;
}

int64_t SqlData::GetValue_Long(const std::string& key, int64_t defaultValue) const {
  auto it = dataHashTable.find(key);
  if (it == dataHashTable.end()) return defaultValue;
  if (auto v = std::get_if<int64_t>(&it->second)) return *v;
  if (auto v = std::get_if<int32_t>(&it->second)) return *v;
  // The limit 9.2e18 lies a little below 2^63, about 9.223e18, so every float that passes fits the
  // cast.
  if (auto v = std::get_if<float>(&it->second))
    return std::isfinite(*v) && std::fabs(*v) < 9.2e18f ? static_cast<int64_t>(*v) : defaultValue;
  return json_detail::ParseInteger(std::get<std::string>(it->second)).value_or(defaultValue);
}

float SqlData::GetValue_Float(const std::string& key, float defaultValue) const {
  auto it = dataHashTable.find(key);
  if (it == dataHashTable.end()) return defaultValue;
  if (auto v = std::get_if<float>(&it->second)) return *v;
  // Large integers are rounded to the nearest float: 16777217 comes back as 16777216.
  if (auto v = std::get_if<int32_t>(&it->second)) return static_cast<float>(*v);
  if (auto v = std::get_if<int64_t>(&it->second)) return static_cast<float>(*v);
  return LenientFloat(std::get<std::string>(it->second)).value_or(defaultValue);
}

bool SqlData::DeleteValue(const std::string& key) {
  dataHashTable.erase(key);
  // True means that the statement ran; a key without a row also gives true.
  return Run("SqlData ExecuteNonQuery", "DELETE FROM data WHERE key=?", {Param{key}});
}

// Reads the table itself, not the map. An empty list means no rows, while nullopt means an unknown
// column or a failed query.
std::optional<std::vector<std::string>> SqlData::SQL_Select(std::string_view column) {
  bool known = false;
  // A column name cannot be a bound parameter and is joined into the SQL text, so it must equal
  // one of the class's own names, case included.
  for (const auto& c : COL_NAMES) known = known || c == column;
  if (!known) {
    Log::w("SqlData SQL_Select", "unknown column \"" + std::string(column) + "\"");
    return std::nullopt;
  }
  std::vector<std::string> values;
  if (!Run("SqlData SQL_Select", "SELECT " + std::string(column) + " FROM data", {},
           [&](sqlite3_stmt* st) { values.push_back(ColumnText(st, 0)); }))
    return std::nullopt;
  return values;
}

// Setting the pointer to null lets this be called repeatedly without finalizing a statement twice.
void SqlData::ReleaseCommand() {
  if (SqlCommand) sqlite3_finalize(SqlCommand);
  SqlCommand = nullptr;
}

void SqlData::Close() {
  // sqlite3_close refuses while a statement is still unfinalized, so the statement goes first.
  ReleaseCommand();
  if (SqlConnection && sqlite3_close(SqlConnection) != SQLITE_OK)
    Log::w("SqlData Close", sqlite3_errmsg(SqlConnection));
  SqlConnection = nullptr;
}

// ---- SqlMgr -------------------------------------------------------------------------------
void SqlMgr::Init() {
  // Destroys any earlier store, which closes its connection, before a new one opens the same file.
  Clear();
  playerData = std::make_unique<SqlData>();
  // playerData is set even if the database did not open; reads then give defaults and writes fail
  // with a warning.
  playerData->LoadData();
}
void SqlMgr::Clear() { playerData.reset(); }

// True when a store exists and the key is not empty. Otherwise setters do nothing and getters
// return the caller's default.
#define SQLMGR_OPEN(key) (playerData && !(key).empty())
void SqlMgr::SetString(const std::string& key, const std::string& value) {
  if (SQLMGR_OPEN(key)) playerData->SetValue_String(key, value);
}
void SqlMgr::SetInt(const std::string& key, int32_t value) {
  if (SQLMGR_OPEN(key)) playerData->SetValue_Int(key, value);
}
void SqlMgr::SetLong(const std::string& key, int64_t value) {
  if (SQLMGR_OPEN(key)) playerData->SetValue_Long(key, value);
}
void SqlMgr::SetFloat(const std::string& key, float value) {
  if (SQLMGR_OPEN(key)) playerData->SetValue_Float(key, value);
}
std::string SqlMgr::GetString(const std::string& key, const std::string& d) {
  return SQLMGR_OPEN(key) ? playerData->GetValue_String(key, d) : d;
}
int32_t SqlMgr::GetInt(const std::string& key, int32_t d) {
  return SQLMGR_OPEN(key) ? playerData->GetValue_Int(key, d) : d;
}
int64_t SqlMgr::GetLong(const std::string& key, int64_t d) {
  return SQLMGR_OPEN(key) ? playerData->GetValue_Long(key, d) : d;
}
float SqlMgr::GetFloat(const std::string& key, float d) {
  return SQLMGR_OPEN(key) ? playerData->GetValue_Float(key, d) : d;
}
void SqlMgr::DeleteValue(const std::string& key) {
  if (SQLMGR_OPEN(key)) playerData->DeleteValue(key);
}
bool SqlMgr::HasKey(const std::string& key) { return SQLMGR_OPEN(key) && playerData->ContainsKey(key); }
#undef SQLMGR_OPEN

// ---- KvData -------------------------------------------------------------------------------
void KvData::SetInt(const std::string& key, int32_t value) {
  // The settings are written first and regardless of the database, so the value is kept even when
  // SqlMgr has no store.
  engine::Settings::SetInt(key, value);
  SqlMgr::Instance()->SetInt(key, value);
}
int32_t KvData::GetInt(const std::string& key, int32_t d) {
  const int32_t a = SqlMgr::Instance()->GetInt(key, d);
  // A result equal to the default may mean that the key is absent, so the settings are asked too.
  // If the database really holds that number, the settings normally hold it as well, since SetInt
  // writes both.
  return a == d ? engine::Settings::GetInt(key, d) : a;
}
void KvData::SetString(const std::string& key, const std::string& value) {
  engine::Settings::SetString(key, value);
  SqlMgr::Instance()->SetString(key, value);
}
std::string KvData::GetString(const std::string& key, const std::string& d) {
  std::string s = SqlMgr::Instance()->GetString(key, d);
  // An empty result counts as not found here, so the settings decide. A non-empty default is
  // returned directly, without asking them.
  return s.empty() ? engine::Settings::GetString(key, d) : s;
}
void KvData::SetLong(const std::string& key, int64_t value) {
  // Settings keep the long as decimal text, which GetLong parses back.
  engine::Settings::SetString(key, std::to_string(value));
  SqlMgr::Instance()->SetLong(key, value);
}
int64_t KvData::GetLong(const std::string& key, int64_t d) {
  const int64_t a = SqlMgr::Instance()->GetLong(key, d);
  return a == d ? LenientLong(engine::Settings::GetString(key, "0")).value_or(0) : a;
}
void KvData::SetFloat(const std::string& key, float value) {
  // The float is kept as text too, and LenientFloat reads it back in GetFloat.
  engine::Settings::SetString(key, FloatText(value));
  SqlMgr::Instance()->SetFloat(key, value);
}
float KvData::GetFloat(const std::string& key, float d) {
  const float a = SqlMgr::Instance()->GetFloat(key, d);
  return a != d ? a : LenientFloat(engine::Settings::GetString(key, "0")).value_or(0.0f);
}
bool KvData::HasKey(const std::string& key) { return SqlMgr::Instance()->HasKey(key) || engine::Settings::HasKey(key); }

}  // namespace Quorvan::Core
