/*
 * Simulates the game store's login class for the game: the constructor registers one handler per
 * static Java method, and all of them work on the same object's state. TapTapInit has to come
 * first, since TapTapAnti answers nothing until then. An answer is taken from the test's script or
 * else from the profile, and is sent to the game as a message rather than returned.
 */
#include "engine/core/log.h"
#include "host/host.h"
#include "host/simulations.h"

namespace host {

TapTapLoginSim::TapTapLoginSim(Host& host) : JavaClass(kName), host_(host) {
  const JavaType V = JavaType::Void;
  DefineStatic("TapTapInit", V, {JString()}, [this](const JavaInvocation& c) {
    std::string id = c.args[0].AsString();
    // Thrown before anything is stored, so a refused call leaves an earlier client id and the
    // initialised state as they were.
    if (id.empty()) throw JavaException("java.lang.IllegalArgumentException", "clientId must not be empty");
    clientId_ = id;
    initialised_ = true;
    return JavaValue();
  });
  // The store answers the anti-addiction step later, as AntiState(code) to "TapTap".
  DefineStatic("TapTapAnti", V, {JString()}, [this](const JavaInvocation&) {
    if (!initialised_) {
      engine::LogWarning("TapTapLogin.TapTapAnti before TapTapInit: the store does not answer");
      return JavaValue();
    }
    std::string code;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A scripted code wins even without network, and serves one call: with one code queued, the
      // second call falls through to the profile or, offline, to "1200".
      if (!antiScript_.empty()) {
        code = antiScript_.front();
        antiScript_.pop_front();
      } else {
        code = host_.profile().networkOn() ? host_.profile().answers.antiAddiction : kNetworkErrorCode;
      }
    }
    // An empty code, scripted or from the profile, means silence. The message is sent after the
    // lock is released.
    if (!code.empty()) SendToGame(kTapTapObject, "AntiState", code);
    return JavaValue();
  });
  DefineStatic("leaveGame", V, {}, [this](const JavaInvocation&) {
    background_ = true;
    return JavaValue();
  });
  DefineStatic("enterGame", V, {}, [this](const JavaInvocation&) {
    background_ = false;
    return JavaValue();
  });
  DefineStatic("TapTapLogin", V, {}, [](const JavaInvocation&) { return JavaValue(); });
  DefineStatic("GetAccessToken", JavaType::String, {}, [](const JavaInvocation&) { return JavaValue(""); });
  DefineStatic("GetCurrentProfile", JavaType::String, {}, [](const JavaInvocation&) { return JavaValue(""); });
}

void TapTapLoginSim::ScriptAntiAddictionCode(std::string code) {
  std::lock_guard<std::mutex> lock(mutex_);
  antiScript_.push_back(std::move(code));
}

}  // namespace host
