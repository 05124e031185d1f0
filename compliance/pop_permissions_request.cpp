/*
 * Shows the consent pop-up and waits for the player to accept it. IfNeedOpen narrows the declared
 * permissions to those not yet granted, then OnOpen keeps the ones the configuration explains in
 * waiteRequest, from which OnRefreshUI builds the rows and OnAccept builds the request. OnOpen has
 * to run before OnRefreshUI, since it loads cfg and fills the list. Accepting stores the consent,
 * sends one request and ends in Close, which frees the single instance slot and runs the caller's
 * callback. The link buttons take their addresses from the authentication flow first and from the
 * configured asset second.
 */
#include "compliance/pop_permissions_request.h"

#include <algorithm>
#include <set>

#include "compliance/auth_data.h"
#include "compliance/authentication_asset.h"
#include "compliance/authentication_flow.h"
#include "compliance/authentication_root.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "host/host.h"
#include "platform/qsdk.h"

namespace {
constexpr const char* kCfgPath = "Cfg/PermissionCfg";
}

std::optional<PermissionCfg> PermissionCfg::Load() {
  auto text = engine::Resources::Load<engine::TextAsset>(kCfgPath);
  auto cfg = text ? Quorvan::Core::JsonUtil::FromJson<PermissionCfg>(text->text(), kCfgPath) : std::nullopt;
  // A missing file and a text that does not parse both end here. The pop-up still opens without
  // explanations, but OnOpen then keeps no name and nothing is requested.
  if (!cfg) Log::Fault(FaultKind::Content, "PermissionCfg", std::string("no permission explanations at ") + kCfgPath);
  return cfg;
}

// The pointer leads into permissionItems, so it holds only while that list stays unchanged;
// OnRefreshUI also compares these pointers to tell items apart.
const PermissionItem* PermissionCfg::Find(const std::string& _key) const {
  for (const PermissionItem& item : permissionItems)
    if (std::find(item.permission.begin(), item.permission.end(), _key) != item.permission.end()) return &item;
  return nullptr;
}

void Sol_PermissionCell::Init(const PermissionItem& item) {
  if (engine::Text* t = des.Get()) t->SetText(item.des);
  if (engine::Text* t = name.Get()) t->SetText(item.name);
  // An item without an icon path clears the sprite, so the template's own picture does not show
  // through.
  if (engine::Image* i = icon.Get())
    i->sprite = item.icon.empty() ? nullptr : engine::Resources::Load<engine::Sprite>(item.icon);
}

void PermissionCallbacks::onPermissionDeniedAndDontAskAgain(const std::string& permissionName) {
  if (PermissionDeniedAndDontAskAgain.Count() > 0) PermissionDeniedAndDontAskAgain.Invoke(permissionName);
  else PermissionDenied.Invoke(permissionName);
}

// ---- links ----------------------------------------------------------------------------------

namespace {
// An address given by the flow wins; without one the asset supplies it, and without an asset the
// result is empty.
std::string PageUrl(const std::string& given, bool terms) {
  if (!given.empty()) return given;
  if (AuthenticationAsset* asset = AuthenticationAsset::GetConfig())
    return terms ? asset->GetTermsUrl() : asset->GetPrivacyUrl();
  Log::e("AuthenticationAsset 配置文件错误");
  return {};
}
}  // namespace

void UserPermissionRequest::OnEnable() {
  termsHook_.Attach(m_Button1.Get(), this, [this] { OpenTerms(); });
  privacyHook_.Attach(m_Button2.Get(), this, [this] { OpenPrivacy(); });
}

void UserPermissionRequest::OnDisable() {
  termsHook_.Detach();
  privacyHook_.Detach();
}

void UserPermissionRequest::OpenTerms() {
  Log::i("点击 用户协议 按钮");
  QSDK::ShowWeb(PageUrl(Authentication_Flow::_urlTerms(), true));
}

void UserPermissionRequest::OpenPrivacy() {
  Log::i("点击 隐私政策 按钮");
  QSDK::ShowWeb(PageUrl(Authentication_Flow::_urlPrivacy(), false));
}

// ---- the pop-up -----------------------------------------------------------------------------

void Pop_PermissionsRequest::IfNeedOpen(const std::vector<std::string>& permissions, engine::Transform* parent,
                                        std::function<void()> callback) {
  if (s_instance) return;
  if (AuthData::IsAgreement()) {
    if (callback) callback();
    return;
  }
  std::vector<std::string> names;
  for (const std::string& name : permissions) {
    // Even when every name is skipped here the pop-up opens, because the consent itself is still
    // to be given.
    if (name.empty() || host::Permission::HasUserAuthorizedPermission(name)) continue;
    Log::i("=====>PermissionsRequest:需要请求权限[" + name + "]");
    names.push_back(name);
  }
  auto* pop = InstantiatePopUp<Pop_PermissionsRequest>("Prefab/Pop_PermissionsRequest", parent);
  if (!pop) return;
  s_instance = pop;
  pop->OnOpen(names, std::move(callback));
  pop->OnRefreshUI();
}

void Pop_PermissionsRequest::OnOpen(const std::vector<std::string>& names, std::function<void()> callback) {
  cfg = PermissionCfg::Load();
  waiteRequest.clear();
  // A name no item explains is dropped, so it is neither shown nor requested on accept.
  for (const std::string& name : names)
    if (cfg && cfg->Find(name)) waiteRequest.push_back(name);
  closeAction = std::move(callback);
}

void Pop_PermissionsRequest::OnRefreshUI() {
  ::Sol_PermissionCell* rowTemplate = Sol_PermissionCell.Get();
  if (rowTemplate) rowTemplate->gameObject()->SetActive(false);
  // Rows of an earlier refresh go first, or a second call would show each of them twice.
  for (auto& row : solPermissionCells)
    if (row) engine::DestroyImmediate(row->gameObject());
  solPermissionCells.clear();
  std::set<const PermissionItem*> shown;
  for (const std::string& permission : waiteRequest) {
    const PermissionItem* item = cfg ? cfg->Find(permission) : nullptr;
    // Names explained by the same item share one row: with A and B in one item, A inserts it and B
    // is skipped here, yet both stay in waiteRequest and are requested.
    if (!item || !rowTemplate || !shown.insert(item).second) continue;
    ::Sol_PermissionCell* row = engine::Instantiate(rowTemplate, Tran_PermissionsContent.Get());
    if (!row) continue;
    row->Init(*item);
    row->gameObject()->SetActive(true);
    solPermissionCells.emplace_back(row);
  }
  if (engine::Button* accept = Btn_Permissions.Get()) accept->SetInteractable(true);
  const bool list = !waiteRequest.empty();
  if (engine::Transform* t = Tran_Permission.Get()) t->gameObject()->SetActive(list);
  if (engine::Transform* t = Tran_Empty.Get()) t->gameObject()->SetActive(!list);
}

void Pop_PermissionsRequest::OnAccept() {
  AuthData::SaveAgreement();
  den.clear();
  if (!waiteRequest.empty()) {
    std::string joined;
    // Names are joined by commas without a leading one: A and B give "A,B".
    for (const std::string& name : waiteRequest) joined += (joined.empty() ? "" : ",") + name;
    Q_SDK::Tools::RequestPermissions(joined);
  }
  if (engine::Button* accept = Btn_Permissions.Get()) accept->SetInteractable(false);
  Close();
}

// The pop-up stays open, so the only way on is to accept.
void Pop_PermissionsRequest::OnRefuse() { Authentication_Flow::ShowMsg("须同意才能进入游戏"); }

void Pop_PermissionsRequest::Btn_OpenLog() {
  // Four taps bring the count to 4 and change nothing; the fifth makes it 5, flips the log and
  // starts again from 0.
  if (++touchCount > 4) {
    Log::SetForceOpenLog(!Log::ForceOpenLog());
    touchCount = 0;
  }
}

void Pop_PermissionsRequest::Close() {
  // Cleared before the callback runs, so code called from there no longer finds this pop-up as the
  // open one.
  if (s_instance.Get() == this) s_instance = nullptr;
  engine::Destroy(gameObject());
  Authentication_Flow::DestroyRoot(false);
  if (auto action = closeAction) action();
}

// Grants and refusals both strike the name off the list: with A and B waiting, A's answer leaves
// B, and B's answer closes the pop-up.
void Pop_PermissionsRequest::OnAnswer(const std::string& permission, bool denied) {
  std::erase(waiteRequest, permission);
  if (denied) den.push_back(permission);
  if (waiteRequest.empty()) Close();
}

void Pop_PermissionsRequest::OnEnable() {
  acceptHook_.Attach(Btn_Permissions.Get(), this, [this] { OnAccept(); });
  refuseHook_.Attach(Btn_Refuse.Get(), this, [this] { OnRefuse(); });
  engine::Ref<Pop_PermissionsRequest> self(this);
  // The order granted, denied, not asked again is the one OnDisable relies on when it removes the
  // handlers by index.
  answerIds_ = {permissionCallbacks.PermissionGranted.Add(self, [this](const std::string& p) { OnAnswer(p, false); }),
                permissionCallbacks.PermissionDenied.Add(self, [this](const std::string& p) { OnAnswer(p, true); }),
                permissionCallbacks.PermissionDeniedAndDontAskAgain.Add(
                    self, [this](const std::string& p) { OnAnswer(p, true); })};
}

void Pop_PermissionsRequest::OnDisable() {
  acceptHook_.Detach();
  refuseHook_.Detach();
  if (answerIds_.size() == 3) {
    permissionCallbacks.PermissionGranted.Remove(answerIds_[0]);
    permissionCallbacks.PermissionDenied.Remove(answerIds_[1]);
    permissionCallbacks.PermissionDeniedAndDontAskAgain.Remove(answerIds_[2]);
  }
  answerIds_.clear();
}

QUORVAN_COMPONENT(Sol_PermissionCell, engine::Behaviour, FIELD(name), FIELD(des), FIELD(icon));
QUORVAN_COMPONENT(UserPermissionRequest, engine::Behaviour, FIELD(m_Button1), FIELD(m_Button2), METHOD(OpenTerms),
                  METHOD(OpenPrivacy));
QUORVAN_COMPONENT(Pop_PermissionsRequest, engine::Behaviour, FIELD(Sol_PermissionCell), FIELD(Tran_PermissionsContent),
                  FIELD(Tran_Permission), FIELD(Tran_Empty), FIELD(Btn_Permissions), FIELD(Btn_Refuse),
                  METHOD(Btn_OpenLog));
