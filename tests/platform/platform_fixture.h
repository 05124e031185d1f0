#pragma once
// A world on the built resources and a simulated phone, without the game's first scene: the
// service layer's classes are made on demand, as the start-up makes them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>

#include "engine/core/files.h"
#include "engine/engine.h"
#include "foundation/log.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "host/host.h"
#include "platform/qsdk.h"
#include "tests/support/game_state.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_world.h"

namespace platform_testing {

namespace fs = std::filesystem;

// The set-up every platform test shares: a copy of the built resources in a data folder of
// its own, and the game's statics reset around the test's world.
class PhoneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(QUORVAN_TEST_RESOURCES_DIR, dir_.path() / "resources", fs::copy_options::recursive);
    testing_support::ResetGameStatics();
  }
  void TearDown() override {
    world_.reset();
    testing_support::ResetGameStatics();
  }
  host::Host& phone() { return host::Host::Of(*world_); }
  engine::World& world() { return *world_; }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::World> world_;
};

class PlatformFixture : public PhoneFixture {
 protected:
  void TearDown() override {
    PhoneFixture::TearDown();
    Quorvan::Core::SecretSettings::UseFile(defaultSecrets_);
  }
  // A world on the phone `profile`; the channel resource is read again in it.
  host::Host& MakeWorld(host::HostProfile profile = {}) {
    world_.reset();
    testing_support::ResetGameStatics();
    world_ = std::make_unique<engine::World>(testing_support::OptionsFor(dir_.path()));
    host::Host& h = host::Host::Install(*world_, std::move(profile));
    // The information lines are what the tests read.
    Log::SetForceOpenLog(true);
    Q_SDK::QSDKSetting::Create(true);
    return h;
  }
  // A world that is not on a phone (a desktop editor run).
  void MakeBareWorld() {
    world_.reset();
    testing_support::ResetGameStatics();
    world_ = std::make_unique<engine::World>(testing_support::OptionsFor(dir_.path()));
  }
  void WriteResource(const std::string& path, const std::string& text) {
    ASSERT_TRUE(engine::files::WriteAtomic(dir_.path() / "resources" / path, text));
  }
  void RemoveResource(const std::string& path) { fs::remove_all(dir_.path() / "resources" / path); }
  // Settings of this test only.
  void UseSecrets(const std::string& json) {
    const fs::path file = dir_.path() / "secrets.json";
    ASSERT_TRUE(engine::files::WriteAtomic(file, json));
    Quorvan::Core::SecretSettings::UseFile(file);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine::WorkerPool::Instance().WaitIdle();
      world_->Step();
    }
  }
  // Frames until `done` holds, with real time passing for the network. The bound only stops a
  // fault from hanging the run: a busy machine under the sanitizers may take long.
  template <class P>
  bool StepUntil(P done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  void Advance(double seconds) { Step(static_cast<int>(seconds / engine::World::kDefaultStep + 0.5)); }

  fs::path defaultSecrets_ = Quorvan::Core::SecretSettings::File();
};

}  // namespace platform_testing
