#pragma once
// Text lookup by id in the language the player chose, and the speakers of chat texts.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/type_registry.h"
#include "foundation/static_state.h"
#include "gamedata/config_language_data.h"

// The fixed dialog texts; a value's number in decimal is its id in "LanguageText".
enum class TextID {
  Language = 100,
  SettingTitle = 101,
  TrapedTitle = 102,
  UseGoldContent = 103,
  AdRewardGold = 104,
  AdEnough = 105,
  AdNotReady = 106,
  SkipContent = 107,
  RewardGold = 108,
  GoldNotEnough = 109,
  ConnectionFailedTitle = 110,
  ConnectionFailedContent = 111,
  LanguageTitle = 112,
  SoundTitle = 113,
  StoreTitle = 114,
  DeleteSaveContent = 115,
  TipTitle = 116,
  HaveNoAd = 117,
  BtnGetGold = 118,
  BtnWatchAd = 119,
  BtnSkip = 120,
  BtnAppraise = 121,
  BtnRestry = 122,
  BtnYes = 151,
  BtnCancel = 152,
  BtnRestorePurchase = 200,
  BtnRemoveAd = 201,
  BtnBuyGold = 202,
  BtnFreeGold = 203,
  BtnBackToStart = 211,
  CongratulationContent = 212,
  RestoreSuccess = 213,
  RestoreFailed = 214,
  CongratulationTitle = 215,
  ApriseContent = 216,
};

// The id of a fixed text ("151" for BtnYes).
std::string TextIdText(TextID id);

class LanguageManager {
 public:
  // The event sent on the event bus when the language changes; shown texts refresh on it.
  static constexpr const char* RefreshLanguageEvent = "RefreshLanguage";

  static LanguageManager* Instance();

  // Loads both text tables; on the first run (setting "Language" still -1) stores the
  // device's language index. A stored language is never rewritten.
  void Init();

  // The languages the game carries texts of its own in (indices of the setting "Language"):
  // Chinese, English and traditional Chinese; the settings page offers these. The tables'
  // other columns repeat the English texts.
  static constexpr int kLanguagesWithTexts[] = {1, 2, 8};

  // The index of the device's system language: Chinese 1, traditional Chinese 8, German 3,
  // Russian 4, French 5, Japanese 6, Korean 7, any other 2.
  static int GetNowLanguage();
  // The setting "Language" (-1 until chosen).
  static int CurrentLanguage();

  // The "LanguageText" text of the id in the current language; the id itself without a row.
  std::string GetText(std::string_view id);
  static std::string GetText1(std::string_view ID);
  // The row's column for the current language; empty for no row.
  static std::string GetLanguageText(const LanguageInfo* info);
  std::string GetClueText(const LanguageInfo* info);
  // An inference card's title: its own row "Inference_" + id (inferences share their ids with
  // clues, whose titles are keyed by the bare id), else the text of the id.
  static std::string GetInferenceTitle(std::string_view id);
  static std::string InferenceTitleID(std::string_view id) { return "Inference_" + std::string(id); }

  // The "ChatTexts" text in the current language; empty without a row, and with the error
  // "----------ChatTexts 配置表未初始化!" when the tables are not loaded.
  static std::string GetChatText(std::string_view ID);
  // The same, also giving the speaker's display name, role id, portrait and face type (all
  // empty when the text has no row; name and portrait empty when the role has none).
  static std::string GetChatText(std::string_view ID, std::string& RoleName, std::string& RoleID,
                                 std::string& RoleImgID, std::string& faceType);
  static std::string GetChatText(std::string_view ID, std::string& RoleName, std::string& RoleID);
  static std::string GetChatRoleID(std::string_view ID);
  // The portrait a chat text shows ("<portrait>_<face type>"), "" for none; never logs.
  static std::string GetChatPortrait(std::string_view ID);
  // The display name of a role; the id itself when the role has no row.
  static std::string GetRoleName(std::string_view ID);

  // Stores the language index and tells every shown text to refresh ("RefreshLanguage").
  void ChangeLanguage(int index);

  // The loaded text tables (null before Init). Tests may put their own.
  static const std::shared_ptr<Config_LanguageData>& LanguageData() { return m_LanguageData; }
  static void SetLanguageData(std::shared_ptr<Config_LanguageData> data) { m_LanguageData = std::move(data); }

 private:
  static inline std::shared_ptr<Config_LanguageData> m_LanguageData;

 public:
  static void ResetStatics() { m_LanguageData.reset(); }
  QUORVAN_STATIC_STATE(LanguageManager, ResetStatics);
};
