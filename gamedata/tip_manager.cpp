/*
 * Keeps the player's record of bought hint pages and looks up hint pages, texts and skip prices in
 * config tables. Init has to come first: it sets the save name, loads the tables and reads the
 * record. A table may be absent, and lookups then give null, nothing, an empty text, 0 or -1.
 * Purchases and conditions change the list in memory, partly through GrantCloseTips, and SaveData
 * then writes it. Sorting and the two plain clears touch memory alone, so the file keeps its
 * content until the next write.
 */
#include "gamedata/tip_manager.h"

#include <algorithm>

#include "foundation/log.h"
#include "foundation/singleton.h"
#include "gamedata/data_mgr.h"
#include "gamedata/file_manager.h"

namespace {
// Maps an optional table: absent stays absent; an error is logged with `errorText` first and
// leaves `table` as it was. False on an error.
template <class Doc>
bool LoadOptional(const std::string& assetName, std::optional<Doc>& table, const char* errorText) {
  auto text = ConfigTables::LoadTableText(assetName);
  if (!text) return true;
  std::string error;
  auto doc = ConfigTables::Load<Doc>(*text, assetName, &error);
  if (!doc) {
    Log::e(std::string(errorText) + error);
    return false;
  }
  table = std::move(*doc);
  return true;
}

// Cuts at each comma and keeps empty parts, which GrantCloseTips skips. For "12,7" the first pass
// takes "12" and sets start to 3; the second finds no comma, takes "7" and sets start to 5, past
// the size of 4, which ends the loop.
std::vector<std::string> SplitIds(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}
}  // namespace

// ---- TipManager -----------------------------------------------------------------------------

TipManager* TipManager::Instance() {
  if (!m_Instance) {
    m_Instance = quorvan::singleton_kit::MakeOnOwnObject<TipManager>("TipManager");
    if (!m_Instance) Log::w(" TipManager is NUll");
  }
  return m_Instance.Get();
}

void TipManager::OnDestroy() {
  // The check on `this` keeps the end of some other TipManager from dropping the shared reference.
  // Once it is dropped, the next Instance() makes a new manager.
  if (m_Instance.Get() == this) m_Instance = nullptr;
}

void TipManager::Init(const std::string& tipConfigName, const std::string& tipwordName, const std::string& saveName) {
  m_SaveName = saveName;
  // A broken page table must not cost the player the record of what was bought.
  LoadOptional(tipConfigName, m_TipData, "提示配置文件错误!");

  // Emptied before the read, so a record that cannot be read does not leave entries of an earlier
  // Init behind.
  m_GameTips.clear();
  // Plain JSON, a list; anything else is kept aside and the record starts empty.
  if (auto list = FileManager::ReadAs<std::vector<AlreadyBuyTip>>(m_SaveName)) m_GameTips = std::move(*list);

  LoadOptional(tipwordName, m_Tipsword, "提示多语言配置文件错误!");
  LoadOptional(NeedSkipTipAssetName, m_NeedSkipTip, "配置文件错误!");
  LoadOptional(ItemTipsAssetName, m_ItemTips, "提示多语言配置文件错误!");
}

// The pointers lead into m_TipData and hold until that table is replaced, which a later Init can
// do.
std::optional<std::vector<const TipsInfo*>> TipManager::GetNowMissionAllTipsInfo(int mission) const {
  if (!m_TipData) return std::nullopt;
  std::vector<const TipsInfo*> rows;
  for (const auto& row : m_TipData->tipConfig)
    if (row.GetMissionId() == mission) rows.push_back(&row);
  if (rows.empty()) return std::nullopt;
  return rows;
}

std::vector<std::string> TipManager::GetMissionAreadyBuyTips(int mission) const {
  std::vector<std::string> ids;
  for (const auto& tip : m_GameTips) {
    if (ConfigTables::ChapterOfId(tip.ID) != mission) continue;
    // A linear search keeps the record order, which a set would lose; the list is short-lived and
    // holds one chapter's ids.
    if (std::find(ids.begin(), ids.end(), tip.ID) == ids.end()) ids.push_back(tip.ID);
  }
  return ids;
}

// The empty id is refused here because GetAlreadyBuyTip would match a record entry whose ID is
// empty.
bool TipManager::IsUnLock(std::string_view ID) const { return !ID.empty() && GetAlreadyBuyTip(ID) != nullptr; }

const AlreadyBuyTip* TipManager::GetAlreadyBuyTip(std::string_view ID) const {
  for (const auto& tip : m_GameTips)
    if (tip.ID == ID) return &tip;
  return nullptr;
}

bool TipManager::AddUnLockTip(const std::string& ID, int nowMission) {
  TipManager* manager = Instance();
  return manager && manager->AddUnLock(ID, nowMission);
}

// Adds the listed ids that are missing as complete entries. An id already on record is touched
// only with `markComplete`: given "a,b" with "a" bought, a purchase adds "b" and leaves "a"
// incomplete, while CheckNeedSkipTip marks "a" complete too. Writing is left to the caller.
bool TipManager::GrantCloseTips(const std::string& closeTips, bool markComplete) {
  bool changed = false;
  for (const auto& part : SplitIds(closeTips)) {
    if (part.empty()) continue;
    auto it = std::find_if(m_GameTips.begin(), m_GameTips.end(), [&](const AlreadyBuyTip& t) { return t.ID == part; });
    if (it == m_GameTips.end()) {
      m_GameTips.push_back({part, true});
      changed = true;
    } else if (markComplete) {
      it->IsComplete = true;
      changed = true;
    }
  }
  return changed;
}

bool TipManager::AddUnLock(const std::string& ID, int nowMission) {
  if (ID.empty()) return false;
  // A repeated purchase counts as success, though it is logged as an error. It sorts the record
  // but neither writes it nor grants linked hints again.
  if (IsUnLock(ID)) {
    Log::e("=====当前提示已经购买过了:" + ID + "======");
    SortGameTips(nowMission);
    return true;
  }
  m_GameTips.push_back({ID, false});
  // Written before the linked hints are looked at, so the purchase itself is handed to the file
  // first and does not depend on the "NeedSkipTip" table.
  SaveData();

  bool metRow = false;
  if (m_NeedSkipTip) {
    for (const auto& row : m_NeedSkipTip->needSkipTip) {
      if (row.ID != ID || row.CloseTips.empty()) continue;
      metRow = true;
      GrantCloseTips(row.CloseTips, false);
    }
  }
  // One write covers the grants of all matching rows. The sort follows the writes, so it shapes
  // the list in memory and not the file just written.
  if (metRow) SaveData();
  SortGameTips(nowMission);
  return true;
}

void TipManager::SortGameTips(int nowMission) {
  if (!m_TipData) return;
  // Built in a separate list because GetAlreadyBuyTip returns pointers into m_GameTips; the
  // entries are copied out before that list is replaced. Walking the table rather than the record
  // is what gives table order and drops ids without a page.
  std::vector<AlreadyBuyTip> sorted;
  for (const auto& row : m_TipData->tipConfig) {
    if (nowMission != -1 && row.GetMissionId() != nowMission) continue;
    if (const AlreadyBuyTip* tip = GetAlreadyBuyTip(row.ID)) sorted.push_back(*tip);
  }
  m_GameTips = std::move(sorted);
}

// Several rows may share a condition, and each one's hints are granted and marked complete,
// including hints the player had bought before. Without a matching row nothing is written.
void TipManager::CheckNeedSkipTip(std::string_view condition) {
  if (!m_NeedSkipTip) return;
  bool metRow = false;
  for (const auto& row : m_NeedSkipTip->needSkipTip) {
    if (row.Condition != condition || row.CloseTips.empty()) continue;
    metRow = true;
    GrantCloseTips(row.CloseTips, true);
  }
  if (metRow) SaveData();
}

const TipsInfo* TipManager::GetTipInfoByID(std::string_view id) const {
  return m_TipData ? m_TipData->GetTipInfoByID(id) : nullptr;
}

// The language is asked for on each call, so a changed setting takes effect without loading the
// table again.
std::string TipManager::GetTipWord(std::string_view id) const {
  return m_Tipsword ? m_Tipsword->GetTipWord(id, DataMgr::Language()) : std::string();
}

std::string TipManager::GetItemTipWord(std::string_view id) const {
  return m_ItemTips ? m_ItemTips->GetTipWord(id, DataMgr::Language()) : std::string();
}

int TipManager::GetItemTipGoldNum(std::string_view id) const { return m_ItemTips ? m_ItemTips->GetGoldNum(id) : 0; }

void TipManager::SaveData() {
  // Plain JSON always; entries a newer version wrote that this one cannot take go back too.
  FileManager::SaveFile(m_SaveName, m_GameTips, false);
}

void TipManager::ClearData() { m_GameTips.clear(); }

void TipManager::Clear() { m_GameTips.clear(); }

void TipManager::ClearDataByMission(int mission) {
  // Runs from the back so that an erase shifts only entries already visited. The test in the loop
  // head decrements after comparing, so index 0 is still handled and an empty record ends at once.
  for (size_t i = m_GameTips.size(); i-- > 0;) {
    const std::string& id = m_GameTips[i].ID;
    const size_t cut = id.find('_');
    // Ids without "_" or starting with it have no chapter number in front and are kept whatever
    // `mission` is.
    if (cut == std::string::npos || cut == 0 || ConfigTables::ChapterOfId(id) != mission) continue;
    m_GameTips.erase(m_GameTips.begin() + static_cast<std::ptrdiff_t>(i));
  }
  SaveData();
}

void TipManager::UnlockCurrentChapterAll() {
  auto pages = GetNowMissionAllTipsInfo(DataMgr::NowChapter());
  if (!pages) return;
  // The whole record goes, other chapters' entries included. The pages point into the table, not
  // into this list, so they outlast the clear.
  m_GameTips.clear();
  for (const TipsInfo* page : *pages) m_GameTips.push_back({page->ID, false});
  SaveData();
}

// ---- SkipManager ----------------------------------------------------------------------------

SkipManager* SkipManager::Instance() {
  if (!m_Instance) {
    m_Instance = quorvan::singleton_kit::MakeOnOwnObject<SkipManager>("SkipManager", false);
    if (!m_Instance) Log::w(" SkipManager is NUll");
  }
  return m_Instance.Get();
}

void SkipManager::OnDestroy() {
  if (m_Instance.Get() == this) m_Instance = nullptr;
}

void SkipManager::Init(const std::string& fileName) {
  // Dropped first because LoadOptional leaves its target alone on a missing or broken asset;
  // without this, prices from an earlier load would stay in use.
  m_SkipData.reset();
  LoadOptional(fileName, m_SkipData, "跳过配置文件错误!");
}

int SkipManager::GetSkipGold(std::string_view ID) const {
  if (!m_SkipData) {
    Log::i("外面");
    return -1;
  }
  Log::i("里面");
  return m_SkipData->GetGold(ID);
}

QUORVAN_COMPONENT(TipManager, engine::Behaviour);
QUORVAN_COMPONENT(SkipManager, engine::Behaviour);
