#pragma once
// The start-up gates before play: consent with the permission explanation, the real-name
// check (the form, the restored identity or the game store's own route) and the minors'
// window. Every pop-up of the flow lives on one overlay of its own, "Prefab/AuthenticationRoot",
// above the game's interface, which goes once the gates are passed.
#include <functional>
#include <string>

#include "compliance/authentication_root.h"
#include "engine/engine.h"
#include "foundation/singleton.h"

class Authentication_Flow {
 public:
  // Remembers `rootTrans` as the overlay; without one makes the overlay unless the player is
  // already authenticated. Marks the flow as initialised either way.
  static void Init(engine::Transform* rootTrans);
  // The overlay, made when there is none, shown again when it is hidden.
  static engine::Transform* RootTransform();
  static void CreateRootTransform();
  // Hides the overlay; with `isRemove` also destroys it.
  static void DestroyRoot(bool isRemove);
  // False, with the error " Authentication_Flow is Not Init", before Init.
  static bool CheckInit();
  static void ShowMsg(const std::string& msg);
  // The store route: "com.taptap" installed and the store's library started.
  static bool isTapTapInstalled();
  // The consent gate; `endCall` runs once consent is (or was) given, after the one cloud
  // identity fetch of this installation has been started (when `cosUser`).
  static void ShowPrivacyPop(bool cosUser, std::function<void()> endCall, const std::string& urlPrivacy,
                             const std::string& urlTerms, const std::string& taptapClientID);
  // The real-name and minors' gates, then `endCall`, then the overlay goes.
  static void ShowAuthenticationPop(std::function<void()> endCall, bool showQuickService);
  // The age notice "Prefab/Pop_AgeTip"; a non-empty `str` replaces its own text.
  static void OpenAgeTip(const std::string& str);
  static bool isAuth();
  static bool isNonage();

  // The older entry, which start-up does not use.
  static void IfNeedRun() {}
  static void CheckIsAuthentication();
  static void CheckIsNonage();

  static AuthenticationRoot* root() { return s_rootComponent.Get(); }
  static const std::string& _urlPrivacy() { return s_urlPrivacy; }
  static const std::string& _urlTerms() { return s_urlTerms; }
  static const std::string& _taptapClientID() { return s_taptapClientID; }
  static inline std::function<void()> _endCall;

  static bool IsInit() { return s_isInit; }
  // The flow as a new process finds it.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(Authentication_Flow, ResetStatics);

 private:
  static bool OverlayExists();
  static void AfterConsent(bool cosUser, const std::function<void()>& endCall);
  static void FetchCloudUser(bool cosUser);

  static inline bool s_isInit = false;
  static inline StaticRef<engine::Transform> s_root;
  static inline StaticRef<AuthenticationRoot> s_rootComponent;
  static inline std::string s_urlPrivacy, s_urlTerms, s_taptapClientID;
};
