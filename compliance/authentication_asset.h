#pragma once
// The real-name service's configuration: the read-only resource "AuthenticationAsset" (which
// remote entry is ours, the terms and privacy pages, test mode) with the service's three
// credentials and their test forms taken from the settings file, never from the resource;
// and the fetch of the shared settings service that may replace the credentials at run time.
// No credential is ever logged.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_util.h"
#include "foundation/static_state.h"

class AuthenticationAsset {
 public:
  // Which entry of the remote settings belongs to this game. 1 to 4 are the maker's other
  // titles, not used here; any value but `universal` takes the first entry.
  enum class GameTag : int { universal = 99 };

  GameTag netCfg = GameTag::universal;
  // Settings ("realNameAppId", "realNameSecretKey", "realNameBizId").
  std::string appID;
  std::string secretKey;
  std::string bizId;
  bool isQuorvanUrl = false;
  std::string termsUrl_Quorvan;
  std::string privacyUrl_Quorvan;
  std::string termsUrl_Telvik;
  std::string privacyUrl_Telvik;
  bool isTest = false;
  // Settings ("realNameAppIdTest", "realNameSecretKeyTest", "realNameBizIdTest").
  std::string appID_test;
  std::string secretKey_test;
  std::string bizId_test;

  // The asset, loaded on first use and kept once found; null with the warning
  // "未发现实名认证配置文件" while it is missing (the next call looks again).
  static AuthenticationAsset* GetConfig();
  // The maker's pages when `isQuorvanUrl`, else the partner brand's.
  std::string GetTermsUrl() const { return isQuorvanUrl ? termsUrl_Quorvan : termsUrl_Telvik; }
  std::string GetPrivacyUrl() const { return isQuorvanUrl ? privacyUrl_Quorvan : privacyUrl_Telvik; }

  // The remote settings fetch, run after the first scene has loaded (and by its own retry):
  // nothing when the asset is missing, the player is authenticated or has a player id, or in
  // the editor; otherwise GET "/api/get_authentication_setting.php" of "authSettingsHost",
  // once more at once on failure, then again every 3 s until a reply arrives.
  static void OnAfterSceneLoadRuntimeMethod();

  // Applies a settings reply: our entry's credentials replace the client's, when the entry
  // holds a usable secret key (32 hexadecimal digits) and both ids; otherwise the values in
  // force stay. The reply is never logged. True when the credentials were replaced.
  static bool ApplyRemoteSettings(std::string_view reply);

  // Forgets the cached asset.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(AuthenticationAsset, ResetStatics);
};

namespace AuthenticationCfg {

struct DataItem {
  std::string name;
  std::string appID;
  std::string secretKey;
  std::string bizId;
};

// The settings service's reply: {"data": [entries]}.
struct RootName {
  std::vector<DataItem> data;
  // The first entry of that name, or nothing.
  const DataItem* GetByName(std::string_view name) const;
};

}  // namespace AuthenticationCfg

// What the resource may set; the credentials are not among them.
QUORVAN_JSON_FIELDS(AuthenticationAsset, netCfg, isQuorvanUrl, termsUrl_Quorvan, privacyUrl_Quorvan, termsUrl_Telvik,
                    privacyUrl_Telvik, isTest);
QUORVAN_JSON_FIELDS(AuthenticationCfg::DataItem, name, appID, secretKey, bizId);
QUORVAN_JSON_FIELDS(AuthenticationCfg::RootName, data);
