#pragma once
// The service layer's root. Only what the foundation reads of it lives here so far: the
// channel name and the native alert's answer handler.
#include <functional>
#include <string>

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

class QSDK {
 public:
  static std::string ChannelName();
  // Set by the native alert before each alert; receives the pressed button's id.
  static std::function<void(const std::string&)> OnAlertCallBack;
  // The Android layer's answer to the native alert.
  static void AlertCallBack(const std::string& str);
};
