/*
 * Passes the anti-addiction step to the store's Android class and acts on the code it sends back.
 * TapTapInit creates the Java class object that the later calls go through; without it they do
 * nothing or give an empty text. TapTapAnti keeps the callback, and AntiState later runs it or
 * asks again with it.
 */
#include "compliance/taptap.h"

#include <exception>

#include "compliance/auth_data.h"
#include "compliance/authentication_flow.h"
#include "compliance/pop_authentication.h"
#include "compliance/pop_nonage_tip.h"
#include "foundation/android_call.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/platform.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"

namespace {
constexpr const char* kWho = "TapTap";
}

bool TapTap::TapTapInit() {
  if (!Q_SDK::Platform::IsAndroid()) return false;
  bool ok = false;
  try {
    taptaAdpter = std::make_unique<host::AndroidJavaClass>(kClassName);
    const std::string clientId = Authentication_Flow::_taptapClientID();
    if (clientId.empty()) {
      Log::w("== TapTap ClientID is NULL");
    } else {
      taptaAdpter->CallStatic("TapTapInit", clientId);
      ok = true;
    }
  } catch (const std::exception&) {
    Log::e("初始化TapTap失败");
    ok = false;
  }
  isInit = ok;
  return ok;
}

void TapTap::TapTapAnti(std::function<void()> endCall) {
  // Stored before the store is asked, so an answer finds the callback in place.
  antiEndCall = std::move(endCall);
  if (taptaAdpter)
    AndroidCall::Run(kWho, "TapTapAnti", [&] { taptaAdpter->CallStatic("TapTapAnti", Q_SDK::Tools::GetTkID()); });
}

void TapTap::AntiState(const std::string& str) {
  Log::i("[NativeLog]" + str);
  // A text that is not a number reads as 0, which matches neither code, so nothing happens.
  const int code = Quorvan::Core::NumberText::Read<int32_t>(str, Quorvan::Core::NumberRule::Spaces).value_or(0);
  if (code == 500) {
    // Copied: the end step may replace the callback.
    if (auto end = antiEndCall) end();
    AuthData::SaveAuthentication("TapTap实名", AdultIdNumber());
  } else if (code == 9002) {
    // TapTapAnti takes its argument by value, so it moves a copy back into antiEndCall and the
    // same callback serves the next answer.
    TapTapAnti(antiEndCall);
  }
}

std::string TapTap::AdultIdNumber() {
  const std::string number = Quorvan::Core::SecretSettings::Get("taptapAdultIdNumber");
  // CalculateAge gives 0 for an empty or invalid number, so this one test refuses those along with
  // minors: 17 fails, 18 passes.
  if (Pop_NonageTip::CalculateAge(number) >= 18) return number;
  Log::Fault(FaultKind::Content, kWho,
             "the setting taptapAdultIdNumber is not a valid identity number of an adult; none is stored");
  return {};
}

void TapTap::CallStore(const char* method) {
  if (taptaAdpter) AndroidCall::Run(kWho, method, [&] { taptaAdpter->CallStatic(method); });
}

void TapTap::OnApplicationPause(bool paused) { CallStore(paused ? "leaveGame" : "enterGame"); }
void TapTap::TapTapLogin() { CallStore("TapTapLogin"); }

std::string TapTap::AskStore(const char* method) {
  if (!taptaAdpter) return {};
  return AndroidCall::Ask(kWho, method, std::string(), [&] { return taptaAdpter->CallStatic<std::string>(method); });
}

std::string TapTap::GetAccessToken() { return AskStore("GetAccessToken"); }
std::string TapTap::GetCurrentProfile() { return AskStore("GetCurrentProfile"); }

QUORVAN_COMPONENT(TapTap, engine::Behaviour, METHOD(AntiState));
