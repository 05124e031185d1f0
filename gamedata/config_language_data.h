#pragma once
// The text tables: general texts ("LanguageText") and dialogue texts ("ChatTexts").
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_util.h"
#include "gamedata/config_table.h"

// A text in the eight languages (language indices 1 to 8: Ch, En, Ge, Ru, Fr, Ja, Rok, Cht).
struct LanguageInfo {
  std::string ID;
  std::string Ch;
  std::string En;
  std::string Ge;
  std::string Ru;
  std::string Fr;
  std::string Ja;
  std::string Rok;
  std::string Cht;
  std::string RoleID;    // chat texts: the speaking role
  std::string FaceType;  // chat texts: the portrait variant

  // The column of a language index: 1 Ch, 3 Ge, 4 Ru, 5 Fr, 6 Ja, 7 Rok, 8 Cht, any other En.
  const std::string& Column(int languageIndex) const;
};
QUORVAN_JSON_FIELDS(LanguageInfo, ID, Ch, En, Ge, Ru, Fr, Ja, Rok, Cht, RoleID, FaceType);

// The "ChatTexts" document.
struct ChatTexts {
  std::vector<LanguageInfo> chatTexts;
};
QUORVAN_JSON_FIELDS(ChatTexts, chatTexts);

// "LanguageText" with the chat texts of "ChatTexts" kept beside it.
class Config_LanguageData {
 public:
  static constexpr const char* AssetName = "LanguageText";
  static constexpr const char* ChatAssetName = "ChatTexts";
  std::vector<LanguageInfo> languageText;
  TableIndex m_LanguageDataDic;
  std::vector<LanguageInfo> m_ChatTexts;  // rows of "ChatTexts"
  TableIndex m_ChatLanguageDataDic;

  // Loads both assets. A missing or unreadable "LanguageText" logs "普通多语言初始失败" and a
  // missing "ChatTexts" "对话多语言初始失败"; each leaves only its own index empty. A
  // repeated id logs "------------>LanguageText 有相同的ID:  <id>" (or ChatTexts) and throws
  // ConfigTableError.
  static std::shared_ptr<Config_LanguageData> Create();
  // The same from texts; nothing stands for a missing asset.
  static std::shared_ptr<Config_LanguageData> Load(std::optional<std::string_view> languageText,
                                                   std::optional<std::string_view> chatTexts);

  // The rows or null; a non-empty id without a row warns "ID = \"<id>\" 没有普通多语言" or
  // "ID = \"<id>\" 没有对话多语言".
  const LanguageInfo* GetText(std::string_view ID) const;
  const LanguageInfo* GetChatText(std::string_view ID) const;
  // The same without the warning.
  const LanguageInfo* FindText(std::string_view ID) const;
  const LanguageInfo* FindChatText(std::string_view ID) const;
};
QUORVAN_JSON_FIELDS(Config_LanguageData, languageText);
