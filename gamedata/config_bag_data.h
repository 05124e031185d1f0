#pragma once
// Bag items ("BagItem"), their descriptions ("Describe"), the unused "ItemData" table, and
// ItemInfo, the run-time form of a bag item.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_registry.h"
#include "foundation/json_util.h"
#include "gamedata/config_table.h"

namespace engine {
class Sprite;
}

enum class ItemType { Normal = 0, BagPop = 1, Tip = 2, Combi = 3, Split = 4, NormalNoClue = 5 };
QUORVAN_ENUM_NAMES(ItemType, {ItemType::Normal, "Normal"}, {ItemType::BagPop, "BagPop"}, {ItemType::Tip, "Tip"},
                   {ItemType::Combi, "Combi"}, {ItemType::Split, "Split"}, {ItemType::NormalNoClue, "NormalNoClue"});

struct Config_BagInfo {
  std::string ID;
  std::string Name;
  int Type = 0;  // an ItemType value
  std::string PicName;
  std::string BigPicName;
  std::string Dis;
  std::vector<std::string> NeedChildItem;
  std::string CompoundName;
  std::vector<std::string> NotDestroy;
};
QUORVAN_JSON_FIELDS(Config_BagInfo, ID, Name, Type, PicName, BigPicName, Dis, NeedChildItem, CompoundName, NotDestroy);

// Table "BagItem", keyed by Name. Rows with an empty Name are left out of the index.
class Config_BagData {
 public:
  static constexpr const char* AssetName = "BagItem";
  std::vector<Config_BagInfo> bagItem;
  TableIndex m_BagItemDic;

  // Loads "BagItem" from "gamedatas". A missing or unreadable asset, or a repeated Name, logs
  // an error and throws ConfigTableError: start-up stops.
  static std::shared_ptr<Config_BagData> Create();
  // The same from a document's text (`source` names it in log lines).
  static std::shared_ptr<Config_BagData> Load(std::string_view json, std::string_view source = AssetName);

  // The row, or null with the warning "没有道具: <name> 的信息" (nothing logged for "").
  Config_BagInfo* GetConfig_BagInfo(std::string_view ItemName);

  // Builds m_BagItemDic from bagItem; throws on a repeated Name.
  void BuildIndex();
};
QUORVAN_JSON_FIELDS(Config_BagData, bagItem);

struct Config_ItemDes {
  std::string ID;
  std::string Ch;
  std::string En;
  std::string Ja;
};
QUORVAN_JSON_FIELDS(Config_ItemDes, ID, Ch, En, Ja);

// Table "Describe", keyed by ID (the item's ID). Empty ids are left out.
class Config_BagDes {
 public:
  static constexpr const char* AssetName = "Describe";
  std::vector<Config_ItemDes> describe;
  TableIndex m_ItemDesDic;

  // Loads "Describe" as "BagItem" loads: start-up stops without it.
  static std::shared_ptr<Config_BagDes> Create();
  static std::shared_ptr<Config_BagDes> Load(std::string_view json, std::string_view source = AssetName);

  // The description in the column of the device's system language (1 Ch, 2 En, 6 Ja; the
  // empty text for any other); the empty text for "" or a missing row.
  std::string GetItemDesByID(std::string_view id);
  // The same with the language index given.
  std::string GetItemDesByID(std::string_view id, int languageIndex);
  const Config_ItemDes* Find(std::string_view id) const;

  void BuildIndex();
};
QUORVAN_JSON_FIELDS(Config_BagDes, describe);

struct ItemDataInfo {
  std::string ID;
  std::string Ch;
  std::string En;
  std::string Ja;
};
QUORVAN_JSON_FIELDS(ItemDataInfo, ID, Ch, En, Ja);

// Table "ItemData" (nothing in the game loads it). A later repeated ID replaces the earlier.
class Config_ItemData {
 public:
  static constexpr const char* AssetName = "ItemData";
  std::vector<ItemDataInfo> itemData;
  TableIndex m_ItemDataDic;

  // Null with the error "初始道具信息失败" when the asset maps to no document.
  static std::shared_ptr<Config_ItemData> Create();
  static std::shared_ptr<Config_ItemData> Load(std::string_view json, std::string_view source = AssetName);
  ItemDataInfo* GetItemData(std::string_view id);
  void BuildIndex();
};
QUORVAN_JSON_FIELDS(Config_ItemData, itemData);

// A bag item as the bag and the scenes use it.
class ItemInfo {
 public:
  std::string m_ItemName;
  ItemType m_ItemType = ItemType::Normal;
  std::shared_ptr<engine::Sprite> m_Sprite;
  std::shared_ptr<engine::Sprite> m_BigSprite;
  bool m_HostCompound = false;
  std::vector<std::string> m_SecondaryCompound;
  std::string m_compoundName;
  const Config_BagInfo* m_bagItemInfo = nullptr;  // the table's row; the table lives for the run

  ItemInfo() = default;
  ItemInfo(std::string name, ItemType type);
  ItemInfo(std::string name, std::shared_ptr<engine::Sprite> sprite, ItemType type,
           std::shared_ptr<engine::Sprite> bigSprite);
  // From a row: pictures from the chapter in play (ConfigTables::LoadChapterSprite), no large
  // picture when BigPicName is empty, host of a compound exactly when Type is Combi.
  explicit ItemInfo(const Config_BagInfo& row);
};
