#pragma once
// The game store's anti-addiction route: the maker's Android class
// "com.quorvan.taptap.TapTapLogin" wraps the store's login library; it answers the
// anti-addiction step with `AntiState` (500 passed, 9002 ask again, anything else: wait).
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "foundation/singleton.h"
#include "host/java.h"

class TapTap : public Quorvan::Core::MonoSingleton<TapTap> {
 public:
  static MonoSingletonAttribute SingletonAttribute() { return {"Q_SDK/TapTap"}; }

  static constexpr const char* kClassName = "com.quorvan.taptap.TapTapLogin";

  std::unique_ptr<host::AndroidJavaClass> taptaAdpter;
  bool isInit = false;
  std::function<void()> antiEndCall;

  // Starts the store's library with the flow's client id; false off Android, without a
  // client id or when the class fails (then `isInit` is false too).
  bool TapTapInit();
  // Asks the store for its anti-addiction step with the player id; `endCall` runs on 500.
  void TapTapAnti(std::function<void()> endCall);
  // The store's answer code.
  void AntiState(const std::string& str);

  // Not called by the game.
  void TapTapLogin();
  std::string GetAccessToken();
  std::string GetCurrentProfile();

  // "leaveGame" into the background, "enterGame" back.
  void OnApplicationPause(bool paused) override;

  // The identity number stored for a player the store passed: the setting
  // "taptapAdultIdNumber" when it holds a valid number of an adult, else empty.
  static std::string AdultIdNumber();

 private:
  void CallStore(const char* method);
  std::string AskStore(const char* method);
};
