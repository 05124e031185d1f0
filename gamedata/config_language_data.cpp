/*
 * Loads the general and the dialogue texts into one object and finds a text row by id. The two
 * tables are read, indexed and searched apart, so one can fail to load while the other still
 * works. The Find methods are silent; the Get methods build on them and add a warning.
 * LanguageInfo::Column then picks the language out of a found row.
 */
#include "gamedata/config_language_data.h"

#include "foundation/log.h"

// Returns a reference into this row, which must outlive it. English has no case of its own: 2
// reaches the default, as do 0 and 9.
const std::string& LanguageInfo::Column(int languageIndex) const {
  switch (languageIndex) {
    case 1: return Ch;
    case 3: return Ge;
    case 4: return Ru;
    case 5: return Fr;
    case 6: return Ja;
    case 7: return Rok;
    case 8: return Cht;
    default: return En;
  }
}

std::shared_ptr<Config_LanguageData> Config_LanguageData::Create() {
  auto general = ConfigTables::LoadTableText(AssetName);
  auto chat = ConfigTables::LoadTableText(ChatAssetName);
  // The views point into general and chat, which stay alive until Load returns.
  return Load(general ? std::optional<std::string_view>(*general) : std::nullopt,
              chat ? std::optional<std::string_view>(*chat) : std::nullopt);
}

std::shared_ptr<Config_LanguageData> Config_LanguageData::Load(std::optional<std::string_view> languageText,
                                                               std::optional<std::string_view> chatTexts) {
  std::shared_ptr<Config_LanguageData> table;
  if (languageText) table = ConfigTables::Load<Config_LanguageData>(*languageText, AssetName);
  if (table) {
    ConfigTables::IndexUnique(
        table->languageText, table->m_LanguageDataDic, [](const LanguageInfo& r) -> const std::string& { return r.ID; },
        false, "------------>LanguageText 有相同的ID:  ", AssetName, "ID");
  } else {
    // The chat texts still get their table: a broken general table must not silence dialogue.
    Log::e("普通多语言初始失败");
    table = std::make_shared<Config_LanguageData>();
  }

  std::shared_ptr<ChatTexts> chat;
  if (chatTexts) chat = ConfigTables::Load<ChatTexts>(*chatTexts, ChatAssetName);
  // Leaving here keeps the general texts usable; the chat index stays empty, so each chat lookup
  // gives null.
  if (!chat) {
    Log::e("对话多语言初始失败");
    return table;
  }
  table->m_ChatTexts = std::move(chat->chatTexts);
  ConfigTables::IndexUnique(
      table->m_ChatTexts, table->m_ChatLanguageDataDic,
      [](const LanguageInfo& r) -> const std::string& { return r.ID; }, false,
      "------------>ChatTexts 有相同的ID:  ", ChatAssetName, "ID");
  return table;
}

// The position is checked against the vector because both members are public and can be changed
// separately; a position past the end gives null.
const LanguageInfo* Config_LanguageData::FindText(std::string_view ID) const {
  auto at = m_LanguageDataDic.Find(ID);
  return at && *at < languageText.size() ? &languageText[*at] : nullptr;
}

const LanguageInfo* Config_LanguageData::FindChatText(std::string_view ID) const {
  auto at = m_ChatLanguageDataDic.Find(ID);
  return at && *at < m_ChatTexts.size() ? &m_ChatTexts[*at] : nullptr;
}

const LanguageInfo* Config_LanguageData::GetText(std::string_view ID) const {
  if (ID.empty()) return nullptr;
  if (const auto* row = FindText(ID)) return row;
  Log::w("ID = \"" + std::string(ID) + "\" 没有普通多语言");
  return nullptr;
}

const LanguageInfo* Config_LanguageData::GetChatText(std::string_view ID) const {
  if (ID.empty()) return nullptr;
  if (const auto* row = FindChatText(ID)) return row;
  Log::w("ID = \"" + std::string(ID) + "\" 没有对话多语言");
  return nullptr;
}
