#pragma once
// The hint catalogue (pages, texts, hints granted together, item hints) and the record of
// every hint page bought, the save file "GameTips"; and the puzzle skip prices.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "foundation/json_util.h"
#include "foundation/singleton.h"
#include "gamedata/config_tip_data.h"

struct AlreadyBuyTip {
  std::string ID;
  bool IsComplete = false;  // true for a hint granted together with a bought one
};
QUORVAN_JSON_FIELDS(AlreadyBuyTip, ID, IsComplete);

class TipManager : public engine::Behaviour {
 public:
  static constexpr const char* NeedSkipTipAssetName = "NeedSkipTip";
  static constexpr const char* ItemTipsAssetName = "Itemtips";

  // Made on its own persistent object on first use; logs " TipManager is NUll" when it
  // cannot be.
  static TipManager* Instance();

  // Loads the tables and reads the record. A record that is not a JSON list is logged, kept
  // aside as "<name>.bad" and replaced by an empty one; the record is read even when
  // "TipConfig" cannot be mapped.
  void Init(const std::string& tipConfigName, const std::string& tipwordName, const std::string& saveName);

  // The "TipConfig" rows of the chapter in table order; nothing when there are none.
  std::optional<std::vector<const TipsInfo*>> GetNowMissionAllTipsInfo(int mission) const;
  // The bought ids of the chapter, in record order, each once.
  std::vector<std::string> GetMissionAreadyBuyTips(int mission) const;
  bool IsUnLock(std::string_view ID) const;
  const AlreadyBuyTip* GetAlreadyBuyTip(std::string_view ID) const;

  static bool AddUnLockTip(const std::string& ID, int nowMission);
  // Buys a hint page: records it, grants the hints its "NeedSkipTip" rows list, writes the
  // record and sorts it (nowMission -1 keeps every chapter). False only for an empty id.
  bool AddUnLock(const std::string& ID, int nowMission);
  // Puts the record in "TipConfig" order, dropping ids with no page, repeats and (for a
  // chapter other than -1) other chapters' entries. Without "TipConfig" it stays as it is.
  void SortGameTips(int nowMission);
  void CheckNeedSkipTip(std::string_view condition);

  const TipsInfo* GetTipInfoByID(std::string_view id) const;
  // Texts in the column of the setting "Language"; empty for other languages or no row.
  std::string GetTipWord(std::string_view id) const;
  std::string GetItemTipWord(std::string_view id) const;
  // 0 when the item has no hint row.
  int GetItemTipGoldNum(std::string_view id) const;

  // Writes the record as plain compact JSON.
  void SaveData();
  void ClearData();
  void Clear();
  // Drops the entries of one chapter (its full number before "_") and writes.
  void ClearDataByMission(int mission);
  // Replaces the record by every page of the current chapter and writes; a chapter without
  // pages leaves the record as it is.
  void UnlockCurrentChapterAll();
  void ReViewResetComplete(int /*mission*/) {}

  const std::vector<AlreadyBuyTip>& GameTips() const { return m_GameTips; }
  const std::optional<TipData>& TipConfig() const { return m_TipData; }

  std::optional<NeedSkipTip> m_NeedSkipTip;

 protected:
  void OnDestroy() override;

 private:
  bool GrantCloseTips(const std::string& closeTips, bool markComplete);

  static inline StaticRef<TipManager> m_Instance;
  std::optional<TipData> m_TipData;
  std::optional<Tipsword> m_Tipsword;
  std::vector<AlreadyBuyTip> m_GameTips;
  std::optional<ItemTips> m_ItemTips;
  std::string m_SaveName;
};

class SkipManager : public engine::Behaviour {
 public:
  static SkipManager* Instance();
  // Loads "SkipGold"; a mapping error logs "跳过配置文件错误!" with the error and leaves no
  // table, as does a missing asset.
  void Init(const std::string& fileName);
  // The price of a puzzle skip; -1 when no price is set (no table or no row).
  int GetSkipGold(std::string_view ID) const;

  const std::optional<SkipConfig>& SkipData() const { return m_SkipData; }

 protected:
  void OnDestroy() override;

 private:
  static inline StaticRef<SkipManager> m_Instance;
  std::optional<SkipConfig> m_SkipData;
};
