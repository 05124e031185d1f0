#pragma once
// A world on the built resources and a simulated phone for the real-name service, with the
// settings of the test and every log line captured: at the end no line may hold any of the
// identities, ids or keys the test named as private.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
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
#include "platform/time/get_server_time.h"
#include "support/https_test_server.h"
#include "support/temp_world.h"

namespace compliance_testing {

namespace fs = std::filesystem;
using Quorvan::Authentication::Authentication;

// Made-up credentials of these tests.
inline const std::string kAppId = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
inline const std::string kSecretKey = "00112233445566778899aabbccddeeff";
inline const std::string kBizId = "1234567890";

class ComplianceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(QUORVAN_TEST_RESOURCES_DIR, dir_.path() / "resources", fs::copy_options::recursive);
    ResetStatics();
    world_ = std::make_unique<engine::World>(testing_support::OptionsFor(dir_.path()));
    host::Host::Install(*world_, host::HostProfile{});
    // Information lines too: they are what must stay clean.
    Log::SetForceOpenLog(true);
    Private({kSecretKey});
  }
  void TearDown() override {
    world_.reset();
    ResetStatics();
    Quorvan::Core::SecretSettings::UseFile(defaultSecrets_);
    for (const auto& line : log_.Lines())
      for (const auto& secret : private_)
        EXPECT_EQ(line.text.find(secret), std::string::npos) << "a log line holds private data: " << line.text;
  }
  static void ResetStatics() {
    AuthenticationAsset::ResetForTests();
    Authentication::ResetForTests();
    Pop_Authentication::ResetForTests();
    Pop_NonageTip::SetTodayForTests(std::nullopt);
    Quorvan::Core::HttpClient::SetTimeoutsForTests(0, 0);
  }

  // Texts no log line may hold.
  void Private(std::initializer_list<std::string> texts) {
    for (const auto& t : texts)
      if (!t.empty()) private_.push_back(t);
  }
  // The test's settings: the credentials, then `more` members (a JSON object's inside).
  void UseSecrets(const std::string& more, const testing_support::HttpsTestServer* server = nullptr) {
    std::string json = "{\"realNameAppId\": \"" + kAppId + "\", \"realNameSecretKey\": \"" + kSecretKey +
                       "\", \"realNameBizId\": \"" + kBizId + "\"";
    if (server) {
      for (const char* host : {"realNameCheckHost", "realNameQueryHost", "realNameTestHost", "authSettingsHost"})
        json += std::string(", \"") + host + "\": \"" + server->Base() + "\"";
      json += ", \"caFile\": \"" + server->caFile() + "\"";
    }
    if (!more.empty()) json += ", " + more;
    json += "}";
    const fs::path file = dir_.path() / "secrets.json";
    ASSERT_TRUE(engine::files::WriteAtomic(file, json));
    Quorvan::Core::SecretSettings::UseFile(file);
  }
  // Resources are cached once read: a changed one is read afresh.
  void WriteResource(const std::string& path, const std::string& text) {
    ASSERT_TRUE(engine::files::WriteAtomic(dir_.path() / "resources" / path, text));
    engine::Resources::UnloadUnusedAssets();
  }
  void RemoveResource(const std::string& path) {
    fs::remove_all(dir_.path() / "resources" / path);
    engine::Resources::UnloadUnusedAssets();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine::WorkerPool::Instance().WaitIdle();
      world_->Step();
    }
  }
  // Frames until `done` holds, with real time passing for the network (at most 10 s).
  template <class P>
  bool StepUntil(P done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Frames until no request object is left (every callback has run).
  bool SettleRequests() {
    return StepUntil([] { return engine::GameObject::Find("HttpClient") == nullptr; });
  }
  void Advance(double seconds) { Step(static_cast<int>(seconds / engine::World::kDefaultStep + 0.5)); }
  engine::World& world() { return *world_; }
  host::Host& phone() { return host::Host::Of(*world_); }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::World> world_;
  engine::LogCapture log_;
  std::vector<std::string> private_;
  fs::path defaultSecrets_ = Quorvan::Core::SecretSettings::File();
};

}  // namespace compliance_testing
