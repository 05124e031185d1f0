#pragma once
// The Android route for transfers ("com.quorvan.tencent.qcloud.CosSDK"); nothing routes
// transfers to it, so it only exists at its place in the scene.
#include "foundation/singleton.h"

class CosAdapter : public Q_SDK::MonoSingleton<CosAdapter> {
 public:
  static constexpr const char* kJavaClass = "com.quorvan.tencent.qcloud.CosSDK";
  static Q_SDK::MonoSingletonAttribute SingletonAttribute() { return {"Q_SDK/CosAdapter"}; }
  void OnSingletonInit() override {}
};
