/*
 * Loads the bag's item, description and item data tables and looks up their rows by key. Rows stay
 * in the table's vector and BuildIndex fills an index over them, so it must have run before a
 * lookup, and the rows must not be reordered afterwards. ItemInfo then turns an item row into an
 * object with its sprites loaded and a pointer back to the row.
 */
#include "gamedata/config_bag_data.h"

#include "engine/media/sprite.h"
#include "foundation/log.h"
#include "gamedata/language_manager.h"

// ---- BagItem --------------------------------------------------------------------------------

std::shared_ptr<Config_BagData> Config_BagData::Create() {
  return ConfigTables::LoadRequired<Config_BagData>(AssetName);
}

std::shared_ptr<Config_BagData> Config_BagData::Load(std::string_view json, std::string_view source) {
  return ConfigTables::Load<Config_BagData>(json, source);
}

void Config_BagData::BuildIndex() {
  // Name is the lookup key, so no two rows may share it.
  ConfigTables::IndexUnique(
      bagItem, m_BagItemDic, [](const Config_BagInfo& r) -> const std::string& { return r.Name; }, true,
      "------------>有相同的背包名称:  ", AssetName, "Name");
}

Config_BagInfo* Config_BagData::GetConfig_BagInfo(std::string_view ItemName) {
  // An empty name gives null without a word, an unknown one null with a warning; callers have to
  // test for null in both cases. A row that is found still belongs to the table and is valid only
  // as long as the table is.
  if (ItemName.empty()) return nullptr;
  if (auto* row = m_BagItemDic.Get(bagItem, ItemName)) return row;
  Log::w("没有道具: " + std::string(ItemName) + " 的信息");
  return nullptr;
}

// ---- Describe -------------------------------------------------------------------------------

std::shared_ptr<Config_BagDes> Config_BagDes::Create() { return ConfigTables::LoadRequired<Config_BagDes>(AssetName); }

std::shared_ptr<Config_BagDes> Config_BagDes::Load(std::string_view json, std::string_view source) {
  return ConfigTables::Load<Config_BagDes>(json, source);
}

void Config_BagDes::BuildIndex() {
  ConfigTables::IndexUnique(
      describe, m_ItemDesDic, [](const Config_ItemDes& r) -> const std::string& { return r.ID; }, true,
      "------------>有相同的背包名称:  ", AssetName, "ID");
}

const Config_ItemDes* Config_BagDes::Find(std::string_view id) const {
  auto at = m_ItemDesDic.Find(id);
  // The index yields a position, not a row. The range test guards against rows that have shrunk
  // since indexing: position 5 with 3 rows left gives null instead of a read past the end.
  return at && *at < describe.size() ? &describe[*at] : nullptr;
}

std::string Config_BagDes::GetItemDesByID(std::string_view id) {
  // The language is read at each call, so text fetched after a switch is in the new language,
  // while strings already handed out stay as they were.
  return GetItemDesByID(id, LanguageManager::GetNowLanguage());
}

std::string Config_BagDes::GetItemDesByID(std::string_view id, int languageIndex) {
  if (id.empty()) return {};
  Log::i("ID不是空的,ID是" + std::string(id));
  const Config_ItemDes* row = Find(id);
  if (!row) {
    Log::i("词典竟然是空的不是空的");
    return {};
  }
  // Any other index gives an empty string, the same answer as for an unknown id, so a new language
  // needs its own case here.
  switch (languageIndex) {
    case 1: return row->Ch;
    case 2: return row->En;
    case 6: return row->Ja;
    default: return {};
  }
}

// ---- ItemData -------------------------------------------------------------------------------

std::shared_ptr<Config_ItemData> Config_ItemData::Create() {
  // Loaded with Load, not LoadRequired as the two tables above: a failure is logged and the null
  // goes on to the caller, who must test for it.
  auto table = ConfigTables::Load<Config_ItemData>(AssetName);
  if (!table) Log::e("初始道具信息失败");
  return table;
}

std::shared_ptr<Config_ItemData> Config_ItemData::Load(std::string_view json, std::string_view source) {
  return ConfigTables::Load<Config_ItemData>(json, source);
}

void Config_ItemData::BuildIndex() {
  // Uses IndexLast and passes no duplicate message, unlike the two tables above; exchanging the
  // calls would change how a repeated ID is treated.
  ConfigTables::IndexLast(
      itemData, m_ItemDataDic, [](const ItemDataInfo& r) -> const std::string& { return r.ID; }, AssetName, "ID");
}

// Logs nothing itself when the id is absent, unlike GetConfig_BagInfo.
ItemDataInfo* Config_ItemData::GetItemData(std::string_view id) { return m_ItemDataDic.Get(itemData, id); }

// ---- ItemInfo -------------------------------------------------------------------------------

ItemInfo::ItemInfo(std::string name, ItemType type) : m_ItemName(std::move(name)), m_ItemType(type) {}

// Sets no compound fields and no m_bagItemInfo; those keep their declared defaults, so only the
// constructor from a row links an item to its table.
ItemInfo::ItemInfo(std::string name, std::shared_ptr<engine::Sprite> sprite, ItemType type,
                   std::shared_ptr<engine::Sprite> bigSprite)
    : m_ItemName(std::move(name)), m_ItemType(type), m_Sprite(std::move(sprite)), m_BigSprite(std::move(bigSprite)) {}

// Keeps the row's address, not a copy: pass a row that lives in a loaded table, never a temporary.
// An empty BigPicName leaves the big sprite null without trying a load, whereas PicName is always
// loaded. A row of type Combi becomes the host of a compound.
ItemInfo::ItemInfo(const Config_BagInfo& row)
    : m_ItemName(row.Name),
      m_ItemType(static_cast<ItemType>(row.Type)),
      m_Sprite(ConfigTables::LoadChapterSprite(row.PicName)),
      m_BigSprite(row.BigPicName.empty() ? nullptr : ConfigTables::LoadChapterSprite(row.BigPicName)),
      m_HostCompound(row.Type == static_cast<int>(ItemType::Combi)),
      m_SecondaryCompound(row.NeedChildItem),
      m_compoundName(row.CompoundName),
      m_bagItemInfo(&row) {}
