#pragma once
// The consent screens on a simulated phone with the built resources: the flow's overlay, its
// pop-ups and toasts, and the settings file as it is on disk.
#include <string>
#include <vector>

#include "compliance/auth_data.h"
#include "compliance/authentication_flow.h"
#include "compliance/pop_authentication.h"
#include "compliance/pop_permissions_request.h"
#include "compliance/taptap.h"
#include "tests/compliance/compliance_fixture.h"
#include "engine/core/files.h"
#include "engine/ui/test_driver.h"
#include "foundation/build_setting.h"
#include "platform/cloud/cos_mgr.h"

namespace compliance_testing {

class ConsentFixture : public ComplianceFixture {
 protected:
  void SetUp() override {
    ComplianceFixture::SetUp();
    ResetConsentStatics();
  }
  void TearDown() override {
    ResetConsentStatics();
    ComplianceFixture::TearDown();
  }
  static void ResetConsentStatics() {
    Authentication_Flow::ResetStatics();
    quorvan::singleton_kit::ForgetInstances<CosMgr>();
    Quorvan::Core::UserData::ResetCache();
  }

  // The overlay, or null when there is none.
  static engine::GameObject* Overlay() {
    AuthenticationRoot* r = Authentication_Flow::root();
    return r ? r->gameObject() : nullptr;
  }
  // The texts of the toasts shown so far and still alive.
  static std::vector<std::string> Toasts() {
    std::vector<std::string> out;
    if (engine::GameObject* o = Overlay())
      for (auto* t : o->GetComponentsInChildren<AuthenticationToast>(true)) out.push_back(t->m_msg);
    return out;
  }
  static bool ActiveNamed(const std::string& name) { return engine::GameObject::Find(name) != nullptr; }
  // The settings file on disk.
  std::string SettingsFile() const {
    return engine::files::ReadAll(engine::DataLayout::In(dir_.path(), engine::DataLayout::kSettings)).value_or("");
  }
  std::vector<host::JavaCall> PermissionRequests() {
    return phone().CallsTo("com.quorvan.sdk.AppUtils", "requestPermissions");
  }
  bool Tap(const std::string& path) { return engine::UiTestDriver(world()).TapOn(path); }
};

}  // namespace compliance_testing
