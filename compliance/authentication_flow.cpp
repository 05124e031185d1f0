/*
 * Leads the player from consent through the real-name window to the under-age notice, drawing the
 * windows under one shared overlay root. Init has to run first, since the consent, identity,
 * age-notice and message calls do nothing but log an error without it, apart from the addresses
 * ShowPrivacyPop stores. Each window receives the next step as a callback, so the order of the
 * flow lies in the nested lambdas. When the TapTap app is installed and its component has started,
 * that component takes over the identity step.
 */
#include "compliance/authentication_flow.h"

#include "compliance/auth_data.h"
#include "compliance/pop_age_tip.h"
#include "compliance/pop_authentication.h"
#include "compliance/pop_nonage_tip.h"
#include "compliance/pop_permissions_request.h"
#include "compliance/taptap.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "platform/cloud/cos_mgr.h"
#include "platform/qsdk.h"

namespace {
constexpr const char* kTag = "Authentication_Flow";

// Empty parts are kept: "a,,b" gives "a", "" and "b", and "a," gives "a" and "". An empty list
// gives no names at all, not one empty name.
std::vector<std::string> SplitNames(const std::string& list) {
  std::vector<std::string> names;
  if (list.empty()) return names;
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    names.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}
}  // namespace

void Authentication_Flow::ResetStatics() {
  s_isInit = false;
  s_root = nullptr;
  s_rootComponent = nullptr;
  s_urlPrivacy.clear();
  s_urlTerms.clear();
  s_taptapClientID.clear();
  _endCall = nullptr;
  // The windows the flow opens go with it.
  quorvan::singleton_kit::ForgetInstances<Pop_PermissionsRequest>();
  quorvan::singleton_kit::ForgetInstances<Pop_Authentication>();
  quorvan::singleton_kit::ForgetInstances<Pop_AgeTip>();
  quorvan::singleton_kit::ForgetInstances<TapTap>();
}

// Without a given transform, the overlay is built ahead only for a player who is not yet
// authenticated; for others RootTransform makes it when a window needs it.
void Authentication_Flow::Init(engine::Transform* rootTrans) {
  if (rootTrans) s_root = rootTrans;
  else if (!isAuth()) CreateRootTransform();
  s_isInit = true;
}

bool Authentication_Flow::OverlayExists() { return static_cast<bool>(s_root); }

// Also switches an overlay hidden by DestroyRoot(false) back on. The result is null when the
// template is missing, and the next call tries again.
engine::Transform* Authentication_Flow::RootTransform() {
  if (!OverlayExists()) CreateRootTransform();
  else s_root->gameObject()->SetActive(true);
  return s_root.Get();
}

void Authentication_Flow::CreateRootTransform() {
  engine::GameObject* go = InstantiateTemplate("Prefab/AuthenticationRoot", nullptr);
  if (!go) {
    Log::Fault(FaultKind::Template, kTag, "no overlay template Prefab/AuthenticationRoot");
    return;
  }
  // The world has one event system, which dispatches to every canvas, the overlay's too.
  s_rootComponent = go->GetComponent<AuthenticationRoot>();
  s_root = go->transform();
}

void Authentication_Flow::DestroyRoot(bool isRemove) {
  engine::Transform* t = s_root.Get();
  if (!t) return;
  // Hidden at once in both cases; without `isRemove` this is all, and RootTransform can show the
  // same overlay again.
  t->gameObject()->SetActive(false);
  if (!isRemove) return;
  // A root handed to Init may have no component recorded here, so its object is then destroyed
  // directly.
  if (AuthenticationRoot* r = s_rootComponent.Get()) r->Destroy();
  else engine::Destroy(t->gameObject());
  // Gone from now on: the next request makes a new overlay even within this frame.
  s_root = nullptr;
  s_rootComponent = nullptr;
}

bool Authentication_Flow::CheckInit() {
  if (s_isInit) return true;
  Log::e(kTag, " Authentication_Flow is Not Init");
  return false;
}

void Authentication_Flow::ShowMsg(const std::string& msg) {
  if (!CheckInit()) return;
  AuthenticationToast::Show(msg);
}

// Needs both the app on the phone and a started component. The log line speaks of the second
// alone.
bool Authentication_Flow::isTapTapInstalled() {
  TapTap* store = TapTap::Instance();
  const bool init = store && store->isInit;
  Log::i(init ? "TT 初始成功" : "TT初始失败");
  return Q_SDK::Tools::isAppInstalled("com.taptap") && init;
}

void Authentication_Flow::ShowPrivacyPop(bool cosUser, std::function<void()> endCall, const std::string& urlPrivacy,
                                         const std::string& urlTerms, const std::string& taptapClientID) {
  // Stored before the init check, so the addresses are kept even when the call goes no further.
  s_urlPrivacy = urlPrivacy;
  s_urlTerms = urlTerms;
  s_taptapClientID = taptapClientID;
  if (!CheckInit()) return;
  // Started before AfterConsent can run, because the cloud fetch there asks isTapTapInstalled,
  // which reads `isInit`.
  if (TapTap* store = TapTap::Instance()) store->TapTapInit();
  if (!AuthData::IsAgreement()) {
    const std::vector<std::string> names = SplitNames(Q_SDK::Tools::GetPermisions());
    if (OverlayExists() && root()) root()->SetBgColorBack();
    Pop_PermissionsRequest::IfNeedOpen(names, RootTransform(), [cosUser, endCall] { AfterConsent(cosUser, endCall); });
    return;
  }
  AfterConsent(cosUser, endCall);
}

// Reached with new and with earlier consent. `endCall` does not depend on the answer to the cloud
// fetch.
void Authentication_Flow::AfterConsent(bool cosUser, const std::function<void()>& endCall) {
  if (OverlayExists() && root()) root()->SetBgColorClear();
  FetchCloudUser(cosUser);
  if (endCall) endCall();
}

void Authentication_Flow::FetchCloudUser(bool cosUser) {
  if (!cosUser || AuthData::IsGetCosUser() || isTapTapInstalled()) return;
  CosMgr* cos = CosMgr::Instance();
  if (!cos) return;
  // Marked done whatever the answer: the fetch is not tried again on this installation.
  cos->GetUser([](const CosRet&) { AuthData::SaveGetCosUserState(); });
}

void Authentication_Flow::ShowAuthenticationPop(std::function<void()> endCall, bool showQuickService) {
  if (!CheckInit()) return;
  auto finalStep = [endCall] {
    // The overlay goes after `endCall`, so a window that `endCall` opens under this root is
    // removed with it.
    if (endCall) endCall();
    DestroyRoot(true);
  };
  if (isTapTapInstalled()) {
    if (TapTap* store = TapTap::Instance()) store->TapTapAnti(finalStep);
    return;
  }
  if (OverlayExists() && root()) root()->SetBgColorHalfBack();
  // The notice opens when the identity window reports its end. RootTransform is asked again at
  // that moment, as the overlay may have been hidden or replaced since.
  Pop_Authentication::IfNeedOpen(
      RootTransform(), [finalStep] { Pop_NonageTip::IfNeedOpen(RootTransform(), finalStep); }, showQuickService);
}

// An empty `str` leaves the template's own text in place.
void Authentication_Flow::OpenAgeTip(const std::string& str) {
  if (!CheckInit()) return;
  Pop_AgeTip* notice = InstantiatePopUp<Pop_AgeTip>("Prefab/Pop_AgeTip", RootTransform());
  if (notice && !str.empty() && notice->m_Text) notice->m_Text->SetText(str);
}

// The presence of the key decides, not its value.
bool Authentication_Flow::isAuth() { return engine::Settings::HasKey(AuthData::kSuc); }
bool Authentication_Flow::isNonage() { return Pop_NonageTip::CalculateAge(AuthData::GetIDNumber()) < 18; }

// Unlike ShowAuthenticationPop, this chain does not ask for TapTap, always passes true for the
// quick service, and continues in CheckIsNonage.
void Authentication_Flow::CheckIsAuthentication() {
  Pop_Authentication::IfNeedOpen(
      RootTransform(), [] { CheckIsNonage(); }, true);
}

// The success mark is saved first, so isAuth is already true when the SDK starts and `_endCall`
// runs. This is the static `_endCall`, not the callback given to ShowAuthenticationPop. The notice
// opens last, with no step after it.
void Authentication_Flow::CheckIsNonage() {
  AuthData::SaveAuthenticationSuc();
  if (QSDK* sdk = QSDK::Instance()) sdk->Init();
  if (_endCall) _endCall();
  else Log::i(" == Authentication_Flow _endCall is NUll");
  Pop_NonageTip::IfNeedOpen(RootTransform(), nullptr);
}
