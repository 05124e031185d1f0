#pragma once
// The service layer's root. Only what the foundation reads of it lives here so far: the
// channel name and the native alert's answer handler.
#include <functional>
#include <string>

#include "engine/engine.h"

namespace Q_SDK {

// The channel setting, read from the read-only resource "QSDK/QSDKSetting".
class QSDKSetting {
 public:
  std::string channelName;
  std::string defineSymbols;
  std::string iosChannelName = "IOS";
  std::string iosDefineSymbols;

  // The cached setting; loaded on first use or when `reLoad` is set.
  static QSDKSetting& Create(bool reLoad);
  static std::string GetChannelName(bool reLoad);
};

}  // namespace Q_SDK

// The service layer's root component, on the persistent object "Q_SDK".
class QSDK : public engine::Behaviour {
 public:
  // Made with its object when first used; null (with the warning " QSDK is NUll") when no
  // world runs.
  static QSDK* Instance();
  // Starts the service layer on its first call; every later call returns at once.
  void Init();
  bool isInit() const { return isInit_; }
  // The number of times Init did its work in this run (tests).
  static int InitWorkCount() { return initWorkCount_; }

  static std::string ChannelName();
  // Set by the native alert before each alert; receives the pressed button's id.
  static std::function<void(const std::string&)> OnAlertCallBack;
  // The Android layer's answer to the native alert.
  static void AlertCallBack(const std::string& str);

  // Tests only: forget the instance and the started flag.
  static void ResetForTests();

 private:
  bool isInit_ = false;
  static inline engine::Ref<QSDK> s_instance;
  static inline int initWorkCount_ = 0;
};
