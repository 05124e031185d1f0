#pragma once
// Hint pages ("TipConfig"), hint texts ("Tipsword"), hints granted together ("NeedSkipTip"),
// item hints ("Itemtips") and puzzle skip prices ("SkipGold"). These tables have no index:
// every search takes the first row with the id, in table order.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_util.h"
#include "gamedata/config_table.h"

struct TipsInfo {
  std::string ID;  // chapter number, "_", page
  std::string PicName;
  int UseGold = 0;
  int UseGold_Free = 0;
  std::string Condition;  // comma-separated chapter done flags
  std::string InScene;
  std::string Des;

  int Gold() const { return UseGold; }
  // The chapter of the id (ConfigTables::ChapterOfId).
  int GetMissionId() const;
};
QUORVAN_JSON_FIELDS(TipsInfo, ID, PicName, UseGold, UseGold_Free, Condition, InScene, Des);

struct TipData {
  static constexpr const char* AssetName = "TipConfig";
  std::vector<TipsInfo> tipConfig;
  const TipsInfo* GetTipInfoByID(std::string_view id) const;
  // Removes the first row with that id; false when there is none.
  bool RemoveTipInfoByID(std::string_view id);
};
QUORVAN_JSON_FIELDS(TipData, tipConfig);

struct Tipword {
  std::string ID;
  std::string TextCN;
  std::string TextEN;
  std::string TextCNT;
  std::string TextJP;
};
QUORVAN_JSON_FIELDS(Tipword, ID, TextCN, TextEN, TextCNT, TextJP);

struct Tipsword {
  static constexpr const char* AssetName = "Tipsword";
  std::vector<Tipword> tipsword;
  // The text of the first row with the id in the column of `languageIndex` (1 TextCN,
  // 2 TextEN, 6 TextJP, 8 TextCNT); the empty text for other languages or no row.
  std::string GetTipWord(std::string_view ID, int languageIndex) const;
};
QUORVAN_JSON_FIELDS(Tipsword, tipsword);

struct SkipTip {
  std::string ID;
  std::string Condition;
  std::string CloseTips;  // comma-separated hint ids
};
QUORVAN_JSON_FIELDS(SkipTip, ID, Condition, CloseTips);

struct NeedSkipTip {
  static constexpr const char* AssetName = "NeedSkipTip";
  std::vector<SkipTip> needSkipTip;
};
QUORVAN_JSON_FIELDS(NeedSkipTip, needSkipTip);

struct ItemTipInfo {
  std::string ID;  // the item's ID
  int UseGold = 0;
  std::string Ch;
  std::string En;
  std::string Ja;
  std::string Cht;
};
QUORVAN_JSON_FIELDS(ItemTipInfo, ID, UseGold, Ch, En, Ja, Cht);

struct ItemTips {
  static constexpr const char* AssetName = "Itemtips";
  std::vector<ItemTipInfo> itemtips;
  // 1 Ch, 2 En, 6 Ja, 8 Cht; the empty text otherwise.
  std::string GetTipWord(std::string_view ID, int languageIndex) const;
  // UseGold of the first row; 0 when there is none.
  int GetGoldNum(std::string_view ID) const;
};
QUORVAN_JSON_FIELDS(ItemTips, itemtips);

struct SkipInfo {
  std::string SkipID;
  int Gold = 0;
  int UseGold = 0;
  int UseGold_Free = 0;
  std::string Des;
};
QUORVAN_JSON_FIELDS(SkipInfo, SkipID, Gold, UseGold, UseGold_Free, Des);

struct SkipConfig {
  static constexpr const char* AssetName = "SkipGold";
  std::vector<SkipInfo> skipGold;
  // Gold of the first row with that SkipID; -1 when there is none.
  int GetGold(std::string_view ID) const;
};
QUORVAN_JSON_FIELDS(SkipConfig, skipGold);
