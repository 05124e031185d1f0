/*
 * Turns text ids into strings: a lookup finds the id's row in the shared table and picks the
 * column of the language index, which is read from DataMgr on each call, so a switch of language
 * needs no reload. Until Init has loaded the tables, dialog lookups return the id itself and chat
 * lookups an empty text. Chat rows also carry a role id, which leads through GameDataManager's
 * role rows to the speaker's portrait and to a name that is itself a text id.
 */
#include "gamedata/language_manager.h"

#include "engine/core/application.h"
#include "foundation/event_center.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"

std::string TextIdText(TextID id) { return std::to_string(static_cast<int>(id)); }

LanguageManager* LanguageManager::Instance() {
  static LanguageManager instance;
  return &instance;
}

void LanguageManager::Init() {
  m_LanguageData = Config_LanguageData::Create();
  // The device's language is taken once, on the first run; after that the player's choice on
  // the phone's settings page stands, whatever the device says.
  if (DataMgr::Language() == -1) DataMgr::SetLanguage(GetNowLanguage());
}

std::string LanguageManager::GetInferenceTitle(std::string_view id) {
  // For id "12" this looks for "Inference_12". The row is probed first because GetText1 returns a
  // missing id as it is, and the card would then show "Inference_12" instead of the text of "12".
  const std::string own = InferenceTitleID(id);
  if (m_LanguageData && m_LanguageData->FindText(own)) return GetText1(own);
  return GetText1(id);
}

int LanguageManager::GetNowLanguage() {
  using engine::SystemLanguage;
  // Init stores this number and GetLanguageText later hands it to Column, so it must match the
  // tables' column numbering. It is never -1, which Init takes as not chosen yet.
  switch (engine::Application::systemLanguage()) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified: return 1;
    case SystemLanguage::ChineseTraditional: return 8;
    case SystemLanguage::German: return 3;
    case SystemLanguage::Russian: return 4;
    case SystemLanguage::French: return 5;
    case SystemLanguage::Japanese: return 6;
    case SystemLanguage::Korean: return 7;
    default: return 2;
  }
}

int LanguageManager::CurrentLanguage() { return DataMgr::Language(); }

std::string LanguageManager::GetText(std::string_view id) { return GetText1(id); }

std::string LanguageManager::GetText1(std::string_view ID) {
  const LanguageInfo* row = m_LanguageData ? m_LanguageData->GetText(ID) : nullptr;
  if (!row) return std::string(ID);
  return GetLanguageText(row);
}

std::string LanguageManager::GetLanguageText(const LanguageInfo* info) {
  if (!info) return {};
  return info->Column(CurrentLanguage());
}

std::string LanguageManager::GetClueText(const LanguageInfo* info) { return GetLanguageText(info); }

std::string LanguageManager::GetChatText(std::string_view ID) {
  if (!m_LanguageData) {
    Log::e("----------ChatTexts 配置表未初始化!");
    return {};
  }
  return GetLanguageText(m_LanguageData->GetChatText(ID));
}

std::string LanguageManager::GetChatText(std::string_view ID, std::string& RoleName, std::string& RoleID,
                                         std::string& RoleImgID, std::string& faceType) {
  // Cleared before the first return, so strings reused by a caller can't keep the previous
  // speaker. ID must not view into one of them, as it is looked up after this.
  RoleName.clear();
  RoleID.clear();
  RoleImgID.clear();
  faceType.clear();
  if (!m_LanguageData) {
    Log::e("----------ChatTexts 配置表未初始化!");
    return {};
  }
  const LanguageInfo* row = m_LanguageData->GetChatText(ID);
  if (!row) return {};
  faceType = row->FaceType;
  RoleID = row->RoleID;
  // Without a role row the text, role id and face type are still given.
  if (const auto* role = GameDataManager::GetRoleInfo(RoleID)) {
    RoleName = GetText1(role->NameID);
    RoleImgID = role->ImgID;
  }
  return GetLanguageText(row);
}

std::string LanguageManager::GetChatPortrait(std::string_view ID) {
  const LanguageInfo* row = m_LanguageData ? m_LanguageData->FindChatText(ID) : nullptr;
  const auto* role = row ? GameDataManager::GetRoleInfo(row->RoleID) : nullptr;
  if (!role || role->ImgID.empty()) return {};
  return role->ImgID + "_" + row->FaceType;
}

std::string LanguageManager::GetChatText(std::string_view ID, std::string& RoleName, std::string& RoleID) {
  std::string image;
  std::string face;
  return GetChatText(ID, RoleName, RoleID, image, face);
}

std::string LanguageManager::GetChatRoleID(std::string_view ID) {
  if (!m_LanguageData) return {};
  const LanguageInfo* row = m_LanguageData->GetChatText(ID);
  return row ? row->RoleID : std::string();
}

std::string LanguageManager::GetRoleName(std::string_view ID) {
  if (const auto* role = GameDataManager::GetRoleInfo(std::string(ID))) return GetText1(role->NameID);
  return std::string(ID);
}

void LanguageManager::ChangeLanguage(int index) {
  // Stored before the event goes out: a listener that looks its text up while handling it reads
  // the index through CurrentLanguage and would otherwise get the old language.
  DataMgr::SetLanguage(index);
  Q_SDK::EventCenter::SendEvent(RefreshLanguageEvent, index);
}
