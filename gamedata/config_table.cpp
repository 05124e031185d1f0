/*
 * Holds the common ground of the configuration tables: the key index, the reading of table texts
 * and pictures, and the checks and failure reports. A table's text comes from an installed source
 * or from the "gamedatas" bundle, and ParseDocument turns text into a JSON object. CheckColumns
 * then reports gaps in such a document without changing it. Faults that a table can live with are
 * logged, while a missing required table or a duplicate key ends in a ConfigTableError. The
 * installed source and sprite loader are process-wide state.
 */
#include "foundation/static_state.h"
#include "gamedata/config_table.h"

#include <new>
#include <algorithm>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/text_asset.h"
#include "engine/core/bounded_json.h"
#include "engine/media/sprite.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/asset_loader.h"
#include "foundation/number_text.h"
#include "gamedata/data_mgr.h"

// The first row of a key stays: adding "a" at 0 and again at 4 returns false and keeps 0. order_
// grows just when map_ does, so both hold the same keys.
bool TableIndex::Add(const std::string& key, size_t row) {
  auto [it, added] = map_.try_emplace(key, row);
  if (added) order_.push_back(key);
  return added;
}

// A replaced key keeps its first place in the order. Setting "a" to 0, "b" to 1 and "a" to 2 makes
// Rows return 2, 1.
void TableIndex::Set(const std::string& key, size_t row) {
  if (!Add(key, row)) map_.find(key)->second = row;
}

std::optional<size_t> TableIndex::Find(std::string_view key) const {
  auto it = map_.find(key);
  if (it == map_.end()) return std::nullopt;
  return it->second;
}

std::vector<size_t> TableIndex::Rows() const {
  std::vector<size_t> rows;
  rows.reserve(order_.size());
  // The find result is used unchecked, which relies on each key in order_ being in map_ as well.
  for (const auto& key : order_) rows.push_back(map_.find(key)->second);
  return rows;
}

void TableIndex::Clear() {
  map_.clear();
  order_.clear();
}

namespace ConfigTables {
namespace {
// A static inside a function is built at its first use, so it is ready even for a call made while
// other statics are being initialised. An empty function means that the bundles are read.
TableSource& Source() {
  static TableSource source;
  return source;
}
SpriteLoader& ChapterLoader() {
  static SpriteLoader loader;
  return loader;
}
// Both are set by whoever reads tables another way; a new process reads the bundles.
[[maybe_unused]] const bool kSourcesRegistered = quorvan::StaticState::Register("ConfigTables", [] {
  Source() = nullptr;
  ChapterLoader() = nullptr;
});
}  // namespace

// "3_012" gives 3. Without a "_", find returns npos and the whole id is the prefix, so "12" gives
// 12. A prefix that does not read as a 32-bit integer gives 0.
int ChapterOfId(std::string_view id) {
  const auto cut = id.find('_');
  const std::string_view prefix = id.substr(0, cut);
  return Quorvan::Core::NumberText::Read<int32_t>(prefix).value_or(0);
}

std::optional<std::string> LoadTableText(const std::string& assetName) {
  // An installed source replaces the bundle entirely: when it returns nothing, the bundle is not
  // tried.
  if (const auto& source = Source()) return source(assetName);
  auto asset = Quorvan::Asset::Asset::LoadAsset<engine::TextAsset>("gamedatas", assetName);
  if (!asset) return std::nullopt;
  // Copies the text, so the result does not depend on how long the asset lives.
  return std::string(asset->text());
}

void SetTableSource(TableSource source) { Source() = std::move(source); }

void SetChapterSpriteLoader(SpriteLoader loader) { ChapterLoader() = std::move(loader); }

std::shared_ptr<engine::Sprite> LoadChapterSprite(const std::string& name) {
  // An empty name is answered before the installed loader is asked, so a loader is not called with
  // one.
  if (name.empty()) return nullptr;
  if (const auto& loader = ChapterLoader()) return loader(name);
  return Quorvan::Asset::Asset::LoadAsset<engine::Sprite>(AssetBundleLoad::GetTexturesName(DataMgr::NowChapter()),
                                                          name);
}

void PreloadChapterSprites(std::vector<std::string> names) {
  // With a loader installed, the pictures do not come from the chapter's bundle, so there is
  // nothing to preload from it.
  if (ChapterLoader()) return;
  engine::AssetBundle::PreloadPictures(
      engine::AssetBundle::FindLoaded(AssetBundleLoad::GetTexturesName(DataMgr::NowChapter())), std::move(names));
}

// The installed chapter loader plays no part here; it affects chapter pictures alone.
std::shared_ptr<engine::Sprite> LoadStartupSprite(const std::string& name) {
  if (name.empty()) return nullptr;
  return AssetBundleManager::GetSprite(name);
}

}  // namespace ConfigTables

#include "foundation/log.h"

// Does not return normally: the text handed to StopFault is also the text of the exception.
void ConfigTables::FailRequired(const std::string& assetName, const std::string& why, engine::SourceLocation where) {
  const std::string message = Log::FaultLine("ConfigTables", "", "", "the table " + assetName + " " + why);
  engine::StopFault(FaultKind::Content, "ConfigTables", message, where);
  throw ConfigTableError(message);
}

void ConfigTables::WarnMissingMember(std::string_view source, std::string_view member, engine::SourceLocation where) {
  Log::Fault(FaultKind::Content, "ConfigTables",
             "the table " + std::string(source) + " has no member \"" + std::string(member) + "\"; it reads as empty",
             where);
}

void ConfigTables::WarnKeyless(std::string_view table, std::string_view keyColumn, engine::SourceLocation where) {
  Log::Fault(FaultKind::Content, "ConfigTables",
             "no row of the table " + std::string(table) + " has the key \"" + std::string(keyColumn) +
                 "\"; no row can be found",
             where);
}

namespace {
// The views do not own their text. The entries below use string literals, which last for the whole
// run; a view of a temporary string would dangle.
struct TableColumns {
  std::string_view table;
  std::vector<std::string_view> needed;  // every row needs them, not empty
  std::vector<std::string_view> texts;   // some row should have them
};
const std::vector<std::string_view> kLanguages{"Ch", "En", "Ge", "Ru", "Fr", "Ja", "Rok", "Cht"};
// The list copies kLanguages at the first call, so that call must not come from another file's
// static initialiser, where kLanguages may not be built yet.
const std::vector<TableColumns>& Columns() {
  static const std::vector<TableColumns> columns{
      {"BagItem", {"ID", "Name", "PicName"}, {}},
      {"Describe", {"ID"}, {"Ch", "En", "Ja"}},
      {"ChatData", {"ID"}, {}},
      {"RoleData", {"ID"}, {}},
      {"InferenceData", {"ID", "PicName"}, kLanguages},
      {"ClueData", {"ID", "PicName"}, kLanguages},
      {"ResultData", {"ID", "PicName"}, kLanguages},
      {"LanguageText", {"ID"}, kLanguages},
      {"ChatTexts", {"ID"}, kLanguages},
      {"TipConfig", {"ID", "PicName"}, {}},
      {"Tipsword", {"ID"}, {"TextCN", "TextEN", "TextCNT", "TextJP"}},
      {"Itemtips", {"ID"}, {"Ch", "En", "Ja", "Cht"}},
      {"SkipGold", {"SkipID"}, {}},
      {"AnalysisLevel", {"KeyPoint"}, {}},
  };
  return columns;
}
}  // namespace

// Matches source against the table names exactly; a table that is not listed passes without a
// check.
void ConfigTables::CheckColumns(const Quorvan::Core::Json& document, std::string_view source) {
  const auto known =
      std::find_if(Columns().begin(), Columns().end(), [&](const TableColumns& t) { return t.table == source; });
  if (known == Columns().end() || !document.is_object()) return;
  // Checks each non-empty array in the document, whatever its member name.
  for (const auto& [member, rows] : document.items()) {
    if (!rows.is_array() || rows.empty()) continue;
    for (std::string_view column : known->needed) {
      std::vector<std::string> lacking;
      size_t count = 0;
      for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (!row.is_object()) continue;
        const auto it = row.find(column);
        // A column is lacking when it is absent, null or an empty string. A zero or an empty array
        // counts as present.
        if (it != row.end() && !(it->is_string() && it->get_ref<const std::string&>().empty()) && !it->is_null())
          continue;
        // Counting goes on after three rows, but names are collected for the first three alone.
        // Five lacking rows give three names and " and 2 more".
        if (++count > 3) continue;
        std::string named = member + "[" + std::to_string(i) + "]";
        // Adds the first of these keys that holds a non-empty string, as in bagItem[4] (ID "x"),
        // and skips the column being reported. contains must come before row[key], since row is
        // const and indexing cannot add a missing member.
        for (const char* key : {"ID", "Name", "SkipID", "KeyPoint"})
          if (key != column && row.contains(key) && row[key].is_string() &&
              !row[key].get_ref<const std::string&>().empty()) {
            named += " (" + std::string(key) + " \"" + row[key].get<std::string>() + "\")";
            break;
          }
        lacking.push_back(std::move(named));
      }
      // No row with its key at all is the index's to say.
      if (count == 0 || (count == rows.size() && column == known->needed.front())) continue;
      std::string names;
      for (const auto& n : lacking) names += (names.empty() ? "" : ", ") + n;
      if (count > lacking.size()) names += " and " + std::to_string(count - lacking.size()) + " more";
      Log::Fault(FaultKind::Content, "ConfigTables",
                 "the table " + std::string(source) + ": " + std::to_string(count) +
                     (count == 1 ? " row lacks \"" : " rows lack \"") + std::string(column) +
                     (count == 1 ? "\" or holds it empty (" : "\" or hold it empty (") + names + ")");
    }
    for (std::string_view column : known->texts) {
      // Looser than the check above: one row with the column is enough, even if its text there is
      // empty.
      bool any = false;
      for (const auto& row : rows) any = any || (row.is_object() && row.contains(column));
      if (!any)
        Log::Fault(FaultKind::Content, "ConfigTables",
                   "no row of the table " + std::string(source) + " has the text column \"" + std::string(column) +
                       "\"; its texts read empty");
    }
  }
}

void ConfigTables::FailDuplicate(std::string_view duplicateMessage, const std::string& key,
                                 engine::SourceLocation where) {
  // The key is appended directly, so the message passed in must bring its own separator, such as
  // the colon and spaces that end the callers' texts.
  std::string message = std::string(duplicateMessage) + key;
  engine::StopFault(FaultKind::Content, "ConfigTables", message, where);
  throw ConfigTableError(message);
}

// An empty why marks success. On failure the reason goes to error when the caller gives one, and
// nothing is logged; without it the fault is logged here. Nesting is measured on the raw text
// before parse builds a document, and an array at the top level is refused like a syntax error.
std::optional<Quorvan::Core::Json> ConfigTables::ParseDocument(std::string_view json, std::string_view source,
                                                               std::string* error) {
  std::string why;
  Quorvan::Core::Json parsed;
  try {
    if (!engine::JsonNestingWithin(json))
      why = "it nests deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
    else if (parsed = Quorvan::Core::Json::parse(json); !parsed.is_object())
      why = std::string("expected a JSON object, got ") + parsed.type_name();
  } catch (const std::bad_alloc&) {
    throw;  // memory, not the table: its loader's caller says so
  } catch (const std::exception& ex) {
    // This handler must stay after the one for bad_alloc, which also derives from std::exception
    // and would otherwise be reported as an unreadable table.
    why = ex.what();
  }
  if (why.empty()) return parsed;
  if (error) *error = why;
  else Log::Fault(FaultKind::Content, "ConfigTables", "the table " + std::string(source) + " does not read: " + why);
  return std::nullopt;
}
