/*
 * Fills the chat paragraph and speaking role tables and finds their rows by ID. Both go through
 * the ConfigTables loaders and answer lookups from a TableIndex beside the rows. They differ in
 * strictness: chat data is required and its ids must be unique, while roles may be absent and a
 * later duplicate wins.
 */
#include "gamedata/config_chat_data.h"

#include "foundation/log.h"

// ---- ChatData -------------------------------------------------------------------------------

std::shared_ptr<Config_ChatData> Config_ChatData::Create() {
  return ConfigTables::LoadRequired<Config_ChatData>(AssetName);
}

std::shared_ptr<Config_ChatData> Config_ChatData::Load(std::string_view json, std::string_view source) {
  return ConfigTables::Load<Config_ChatData>(json, source);
}

void Config_ChatData::BuildIndex() {
  // The true argument leaves rows with an empty ID out, matching GetChatDataInfo, which answers
  // null for an empty ID before asking the index.
  ConfigTables::IndexUnique(
      chatData, m_ChatDataDic, [](const Config_ChatDataInfo& r) -> const std::string& { return r.ID; }, true,
      "------------>有相同的对话ID:  ", AssetName, "ID");
}

// The pointer leads into chatData, so resizing that vector invalidates it.
Config_ChatDataInfo* Config_ChatData::GetChatDataInfo(std::string_view ID) {
  if (ID.empty()) return nullptr;
  if (auto* row = m_ChatDataDic.Get(chatData, ID)) return row;
  Log::w("ID = \"" + std::string(ID) + "\" 没对话");
  return nullptr;
}

// ---- RoleData -------------------------------------------------------------------------------

std::shared_ptr<Config_RoleData> Config_RoleData::Create() {
  auto table = ConfigTables::Load<Config_RoleData>(AssetName);
  if (!table) Log::e("初始角色失败");
  return table;
}

std::shared_ptr<Config_RoleData> Config_RoleData::Load(std::string_view json, std::string_view source) {
  return ConfigTables::Load<Config_RoleData>(json, source);
}

void Config_RoleData::BuildIndex() {
  ConfigTables::IndexLast(
      roleData, m_RoleDataDic, [](const RoleInfo& r) -> const std::string& { return r.ID; }, AssetName, "ID");
}

RoleInfo* Config_RoleData::GetRoleById(std::string_view id) {
  if (id.empty()) return nullptr;
  return m_RoleDataDic.Get(roleData, id);
}
