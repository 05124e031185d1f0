#pragma once
// Shared pieces of the configuration tables of the "gamedatas" bundle: the key index kept in
// table order, the load failure that stops start-up, and the chapter rule of row ids.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "foundation/json_util.h"

namespace engine {
class Sprite;
}

// A table that cannot be used (a repeated key where keys must be unique, a table start-up
// needs missing or unreadable). Thrown by the table loaders; it carries the message that was
// also logged.
class ConfigTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Key -> position of a row in its table's row list. Enumeration follows table order (the
// first time a key was added); a replaced key keeps its place. Holds positions, not pointers,
// so a table can be moved or copied without the index going stale.
class TableIndex {
 public:
  // False (and nothing changed) when the key is already present.
  bool Add(const std::string& key, size_t row);
  // Adds or replaces.
  void Set(const std::string& key, size_t row);
  std::optional<size_t> Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key).has_value(); }
  size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  // Row positions in enumeration order.
  std::vector<size_t> Rows() const;
  const std::vector<std::string>& Keys() const { return order_; }
  void Clear();

  template <class Row>
  Row* Get(std::vector<Row>& rows, std::string_view key) const {
    auto at = Find(key);
    return at && *at < rows.size() ? &rows[*at] : nullptr;
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> map_;
  std::vector<std::string> order_;
};

namespace ConfigTables {
// The chapter of a row id: the integer before its first "_" (the whole id without one);
// 0 when that is no integer.
int ChapterOfId(std::string_view id);

// The text of the table asset `assetName` of "gamedatas"; nothing when the bundle has no
// such asset.
std::optional<std::string> LoadTableText(const std::string& assetName);
// Replaces where table texts come from (tests, tools reading a source folder); an empty
// source restores the bundle.
using TableSource = std::function<std::optional<std::string>(const std::string& assetName)>;
void SetTableSource(TableSource source);

// Parses a table document: nothing when the text is not a JSON object. The reason goes to
// `error` when given, else to the log as a warning naming `source`.
std::optional<Quorvan::Core::Json> ParseDocument(std::string_view json, std::string_view source,
                                                 std::string* error = nullptr);
// Parses and maps a table document (members that do not fit are warnings of the mapper). The
// loaders below take their caller's place and hand it to the warnings they give.
template <class Doc>
std::shared_ptr<Doc> MapDocument(std::string_view json, std::string_view source, std::string* error = nullptr,
                                 engine::SourceLocation where = engine::SourceLocation::current());

// Where row pictures come from: by default the textures bundle of the chapter in play
// (DataMgr::NowChapter) and the start-up bundle "textures". The chapter manager or a test
// may replace the chapter loader; an empty loader restores the default.
using SpriteLoader = std::function<std::shared_ptr<engine::Sprite>(const std::string& name)>;
void SetChapterSpriteLoader(SpriteLoader loader);
std::shared_ptr<engine::Sprite> LoadChapterSprite(const std::string& name);
std::shared_ptr<engine::Sprite> LoadStartupSprite(const std::string& name);
// Decodes those of the pictures named that the chapter in play holds off the main thread,
// ahead of the frame that first shows one (the default loader only).
void PreloadChapterSprites(std::vector<std::string> names);
}  // namespace ConfigTables

namespace ConfigTables {
// Warns that the document `source` lacks its rows member `member`: it loads as an empty table.
void WarnMissingMember(std::string_view source, std::string_view member,
                       engine::SourceLocation where = engine::SourceLocation::current());
// Warns that no row of `table` has its key column `keyColumn`: nothing can be found in it.
void WarnKeyless(std::string_view table, std::string_view keyColumn,
                 engine::SourceLocation where = engine::SourceLocation::current());
// Says once, at load, what the rows of the table document `source` lack that the game needs
// later: each column the rows cannot do without (a key, a picture) that some rows lack or hold
// empty, naming the first few of them, and each text column that no row has (its texts would
// read empty).
void CheckColumns(const Quorvan::Core::Json& document, std::string_view source);

// Maps a table document and builds its index when it has one; nothing when the text is not a
// table document (why goes to `error`, else to the log). Every table loads through here, so
// every one warns alike when its rows member is missing.
template <class Doc>
std::shared_ptr<Doc> Load(std::string_view json, std::string_view source, std::string* error = nullptr,
                          engine::SourceLocation where = engine::SourceLocation::current());
// The table asset `assetName` of "gamedatas" loaded as above; nothing when the bundle has no
// such asset or it is no table document.
template <class Doc>
std::shared_ptr<Doc> Load(const std::string& assetName,
                          engine::SourceLocation where = engine::SourceLocation::current());
// The same for a table start-up cannot go without: a missing asset, or one that is no table
// document, logs an error naming it and throws ConfigTableError, which stops start-up.
template <class Doc>
std::shared_ptr<Doc> LoadRequired(const std::string& assetName,
                                  engine::SourceLocation where = engine::SourceLocation::current());
// Logs the error that `assetName` cannot be used (`why`), a content fault that stops start-up
// said at the caller's place, and throws ConfigTableError with it.
[[noreturn]] void FailRequired(const std::string& assetName, const std::string& why,
                               engine::SourceLocation where = engine::SourceLocation::current());
}  // namespace ConfigTables

template <class Doc>
std::shared_ptr<Doc> ConfigTables::MapDocument(std::string_view json, std::string_view source, std::string* error,
                                               engine::SourceLocation where) {
  auto parsed = ParseDocument(json, source, error);
  if (!parsed) return nullptr;
  auto doc = Quorvan::Core::JsonUtil::FromJsonValue<Doc>(*parsed, source);
  if (!doc) return nullptr;
  CheckColumns(*parsed, source);
  // A renamed rows member would otherwise give an empty table without a word.
  Quorvan::Core::JsonFields<Doc>::Visit(*doc, [&](const char* name, const auto&) {
    if (!parsed->contains(name)) WarnMissingMember(source, name, where);
  });
  return std::make_shared<Doc>(std::move(*doc));
}

template <class Doc>
std::shared_ptr<Doc> ConfigTables::Load(std::string_view json, std::string_view source, std::string* error,
                                        engine::SourceLocation where) {
  auto table = MapDocument<Doc>(json, source, error, where);
  if constexpr (requires(Doc & d) { d.BuildIndex(); }) {
    if (table) table->BuildIndex();
  }
  return table;
}

template <class Doc>
std::shared_ptr<Doc> ConfigTables::Load(const std::string& assetName, engine::SourceLocation where) {
  auto text = LoadTableText(assetName);
  return text ? Load<Doc>(*text, assetName, nullptr, where) : nullptr;
}

template <class Doc>
std::shared_ptr<Doc> ConfigTables::LoadRequired(const std::string& assetName, engine::SourceLocation where) {
  auto text = LoadTableText(assetName);
  if (!text) FailRequired(assetName, "is missing from gamedatas", where);
  std::string error;
  auto table = Load<Doc>(*text, assetName, &error, where);
  if (!table) FailRequired(assetName, "is not a table document: " + error, where);
  return table;
}

namespace ConfigTables {
// Indexes rows by key in table order. With `skipEmpty`, rows with an empty key are left out.
// A key met twice logs `duplicateMessage` + key as an error and throws ConfigTableError. Rows
// none of which has a key are warned about first, naming the table and its key column.
template <class Row, class Key>
void IndexUnique(const std::vector<Row>& rows, TableIndex& index, Key key, bool skipEmpty,
                 std::string_view duplicateMessage, std::string_view table, std::string_view keyColumn,
                 engine::SourceLocation where = engine::SourceLocation::current());
// Indexes rows by key in table order, a later row replacing an earlier one of the same key.
template <class Row, class Key>
void IndexLast(const std::vector<Row>& rows, TableIndex& index, Key key, std::string_view table,
               std::string_view keyColumn, engine::SourceLocation where = engine::SourceLocation::current());
template <class Row, class Key>
void CheckKeys(const std::vector<Row>& rows, Key key, std::string_view table, std::string_view keyColumn,
               engine::SourceLocation where = engine::SourceLocation::current()) {
  if (rows.empty()) return;
  for (const auto& row : rows)
    if (!key(row).empty()) return;
  WarnKeyless(table, keyColumn, where);
}
// Logs `duplicateMessage` + key, a content fault that stops start-up said at the caller's
// place, and throws ConfigTableError with it.
[[noreturn]] void FailDuplicate(std::string_view duplicateMessage, const std::string& key,
                                engine::SourceLocation where = engine::SourceLocation::current());
}  // namespace ConfigTables

template <class Row, class Key>
void ConfigTables::IndexLast(const std::vector<Row>& rows, TableIndex& index, Key key, std::string_view table,
                             std::string_view keyColumn, engine::SourceLocation where) {
  CheckKeys(rows, key, table, keyColumn, where);
  index.Clear();
  for (size_t i = 0; i < rows.size(); ++i) index.Set(key(rows[i]), i);
}

template <class Row, class Key>
void ConfigTables::IndexUnique(const std::vector<Row>& rows, TableIndex& index, Key key, bool skipEmpty,
                               std::string_view duplicateMessage, std::string_view table, std::string_view keyColumn,
                               engine::SourceLocation where) {
  CheckKeys(rows, key, table, keyColumn, where);
  index.Clear();
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& k = key(rows[i]);
    if (skipEmpty && k.empty()) continue;
    if (!index.Add(k, i)) FailDuplicate(duplicateMessage, k, where);
  }
}
