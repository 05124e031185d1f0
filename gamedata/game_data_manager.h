#pragma once
// The hub of the loaded configuration tables and the open save archives: the settings and
// analysis archives for the run, and the five archives of the chapter in play.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/static_state.h"
#include "gamedata/chapter_archives.h"
#include "gamedata/config_bag_data.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/ordered_dict.h"
#include "gamedata/template_data.h"

class GameDataManager {
 public:
  static inline bool IsInit = false;
  static inline std::shared_ptr<Config_BagData> m_ConfigBagData;
  static inline std::shared_ptr<Config_ChatData> m_ConfigChatData;
  static inline std::shared_ptr<Config_RoleData> m_ConfigRoleData;
  static inline std::shared_ptr<Config_InferenceData> m_ConfigInferenceData;
  static inline std::shared_ptr<Config_BagDes> m_ConfigBagDes;

  static inline std::shared_ptr<Archive_MissionData> m_ArcMissionData;
  static inline std::shared_ptr<Archive_BagData> m_ArcBagData;
  static inline std::shared_ptr<Archive_SettingData> m_ArcSettingData;
  static inline std::shared_ptr<Archive_PhoneChatData> m_ArcPhoneChatData;
  static inline std::shared_ptr<Archive_MailData> m_ArchiveMailData;
  static inline std::shared_ptr<Archive_ClueData> m_ArchiveClueData;
  static const std::shared_ptr<Save_AnalysisData>& AnalysisData() { return s_AnalysisData; }
  static inline int64_t ServerTime = 0;

  // ---- start-up, chapters, reset ----
  // Settings archive, tables, analysis archive, hint and skip catalogues; writes no file.
  static void Init();
  // Opens the chapter's five archives (each from its file, or empty).
  static void GetMissionDatas(int MissionIndex);
  // Starts decoding the pictures the tables show in the chapter in play (items, clues,
  // inferences), so that the bag and the clue board find them ready.
  static void PreloadChapterPictures();
  // Resets the chapter on disk; an open archive of that chapter is reopened afterwards.
  static void ClearMissionDatas(int MissionIndex);
  static void Clear();
  // Forgets everything, the analysis archive and the chapter file names included.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(GameDataManager, ResetStatics);
  static bool HasComplete(int MissionIndex);

  // ---- settings, analysis, chapter keys ----
  static std::string GetSetttingData(const std::string& Key, const std::string& defaultValue);
  static std::string GetSetttingData(const std::string& Key, const char* defaultValue) {
    return GetSetttingData(Key, std::string(defaultValue));
  }
  // With the settings loaded: whether a non-empty text is stored (the default is not used).
  static bool GetSetttingData(const std::string& Key, bool defaultValue);
  static void SaveSetting(const std::string& Key, const std::string& Value);
  // The chapter write path: the open chapter archive (when there is one), then always the
  // analytics hook.
  static void SaveData(const std::string& Key, const std::string& Value);
  // Each key SaveData writes passes through the analytics, which set this hook. Unset: nothing.
  static inline void (*OnSaveData)(const std::string& Key) = nullptr;
  static std::string GetData(const std::string& Key, const std::string& DefaultValue);
  static void SaveAnalysisData(const std::string& Key, const std::string& Value);
  static std::string GetAnalysisData(const std::string& Key, const std::string& defaultValue);
  static void DeleteLast();
  static void DeleteMissionData(const std::string& Name);
  static int GetMissionData(const std::string& Key, int defaultValue);
  static float GetMissionData(const std::string& Key, float defaultValue);
  static void SaveMissionData(const std::string& Key, const std::string& value);
  static bool GetOpreationData(const std::string& Key);
  static void SaveOperationData(const std::string& Key);

  // ---- tables ----
  // A new item from its "BagItem" row; null when the name has no row or the table is not loaded.
  static std::shared_ptr<ItemInfo> GetItemInfo(const std::string& ItemName);
  static Config_BagInfo* GetBagItemInfo(const std::string& bagName);
  static Config_ChatDataInfo* GetChatData(const std::string& ID);
  static RoleInfo* GetRoleInfo(const std::string& ID);
  static std::string GetItemDes(const std::string& Name);
  static ClueInfo* GetClueInfo(const std::string& ID);
  static InferenceInfo* GetInferenceInfo(const std::string& ID);
  static ResultInfo* GetResultInfo(const std::string& ID);
  static int GetCurrentMaxClues(int index);
  static int GetCurrentMaxInferences(int index);
  // The rows of the chapter in play with their pictures; nothing when the table is not loaded.
  static std::optional<std::vector<ClueInfo*>> GetCurrentAllClue();
  static std::optional<std::vector<InferenceInfo*>> GetCurrentAllInference();
  static ResultInfo* GetResultByChapter(int chapterid);
  static std::optional<std::vector<ResultInfo*>> GetAllResult();

  // ---- open chapter's archives ----
  static void SaveGetBagData(const std::string& Key);
  static bool SaveDeleteBagData(const std::string& Key);
  static std::vector<std::string> GetArcBagItems();
  static bool HaveBagItem(const std::string& Key);
  static const std::vector<std::string>& GetAllAlredyBuyItemTips();
  static void SaveItemTipById(const std::string& Id);
  static bool HasItemTip(const std::string& Id);
  static void SavePhoneChatData(const std::string& AttenName, const std::string& ChatsName);
  static void SavePhoneParagraphData(const std::string& Key, int DefaultValue, bool isSave);
  static const OrderedDict<std::vector<std::string>>* GetArcPhoneChatsData();
  static int GetArcPhoneChatsLastData(const std::string& name);
  static void SaveSensibility(const std::string& name, int value);
  static void SaveSense(const std::string& name, int value);
  static int GetSensibilityValue(const std::string& name);
  static int GetSenseValue(const std::string& name);
  static int GetSumSensibility();
  static int GetSumSense();
  // The ending the meters choose: Sense when its sum is above Sensibility's, Sensibility
  // otherwise (equal sums included), as both chapters' end operations play it.
  static bool SenseEndingChosen();
  static void SaveMailData(const std::string& name, int Value);
  static const OrderedDict<int>* GetArcMailData();
  static int GetMailInfo(const std::string& name);
  static bool HasMailByName(const std::string& Name);
  static void SaveClue(const std::string& name, int value);
  static void SaveInference(const std::string& name, int value);
  static void SaveResult(const std::string& name, int value);
  static int GetArcCluesCount();
  static const OrderedDict<int>* GetArcClues();
  static const OrderedDict<int>* GetArcInference();
  static bool HaveClue(const std::string& ID);
  static bool HaveInference(const std::string& ID);
  static bool HaveResult(const std::string& ID);
  static bool ClueIsDO(const std::string& id);
  static bool InferenceIsDO(const std::string& id);
  static bool ResultIsDo(const std::string& id);
  static void ClearAllClue();
  static void ClearAllPhone();

  // File names of the open chapter's archives ("" before the first chapter is opened).
  static const std::string& MissionFileName() { return m_MissionFileName; }

 private:
  static inline std::shared_ptr<Save_AnalysisData> s_AnalysisData;
  static inline std::string m_MissionFileName;
  static inline std::string m_BagFileName;
  static inline std::string m_PhoneChatsName;
  static inline std::string m_MailName;
  static inline std::string m_ClueFileName;
  static inline std::string m_SettingName = "TQ_Setting";
};
