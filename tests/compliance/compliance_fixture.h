#pragma once
// The platform tests' world (built resources, a simulated phone) for the real-name service,
// with the settings of the test and every log line captured: at the end no line may hold any of the
// identities, ids or keys the test named as private.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "compliance/authentication.h"
#include "compliance/authentication_asset.h"
#include "compliance/pop_authentication.h"
#include "compliance/pop_nonage_tip.h"
#include "engine/assets/resources.h"
#include "engine/core/files.h"
#include "engine/engine.h"
#include "foundation/http_client.h"
#include "foundation/log.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "host/host.h"
#include "tests/platform/platform_fixture.h"
#include "platform/time/get_server_time.h"
#include "tests/support/https_test_server.h"

namespace compliance_testing {

namespace fs = std::filesystem;
using Quorvan::Authentication::Authentication;

// Made-up credentials of these tests.
inline const std::string kAppId = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
inline const std::string kSecretKey = "00112233445566778899aabbccddeeff";
inline const std::string kBizId = "1234567890";

class ComplianceFixture : public platform_testing::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    MakeWorld();
    Private({kSecretKey});
  }
  void TearDown() override {
    PlatformFixture::TearDown();
    for (const auto& line : log_.Lines())
      for (const auto& secret : private_)
        EXPECT_EQ(line.text.find(secret), std::string::npos) << "a log line holds private data: " << line.text;
  }

  // Texts no log line may hold.
  void Private(std::initializer_list<std::string> texts) {
    for (const auto& t : texts)
      if (!t.empty()) private_.push_back(t);
  }
  // The test's settings: the credentials, the service hosts of `server`, then `more` members
  // (the inside of a JSON object).
  void UseSecrets(const std::string& more, const testing_support::HttpsTestServer* server = nullptr) {
    std::string json = "{\"realNameAppId\": \"" + kAppId + "\", \"realNameSecretKey\": \"" + kSecretKey +
                       "\", \"realNameBizId\": \"" + kBizId + "\"";
    if (server) {
      for (const char* host : {"realNameCheckHost", "realNameQueryHost", "realNameTestHost", "authSettingsHost"})
        json += std::string(", \"") + host + "\": \"" + server->Base() + "\"";
      json += ", \"caFile\": \"" + server->caFile() + "\"";
    }
    if (!more.empty()) json += ", " + more;
    PlatformFixture::UseSecrets(json + "}");
  }
  // Resources are cached once read: a changed one is read afresh.
  void WriteResource(const std::string& path, const std::string& text) {
    PlatformFixture::WriteResource(path, text);
    engine::Resources::UnloadUnusedAssets();
  }
  void RemoveResource(const std::string& path) {
    PlatformFixture::RemoveResource(path);
    engine::Resources::UnloadUnusedAssets();
  }
  // Frames until no request object is left (every callback has run).
  bool SettleRequests() {
    return StepUntil([] { return engine::GameObject::Find("HttpClient") == nullptr; });
  }

  engine::LogCapture log_;
  std::vector<std::string> private_;
};

}  // namespace compliance_testing
