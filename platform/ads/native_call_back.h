#pragma once
// The receiver of advert messages from the Android side, on "Q_SDK/NativeCallBack".
#include <string>

#include "engine/engine.h"
#include "foundation/singleton.h"

class NativeCallBack : public engine::Behaviour {
 public:
  static NativeCallBack* Instance() { return s_instance.Get(); }
  // Made under the service layer's root "Q_SDK" when that exists; otherwise nothing.
  static void Create();

  void InterstitialClose(std::string str);
  void RewardClose(std::string str);
  void RewardCallBack(std::string flag);
  void InitCallBack(std::string str);
  void AdLog(std::string str);

 private:
  static inline StaticRef<NativeCallBack> s_instance;
};
