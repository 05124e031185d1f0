/*
 * Shows and hides the phone's progress dialog: both calls write a log line on every platform, but
 * reach the Java bridge only when running on Android.
 */
#include "platform/android/native_loading_dialog.h"

#include "foundation/android_java_class_mgr.h"
#include "foundation/log.h"
#include "foundation/platform.h"

void NativeLoadingDialog::ShowLoading(const std::string& title, const std::string& msg) {
  Log::i("===========ShowLoading===============");
  if (Q_SDK::Platform::IsRuntimeAndroid()) AndroidJavaClassMgr::Instance().ShowLoading(title, msg);
}

void NativeLoadingDialog::HideLoading() {
  Log::i("===========HideLoading===============");
  if (Q_SDK::Platform::IsRuntimeAndroid()) AndroidJavaClassMgr::Instance().HideLoading();
}
