#pragma once
// The consent and real-name flow that start-up drives.
#include <functional>
#include <string>

#include "engine/engine.h"

class Authentication_Flow {
 public:
  // Remembers `rootTrans` for the flow's pop-ups (none: an overlay of its own).
  static void Init(engine::GameObject* rootTrans);
  // Consent: stores the page addresses and the store's client id; when the player has not
  // agreed yet the consent pop-ups come first, then the cloud check and `endCall`.
  static void ShowPrivacyPop(bool cosUser, std::function<void()> endCall, const std::string& urlPrivacy,
                             const std::string& urlTerms, const std::string& taptapClientID);
  // The real-name check over the title window, then `endCall`.
  static void ShowAuthenticationPop(std::function<void()> endCall, bool showQuickService);
  // The age-appropriateness notice, the template "Prefab/Pop_AgeTip", over the flow's root;
  // a non-empty `str` replaces the notice's own text. Before Init it logs an error only.
  static void OpenAgeTip(const std::string& str);

  // The overlay root: made when there is none, shown again when hidden.
  static engine::Transform* RootTransform();
  // Hides the overlay; with `isRemove` destroys it.
  static void DestroyRoot(bool isRemove);

  static bool IsInit() { return s_isInit; }
  static void ResetForTests() { s_isInit = false; }

 private:
  static inline bool s_isInit = false;
  static inline engine::Ref<engine::GameObject> s_root;
  static inline std::string s_urlPrivacy, s_urlTerms, s_clientId;
};

// The consent and identity values the flow keeps in the settings store.
class AuthData {
 public:
  // The stored identity number; empty when there is none.
  static std::string GetIDNumber();
};
