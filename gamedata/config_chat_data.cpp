#include "gamedata/config_chat_data.h"

#include "foundation/log.h"

// ---- ChatData -------------------------------------------------------------------------------

std::shared_ptr<Config_ChatData> Config_ChatData::Create() {
  if (auto text = ConfigTables::LoadTableText(AssetName)) {
    if (auto table = Load(*text, AssetName)) return table;
  }
  ConfigTables::WarnMissing(AssetName);
  return std::make_shared<Config_ChatData>();
}

std::shared_ptr<Config_ChatData> Config_ChatData::Load(std::string_view json, std::string_view source) {
  auto table = ConfigTables::MapDocument<Config_ChatData>(json, source);
  if (table) table->BuildIndex();
  return table;
}

void Config_ChatData::BuildIndex() {
  ConfigTables::IndexUnique(chatData, m_ChatDataDic,
                            [](const Config_ChatDataInfo& r) -> const std::string& { return r.ID; }, true,
                            "------------>有相同的对话ID:  ");
}

Config_ChatDataInfo* Config_ChatData::GetChatDataInfo(std::string_view ID) {
  if (ID.empty()) return nullptr;
  if (auto* row = m_ChatDataDic.Get(chatData, ID)) return row;
  Log::w("ID = \"" + std::string(ID) + "\" 没对话");
  return nullptr;
}

// ---- RoleData -------------------------------------------------------------------------------

std::shared_ptr<Config_RoleData> Config_RoleData::Create() {
  std::shared_ptr<Config_RoleData> table;
  if (auto text = ConfigTables::LoadTableText(AssetName)) table = Load(*text, AssetName);
  if (!table) Log::e("初始角色失败");
  return table;
}

std::shared_ptr<Config_RoleData> Config_RoleData::Load(std::string_view json, std::string_view source) {
  auto table = ConfigTables::MapDocument<Config_RoleData>(json, source);
  if (table) table->BuildIndex();
  return table;
}

void Config_RoleData::BuildIndex() {
  m_RoleDataDic.Clear();
  for (size_t i = 0; i < roleData.size(); ++i) m_RoleDataDic.Set(roleData[i].ID, i);
}

RoleInfo* Config_RoleData::GetRoleById(std::string_view id) {
  if (id.empty()) return nullptr;
  return m_RoleDataDic.Get(roleData, id);
}
