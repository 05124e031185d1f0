/*
 * Answers id lookups over the loaded hint and price tables by scanning rows from the front, so a
 * repeated id is answered by its first row. Texts are returned as copies, while a found hint page
 * is handed out as a pointer into its table.
 */
#include "gamedata/config_tip_data.h"

int TipsInfo::GetMissionId() const { return ConfigTables::ChapterOfId(ID); }

// The pointer aims into tipConfig, so it must not be kept across RemoveTipInfoByID or a change to
// the vector.
const TipsInfo* TipData::GetTipInfoByID(std::string_view id) const {
  for (const auto& row : tipConfig)
    if (row.ID == id) return &row;
  return nullptr;
}

bool TipData::RemoveTipInfoByID(std::string_view id) {
  for (auto it = tipConfig.begin(); it != tipConfig.end(); ++it) {
    if (it->ID != id) continue;
    tipConfig.erase(it);
    // Leaving at once matters because erase has invalidated the iterator.
    return true;
  }
  return false;
}

std::string Tipsword::GetTipWord(std::string_view ID, int languageIndex) const {
  for (const auto& row : tipsword) {
    if (row.ID != ID) continue;
    switch (languageIndex) {
      case 1: return row.TextCN;
      case 2: return row.TextEN;
      case 6: return row.TextJP;
      case 8: return row.TextCNT;
      default: return {};
    }
  }
  return {};
}

std::string ItemTips::GetTipWord(std::string_view ID, int languageIndex) const {
  for (const auto& row : itemtips) {
    if (row.ID != ID) continue;
    switch (languageIndex) {
      case 1: return row.Ch;
      case 2: return row.En;
      case 6: return row.Ja;
      case 8: return row.Cht;
      default: return {};
    }
  }
  return {};
}

int ItemTips::GetGoldNum(std::string_view ID) const {
  for (const auto& row : itemtips)
    if (row.ID == ID) return row.UseGold;
  return 0;
}

int SkipConfig::GetGold(std::string_view ID) const {
  for (const auto& row : skipGold)
    if (row.SkipID == ID) return row.Gold;
  // -1 keeps a missing row apart from a price of 0.
  return -1;
}
