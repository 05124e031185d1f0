/*
 * Gives the rest of the game one static front to the configuration tables, the settings and
 * analysis archives, and the archives of the one open chapter. Init loads the tables and the two
 * general archives; GetMissionDatas then opens a chapter by replacing five archive pointers, and
 * the later functions forward to whichever object is set. Until those steps have run, and again
 * after Clear, calls fall back to defaults, null or no action, some of them with a log line.
 * m_MissionFileName records which chapter is open, which ClearMissionDatas needs to know. Pointers
 * handed out belong to the tables and archives, so they must not be used after these are replaced
 * or cleared.
 */
#include "gamedata/game_data_manager.h"

#include <algorithm>

#include "foundation/number_text.h"
#include "foundation/log.h"
#include "gamedata/config_table.h"
#include "gamedata/data_mgr.h"
#include "gamedata/mission_name.h"
#include "gamedata/tip_manager.h"

namespace {
// Text that Read gives no value for becomes defaultValue, so callers need no error path for a
// malformed setting.
int LenientInt(const std::string& text, int defaultValue) {
  using Quorvan::Core::NumberRule;
  return Quorvan::Core::NumberText::Read<int32_t>(text,
                                                  NumberRule::Spaces | NumberRule::PlusSign | NumberRule::WholePart)
      .value_or(defaultValue);
}
}  // namespace

// ---- start-up, chapters, reset ------------------------------------------------------------
void GameDataManager::Init() {
  // Settings are opened here and not with a chapter, because chapter completion is stored in them
  // and must be readable with no chapter open.
  m_ArcSettingData = TemplateData::Create<Archive_SettingData>(m_SettingName);
  // A repeated key in a table raises here and stops start-up.
  m_ConfigBagData = Config_BagData::Create();
  m_ConfigChatData = Config_ChatData::Create();
  m_ConfigRoleData = Config_RoleData::Create();
  m_ConfigInferenceData = Config_InferenceData::Create();
  m_ConfigBagDes = Config_BagDes::Create();
  // Clear() leaves this archive open; only ResetStatics drops it.
  s_AnalysisData = TemplateData::Create<Save_AnalysisData>("TQ_Analysis");
  // The tip and skip managers are optional: without an instance their tables are not loaded and
  // start-up goes on.
  if (TipManager* tips = TipManager::Instance()) tips->Init("TipConfig", "Tipsword", "GameTips");
  if (SkipManager* skips = SkipManager::Instance()) skips->Init("SkipGold");
  // Set after all the loads, so one that raises leaves the flag as it was.
  IsInit = true;
}

// One chapter name gives five files: the bare name for the mission, and the name plus "Bag",
// "PhoneChats", "Mail" and "Clues". ClearMissionDatas spells out the same suffixes, so a change
// here must be made there too. Any pointer or reference taken earlier from the archive getters
// must be fetched again after this call.
void GameDataManager::GetMissionDatas(int MissionIndex) {
  const std::string n = MissionNameText(MissionIndex);
  m_MissionFileName = n;
  m_BagFileName = n + "Bag";
  m_PhoneChatsName = n + "PhoneChats";
  m_MailName = n + "Mail";
  m_ClueFileName = n + "Clues";
  m_ArcMissionData = TemplateData::Create<Archive_MissionData>(m_MissionFileName);
  m_ArcBagData = Archive_BagData::Create(m_BagFileName);
  m_ArcPhoneChatData = Archive_PhoneChatData::Create(m_PhoneChatsName);
  m_ArchiveMailData = Archive_MailData::Create(m_MailName);
  m_ArchiveClueData = Archive_ClueData::Create(m_ClueFileName);
}

// Collects names from all rows of the bag, clue and inference tables, without filtering by chapter
// or removing repeats. It needs Init first: a table that is not loaded is skipped, and with
// neither loaded an empty list is passed on.
void GameDataManager::PreloadChapterPictures() {
  std::vector<std::string> names;
  // Rows may leave a picture out, and an empty name would ask for a sprite that does not exist.
  auto add = [&](const std::string& name) {
    if (!name.empty()) names.push_back(name);
  };
  if (m_ConfigBagData)
    for (const auto& row : m_ConfigBagData->bagItem) {
      add(row.PicName);
      add(row.BigPicName);
    }
  if (m_ConfigInferenceData) {
    for (const auto& row : m_ConfigInferenceData->m_Clues) add(row.PicName);
    for (const auto& row : m_ConfigInferenceData->inferenceData) add(row.PicName);
  }
  ConfigTables::PreloadChapterSprites(std::move(names));
}

// Works on any chapter, open or not, by opening the archives by name and leaving the members
// alone. Mission and clue data are emptied through their archives, while the bag, phone and mail
// files are deleted outright. Reopening comes last so that it loads the state after the reset.
void GameDataManager::ClearMissionDatas(int MissionIndex) {
  const std::string n = MissionNameText(MissionIndex);
  auto mission = TemplateData::Create<Archive_MissionData>(n);
  mission->Clear(true);
  mission->SaveData();
  FileManager::DeleteFile(n + "Bag");
  FileManager::DeleteFile(n + "PhoneChats");
  FileManager::DeleteFile(n + "Mail");
  Archive_ClueData::Create(n + "Clues")->ClearData();
  // HasComplete tests for a number above 0, so "0" marks the chapter as not completed. For chapter
  // 2 the key is "CompletedChapter2".
  SaveSetting("CompletedChapter" + std::to_string(MissionIndex), "0");
  // The archives of the reset chapter still open in memory would write the deleted keys
  // back with their next change; another chapter's open archives are not touched.
  if (!m_MissionFileName.empty() && m_MissionFileName == n) GetMissionDatas(MissionIndex);
}

// Drops the tables, the settings and the open chapter, after which the getters give their
// fallbacks until Init and GetMissionDatas run again. The analysis archive is left in place, so
// statistics can still be saved.
void GameDataManager::Clear() {
  m_ConfigBagData.reset();
  m_ConfigChatData.reset();
  m_ConfigRoleData.reset();
  m_ConfigInferenceData.reset();
  m_ConfigBagDes.reset();
  m_ArcMissionData.reset();
  m_ArcBagData.reset();
  m_ArcSettingData.reset();
  m_ArcPhoneChatData.reset();
  m_ArchiveMailData.reset();
  m_ArchiveClueData.reset();
  ServerTime = -1;
  // With no name recorded, ClearMissionDatas does not take any chapter for the open one and reopen
  // it.
  m_MissionFileName.clear();
  m_BagFileName.clear();
  IsInit = false;
}

void GameDataManager::ResetStatics() {
  Clear();
  s_AnalysisData.reset();
  // Must follow Clear(), which sets the value to -1; a full reset ends at 0.
  ServerTime = 0;
  m_PhoneChatsName.clear();
  m_MailName.clear();
  m_ClueFileName.clear();
}

// A chapter without a stored mark reads as "0" and so as not completed; "1" gives 1 > 0, which is
// true. Unreadable text falls back to 0 and gives false as well.
bool GameDataManager::HasComplete(int MissionIndex) {
  return LenientInt(GetSetttingData("CompletedChapter" + std::to_string(MissionIndex), "0"), 0) > 0;
}

// ---- settings, analysis, chapter keys -----------------------------------------------------
std::string GameDataManager::GetSetttingData(const std::string& Key, const std::string& defaultValue) {
  if (!m_ArcSettingData) return defaultValue;
  // The archive may answer with no value even though it was given a default; value_or covers that
  // case.
  return m_ArcSettingData->GetData(Key, defaultValue).value_or(defaultValue);
}

// Treats the setting as a mark: any stored text that is not empty gives true, "0" included. A
// missing key gives false, and defaultValue counts only while no settings archive is loaded.
bool GameDataManager::GetSetttingData(const std::string& Key, bool defaultValue) {
  if (!m_ArcSettingData) return defaultValue;
  auto v = m_ArcSettingData->GetData(Key, std::nullopt);
  return v && !v->empty();
}

// Without a settings archive the value is dropped silently.
void GameDataManager::SaveSetting(const std::string& Key, const std::string& Value) {
  if (m_ArcSettingData) m_ArcSettingData->SaveData(Key, Value);
}

// The callback runs after the archive has the value, so a listener that calls GetData sees the new
// one. It also runs when no chapter is open and nothing was stored.
void GameDataManager::SaveData(const std::string& Key, const std::string& Value) {
  if (m_ArcMissionData) m_ArcMissionData->SaveData(Key, Value);
  if (OnSaveData) OnSaveData(Key);
}

std::string GameDataManager::GetData(const std::string& Key, const std::string& DefaultValue) {
  if (!m_ArcMissionData) return DefaultValue;
  return m_ArcMissionData->GetData(Key, DefaultValue).value_or(DefaultValue);
}

// Unlike SaveSetting, a lost value is reported here with its key and text. The archive is checked
// before the key, so an empty key is warned about only when there is somewhere to save.
void GameDataManager::SaveAnalysisData(const std::string& Key, const std::string& Value) {
  if (!s_AnalysisData) {
    Log::report("-----SaveAnalysisData is NULL---Key:" + Key + ",Value:" + Value);
    return;
  }
  if (Key.empty()) {
    Log::w("---保存统计等级任务数据 key 不能为空----");
    return;
  }
  s_AnalysisData->SaveData(Key, Value);
}

std::string GameDataManager::GetAnalysisData(const std::string& Key, const std::string& defaultValue) {
  if (!s_AnalysisData) return defaultValue;
  return s_AnalysisData->GetData(Key, defaultValue).value_or(defaultValue);
}

void GameDataManager::DeleteLast() {
  if (m_ArcMissionData) m_ArcMissionData->DeleteLastData();
}

void GameDataManager::DeleteMissionData(const std::string& Name) {
  if (m_ArcMissionData) m_ArcMissionData->DelateData(Name);
}

// This and the functions down to SaveOperationData go through DataMgr, not straight to
// m_ArcMissionData as GetData and SaveData do. The type of the default picks the int or the float
// reading.
int GameDataManager::GetMissionData(const std::string& Key, int defaultValue) {
  return DataMgr::GetInt(Key, defaultValue);
}
float GameDataManager::GetMissionData(const std::string& Key, float defaultValue) {
  return DataMgr::GetFloat(Key, defaultValue);
}
void GameDataManager::SaveMissionData(const std::string& Key, const std::string& value) {
  DataMgr::SaveString(Key, value);
}
bool GameDataManager::GetOpreationData(const std::string& Key) { return DataMgr::IsDo(Key); }
void GameDataManager::SaveOperationData(const std::string& Key) { DataMgr::SaveDo(Key); }

// ---- tables -------------------------------------------------------------------------------
std::shared_ptr<ItemInfo> GameDataManager::GetItemInfo(const std::string& ItemName) {
  if (!m_ConfigBagData) {
    Log::e("----------Config_BagData 配置表未初始化!");
    return nullptr;
  }
  const Config_BagInfo* row = m_ConfigBagData->GetConfig_BagInfo(ItemName);
  // Each call makes a new object from the row, owned by the caller, so it can outlive the table.
  // GetBagItemInfo hands on the table's pointer instead.
  return row ? std::make_shared<ItemInfo>(*row) : nullptr;
}

// Null means either an unknown name or a table that is not loaded; only the second is logged here.
// The pointer is not owned by the caller and must not be kept past Clear(), which also holds for
// the chat, role, clue, inference and result lookups below.
Config_BagInfo* GameDataManager::GetBagItemInfo(const std::string& bagName) {
  if (!m_ConfigBagData) {
    Log::e("----------Config_BagData 配置表未初始化!");
    return nullptr;
  }
  return m_ConfigBagData->GetConfig_BagInfo(bagName);
}

Config_ChatDataInfo* GameDataManager::GetChatData(const std::string& ID) {
  if (!m_ConfigChatData) {
    Log::e("----------Config_ChatData 配置表未初始化!");
    return nullptr;
  }
  return m_ConfigChatData->GetChatDataInfo(ID);
}

RoleInfo* GameDataManager::GetRoleInfo(const std::string& ID) {
  if (!m_ConfigRoleData) {
    Log::e("----------Config_RoleData 配置表未初始化!");
    return nullptr;
  }
  return m_ConfigRoleData->GetRoleById(ID);
}

// The tables below are loaded with the others; without them these give nothing.
std::string GameDataManager::GetItemDes(const std::string& Name) {
  return m_ConfigBagDes ? m_ConfigBagDes->GetItemDesByID(Name) : std::string();
}
ClueInfo* GameDataManager::GetClueInfo(const std::string& ID) {
  return m_ConfigInferenceData ? m_ConfigInferenceData->GetClueInfo(ID) : nullptr;
}
InferenceInfo* GameDataManager::GetInferenceInfo(const std::string& ID) {
  return m_ConfigInferenceData ? m_ConfigInferenceData->GetInferenceInfo(ID) : nullptr;
}
ResultInfo* GameDataManager::GetResultInfo(const std::string& ID) {
  return m_ConfigInferenceData ? m_ConfigInferenceData->GetResultInfo(ID) : nullptr;
}
int GameDataManager::GetCurrentMaxClues(int index) {
  return m_ConfigInferenceData ? m_ConfigInferenceData->GetCurrentMaxClues(index) : 0;
}
int GameDataManager::GetCurrentMaxInferences(int index) {
  return m_ConfigInferenceData ? m_ConfigInferenceData->GetCurrentMaxInferences(index) : 0;
}
std::optional<std::vector<ClueInfo*>> GameDataManager::GetCurrentAllClue() {
  // nullopt says the table is not loaded, which callers can tell apart from an empty list.
  if (!m_ConfigInferenceData) return std::nullopt;
  // A negative chapter number is raised to 0 before the lookup: -1 asks for chapter 0, 3 stays 3.
  return m_ConfigInferenceData->GetCurrentAllClues(std::max(DataMgr::NowChapter(), 0));
}
std::optional<std::vector<InferenceInfo*>> GameDataManager::GetCurrentAllInference() {
  if (!m_ConfigInferenceData) return std::nullopt;
  return m_ConfigInferenceData->GetCurrentAllInferences(std::max(DataMgr::NowChapter(), 0));
}
ResultInfo* GameDataManager::GetResultByChapter(int chapterid) {
  return m_ConfigInferenceData ? m_ConfigInferenceData->GetResultByChapter(chapterid) : nullptr;
}
std::optional<std::vector<ResultInfo*>> GameDataManager::GetAllResult() {
  if (!m_ConfigInferenceData) return std::nullopt;
  return m_ConfigInferenceData->GetAllResult();
}

// ---- open chapter's archives --------------------------------------------------------------
// Unguarded forwards are called only while a chapter is open; without one they log and do
// nothing rather than touch a missing archive.
namespace {
// Gives the raw pointer behind an archive, or null after logging `operation`, so callers can test
// and use it in one step. The pointer owns nothing and is meant for the current call only, since
// opening another chapter replaces the archive.
template <class A>
A* Open(const std::shared_ptr<A>& archive, const char* operation) {
  if (!archive)
    Log::Fault(FaultKind::Program, "GameDataManager", std::string(operation) + ": no chapter archive is open");
  return archive.get();
}
}  // namespace

// The bag functions skip Open and so stay silent with no chapter: saving does nothing, and the
// queries answer false or an empty list.
void GameDataManager::SaveGetBagData(const std::string& Key) {
  if (m_ArcBagData) m_ArcBagData->AddBagData(Key);
}
bool GameDataManager::SaveDeleteBagData(const std::string& Key) {
  return m_ArcBagData ? m_ArcBagData->RemoveBagData(Key) : false;
}
// Returned by value, so a caller can walk the list while it adds or removes bag items.
std::vector<std::string> GameDataManager::GetArcBagItems() {
  return m_ArcBagData ? m_ArcBagData->GetBagItems() : std::vector<std::string>{};
}
bool GameDataManager::HaveBagItem(const std::string& Key) { return m_ArcBagData && m_ArcBagData->HaveBagData(Key); }

const std::vector<std::string>& GameDataManager::GetAllAlredyBuyItemTips() {
  // The function returns a reference, so the fallback must outlive the call; a local or temporary
  // list would dangle.
  static const std::vector<std::string> none;
  auto* a = Open(m_ArchiveClueData, "GetAllAlredyBuyItemTips");
  return a ? a->GetAllItemTipsData() : none;
}
// Item tips are stored in the clue archive, not with the bag.
void GameDataManager::SaveItemTipById(const std::string& Id) {
  if (auto* a = Open(m_ArchiveClueData, "SaveItemTipById")) a->AddItemTip(Id);
}
bool GameDataManager::HasItemTip(const std::string& Id) {
  auto* a = Open(m_ArchiveClueData, "HasItemTip");
  return a && a->HasItemTip(Id);
}

void GameDataManager::SavePhoneChatData(const std::string& AttenName, const std::string& ChatsName) {
  if (m_ArcPhoneChatData) m_ArcPhoneChatData->AddPhoneChatData(AttenName, ChatsName);
}
void GameDataManager::SavePhoneParagraphData(const std::string& Key, int DefaultValue, bool isSave) {
  if (m_ArcPhoneChatData) m_ArcPhoneChatData->AddParagraphData(Key, DefaultValue, isSave);
}
// Null when no chapter is open, without a log line. Otherwise the pointer leads into the live
// archive: it shows later changes and is valid only while that archive is.
const OrderedDict<std::vector<std::string>>* GameDataManager::GetArcPhoneChatsData() {
  return m_ArcPhoneChatData ? &m_ArcPhoneChatData->GetPhoneChatsItems() : nullptr;
}
int GameDataManager::GetArcPhoneChatsLastData(const std::string& name) {
  return m_ArcPhoneChatData ? m_ArcPhoneChatData->GetChatLastIndexByName(name) : 0;
}
// Both scores, sensibility and sense, are stored per name in the phone chat archive, so
// ClearAllPhone reaches the archive that holds them.
void GameDataManager::SaveSensibility(const std::string& name, int value) {
  if (auto* a = Open(m_ArcPhoneChatData, "SaveSensibility")) a->SaveSensibility(name, value);
}
void GameDataManager::SaveSense(const std::string& name, int value) {
  if (auto* a = Open(m_ArcPhoneChatData, "SaveSense")) a->SaveSense(name, value);
}
int GameDataManager::GetSensibilityValue(const std::string& name) {
  auto* a = Open(m_ArcPhoneChatData, "GetSensibilityValue");
  return a ? a->GetSensibilityValue(name) : 0;
}
int GameDataManager::GetSenseValue(const std::string& name) {
  auto* a = Open(m_ArcPhoneChatData, "GetSenseValue");
  return a ? a->GetSenseValue(name) : 0;
}
int GameDataManager::GetSumSensibility() {
  auto* a = Open(m_ArcPhoneChatData, "GetSumSensibility");
  return a ? a->GetSumSensibility() : 0;
}
int GameDataManager::GetSumSense() {
  auto* a = Open(m_ArcPhoneChatData, "GetSumSense");
  return a ? a->GetSumSense() : 0;
}
// The comparison is strict, so a tie goes to the other ending: 6 against 5 is true, 5 against 5 is
// false. With no chapter open both sums are 0, which gives false and logs each of the two calls.
bool GameDataManager::SenseEndingChosen() { return GetSumSense() > GetSumSensibility(); }

void GameDataManager::SaveMailData(const std::string& name, int Value) {
  if (m_ArchiveMailData) m_ArchiveMailData->AddMailData(name, Value);
}
const OrderedDict<int>* GameDataManager::GetArcMailData() {
  auto* a = Open(m_ArchiveMailData, "GetArcMailData");
  return a ? &a->GetAllMailData() : nullptr;
}
// 0 is also the answer when no chapter is open, so it does not prove that the mail exists;
// HasMailByName asks that directly.
int GameDataManager::GetMailInfo(const std::string& name) {
  auto* a = Open(m_ArchiveMailData, "GetMailInfo");
  return a ? a->GetMailInfoByName(name) : 0;
}
bool GameDataManager::HasMailByName(const std::string& Name) {
  auto* a = Open(m_ArchiveMailData, "HasMailByName");
  return a && a->HasMailByName(Name);
}

void GameDataManager::SaveClue(const std::string& name, int value) {
  if (auto* a = Open(m_ArchiveClueData, "SaveClue")) a->AddClueData(name, value);
}
void GameDataManager::SaveInference(const std::string& name, int value) {
  if (auto* a = Open(m_ArchiveClueData, "SaveInference")) a->AddInferenceData(name, value);
}
void GameDataManager::SaveResult(const std::string& name, int value) {
  if (auto* a = Open(m_ArchiveClueData, "SaveResult")) a->AddResultData(name, value);
}
int GameDataManager::GetArcCluesCount() {
  auto* a = Open(m_ArchiveClueData, "GetArcCluesCount");
  return a ? a->GetClueCount() : 0;
}
// Points into the open archive like GetArcPhoneChatsData, but a missing archive is logged. Check
// for null before iterating.
const OrderedDict<int>* GameDataManager::GetArcClues() {
  auto* a = Open(m_ArchiveClueData, "GetArcClues");
  return a ? &a->GetClueItems() : nullptr;
}
const OrderedDict<int>* GameDataManager::GetArcInference() {
  auto* a = Open(m_ArchiveClueData, "GetArcInference");
  return a ? &a->GetInferenceItems() : nullptr;
}
bool GameDataManager::HaveClue(const std::string& ID) {
  auto* a = Open(m_ArchiveClueData, "HaveClue");
  return a && a->HaveClueData(ID);
}
bool GameDataManager::HaveInference(const std::string& ID) {
  auto* a = Open(m_ArchiveClueData, "HaveInference");
  return a && a->HaveInferenceData(ID);
}
bool GameDataManager::HaveResult(const std::string& ID) {
  auto* a = Open(m_ArchiveClueData, "HaveResult");
  return a && a->HaveResultData(ID);
}
bool GameDataManager::ClueIsDO(const std::string& id) {
  auto* a = Open(m_ArchiveClueData, "ClueIsDO");
  return a && a->ClueISDo(id);
}
bool GameDataManager::InferenceIsDO(const std::string& id) {
  auto* a = Open(m_ArchiveClueData, "InferenceIsDO");
  return a && a->InferenceISDo(id);
}
bool GameDataManager::ResultIsDo(const std::string& id) {
  auto* a = Open(m_ArchiveClueData, "ResultIsDo");
  return a && a->ResultIsDo(id);
}
// Empties clues and inferences only; results are not cleared by this call.
void GameDataManager::ClearAllClue() {
  if (auto* a = Open(m_ArchiveClueData, "ClearAllClue")) {
    a->ClearClueData();
    a->ClearInferenceData();
  }
}
// The two archives are checked separately, so one that is missing does not keep the other from
// being cleared. Both use the same label, so with no chapter open the log shows it twice.
void GameDataManager::ClearAllPhone() {
  if (auto* a = Open(m_ArcPhoneChatData, "ClearAllPhone")) a->ClearAll();
  if (auto* a = Open(m_ArchiveMailData, "ClearAllPhone")) a->ClearAll();
}
