#pragma once
// Chat paragraphs ("ChatData") and speaking roles ("RoleData").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_util.h"
#include "gamedata/config_table.h"

struct Config_ChatDataInfo {
  std::string ID;
  std::vector<std::string> ChatIDS;
  std::string AttenID;
  int Con = 0;
  std::vector<std::string> NextID;
  std::vector<std::string> InfluenceFactor;
};
QUORVAN_JSON_FIELDS(Config_ChatDataInfo, ID, ChatIDS, AttenID, Con, NextID, InfluenceFactor);

// Table "ChatData", keyed by ID; empty ids are left out.
class Config_ChatData {
 public:
  static constexpr const char* AssetName = "ChatData";
  std::vector<Config_ChatDataInfo> chatData;
  TableIndex m_ChatDataDic;

  // A missing or unreadable asset logs an error, a repeated ID "------------>有相同的对话ID:
  // <id>"; both throw ConfigTableError, which stops start-up.
  static std::shared_ptr<Config_ChatData> Create();
  static std::shared_ptr<Config_ChatData> Load(std::string_view json, std::string_view source = AssetName);

  // The paragraph, or null; a non-empty id without a row also warns "ID = \"<id>\" 没对话".
  Config_ChatDataInfo* GetChatDataInfo(std::string_view ID);
  void BuildIndex();
};
QUORVAN_JSON_FIELDS(Config_ChatData, chatData);

struct RoleInfo {
  std::string ID;
  std::string NameID;
  std::string ImgID;
};
QUORVAN_JSON_FIELDS(RoleInfo, ID, NameID, ImgID);

// Table "RoleData", keyed by ID; a later repeated ID replaces the earlier row.
class Config_RoleData {
 public:
  static constexpr const char* AssetName = "RoleData";
  std::vector<RoleInfo> roleData;
  TableIndex m_RoleDataDic;

  // Null with the error "初始角色失败" when the asset is missing or maps to no document.
  static std::shared_ptr<Config_RoleData> Create();
  static std::shared_ptr<Config_RoleData> Load(std::string_view json, std::string_view source = AssetName);

  // The row or null; nothing logged.
  RoleInfo* GetRoleById(std::string_view id);
  void BuildIndex();
};
QUORVAN_JSON_FIELDS(Config_RoleData, roleData);
