#include "compliance/authentication_asset.h"

#include "compliance/auth_data.h"
#include "compliance/authentication.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "engine/core/settings.h"
#include "foundation/delay_call_action.h"
#include "foundation/http_client.h"
#include "foundation/log.h"
#include "foundation/platform.h"
#include "foundation/secret_settings.h"

namespace {

using Quorvan::Authentication::Authentication;
using Quorvan::Core::HttpClient;
using Quorvan::Core::HttpRet;
using Quorvan::Core::SecretSettings;

// The cached asset, kept once found.
std::optional<AuthenticationAsset> s_asset;
bool s_isFound = false;

constexpr const char* kSettingsPath = "/api/get_authentication_setting.php";
constexpr float kRetrySeconds = 3.0f;
// This edition carries no overseas advertising mediation module, whose builds skip the fetch.
constexpr bool kOverseasMediation = false;

bool ShouldFetch() {
  if (!AuthenticationAsset::GetConfig()) return false;
  if (engine::Settings::HasKey(AuthData::kSuc)) return false;
  if (!AuthData::GetPi().empty()) return false;
  return !kOverseasMediation && !Q_SDK::Platform::IsEditor();
}

void Fetch(int attempt);

void OnReply(int attempt, const HttpRet& ret) {
  if (ret.isOk()) {
    // A reply that does not read, or names no usable entry, is refused (the key stays out of
    // the log: the warning names only the service and the cause).
    if (ret.JsonBody() && !AuthenticationAsset::ApplyRemoteSettings(ret.text()))
      ret.Refused(HttpRet::Fault::WrongShape);
    return;
  }
  if (attempt == 0) {
    Fetch(1);
    return;
  }
  if (auto* runner = Q_SDK::DelayCallAction::Instance())
    runner->DelayStart(kRetrySeconds, [] { AuthenticationAsset::OnAfterSceneLoadRuntimeMethod(); });
}

void Fetch(int attempt) {
  const auto url = SecretSettings::ServiceUrl("authSettingsHost", kSettingsPath);
  // No address to ask (already logged): the asset's credentials stand for this run.
  if (!url) return;
  HttpClient::Get(*url, [attempt](const HttpRet& ret) { OnReply(attempt, ret); });
}

}  // namespace

AuthenticationAsset* AuthenticationAsset::GetConfig() {
  if (s_isFound) return &*s_asset;
  auto text = engine::Resources::Load<engine::TextAsset>("AuthenticationAsset");
  std::optional<AuthenticationAsset> asset =
      text ? Quorvan::Core::JsonUtil::FromJson<AuthenticationAsset>(text->text(), "AuthenticationAsset") : std::nullopt;
  if (!asset) {
    Log::w("未发现实名认证配置文件");
    return nullptr;
  }
  asset->appID = SecretSettings::Get("realNameAppId");
  asset->secretKey = SecretSettings::Get("realNameSecretKey");
  asset->bizId = SecretSettings::Get("realNameBizId");
  asset->appID_test = SecretSettings::Get("realNameAppIdTest");
  asset->secretKey_test = SecretSettings::Get("realNameSecretKeyTest");
  asset->bizId_test = SecretSettings::Get("realNameBizIdTest");
  s_asset = std::move(asset);
  s_isFound = true;
  return &*s_asset;
}

void AuthenticationAsset::ResetStatics() {
  s_asset.reset();
  s_isFound = false;
}

void AuthenticationAsset::OnAfterSceneLoadRuntimeMethod() {
  if (ShouldFetch()) Fetch(0);
}

bool AuthenticationAsset::ApplyRemoteSettings(std::string_view reply) {
  // Private reading: the reply holds the secret key, so no part of it reaches the log.
  auto root = Quorvan::Core::JsonUtil::FromJsonPrivate<AuthenticationCfg::RootName>(reply, "AuthenticationCfg");
  const AuthenticationAsset* asset = GetConfig();
  if (!root || !asset) return false;
  const AuthenticationCfg::DataItem* entry = nullptr;
  if (asset->netCfg == GameTag::universal) entry = root->GetByName("universal");
  else if (!root->data.empty()) entry = &root->data.front();
  if (!entry) return false;
  if (!Authentication::IsUsableSecretKey(entry->secretKey) || entry->appID.empty() || entry->bizId.empty()) {
    Log::Fault(FaultKind::Input, "AuthenticationAsset",
               "the remote settings entry is incomplete; the credentials in force stay");
    return false;
  }
  Authentication::appID = entry->appID;
  Authentication::secretKey = entry->secretKey;
  Authentication::bizId = entry->bizId;
  return true;
}

namespace AuthenticationCfg {
const DataItem* RootName::GetByName(std::string_view name) const {
  for (const auto& item : data)
    if (item.name == name) return &item;
  return nullptr;
}
}  // namespace AuthenticationCfg
