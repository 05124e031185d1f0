#pragma once
// The game started headless on a TapTap phone against the service simulator's peers, with
// real time passing for them: the scripted plays of the consent screens and the whole play.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "compliance/auth_data.h"
#include "engine/ui/test_driver.h"
#include "foundation/build_setting.h"
#include "foundation/secret_settings.h"
#include "engine/core/files.h"
#include "platform/cloud/cos_mgr.h"
#include "tests/support/game_fixture.h"
#include "tools/services/service_host.h"

namespace compliance_testing {

class PeerPlayFixture : public ui_testing::GameFixture {
 protected:
  using Json = nlohmann::ordered_json;

  void SetUp() override {
    GameFixture::SetUp();
    ResetCloud();
    StartPeers(0);
    hostProfile_.channel = "TapTap";
  }
  // The peers on a clock `offset` seconds off the machine's, serving the simulator's holidays
  // (or answering every request as `misbehave` says).
  void StartPeers(int64_t offset, quorvan::services::Misbehaviour misbehave = quorvan::services::Misbehaviour::None) {
    peers_.reset();
    quorvan::services::PeerOptions options;
    options.timeOffsetSeconds = offset;
    options.misbehave = misbehave;
    options.holidaysFile = QUORVAN_HOLIDAYS_FILE;
    options.secrets = secrets_;
    peers_ = std::make_unique<quorvan::services::ServiceHost>(options);
    for (const auto& peer : quorvan::services::DefaultPeers()) peers_->Register(peer);
    peers_->Start();
    ASSERT_TRUE(peers_->WriteSettingsFile(dir_.path() / "secrets.json"));
    Quorvan::Core::SecretSettings::UseFile(dir_.path() / "secrets.json");
  }
  void TearDown() override {
    GameFixture::TearDown();
    ResetCloud();
    Quorvan::Core::SecretSettings::UseFile(defaultSecrets_);
    peers_.reset();
  }
  static void ResetCloud() {
    quorvan::singleton_kit::ForgetInstances<CosMgr>();
    Quorvan::Core::UserData::ResetCache();
  }
  // Starts the game and runs `frames` frames, wherever it stops.
  void Boot(int frames = 30) {
    world_.reset();
    testing_support::ResetGameStatics();
    ResetCloud();
    world_ = std::make_unique<engine::World>(testing_support::OptionsFor(dir_.path()));
    host::Host::Install(*world_, hostProfile_);
    if (forceOpenLog_) Log::SetForceOpenLog(true);  // the stored switch, read as the first scene loads
    engine::AssetBundle::InstallAssetResolver();
    GameManager::RegisterSceneHooks(*world_);
    world_->LoadFirstScene(GameManager::BuildFirstScene);
    Step(frames);
  }
  // Frames, with real time passing for the peers, until `done`. The bound only stops a fault
  // from hanging the run: a busy machine under the sanitizers may take long.
  template <class P>
  bool Play(P done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Step();
      host::Host::Of(*world_).objectStorage().WaitIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  bool Tap(const std::string& name) { return engine::UiTestDriver(*world_).TapOn(name); }
  void Type(const std::string& field, const std::string& text) {
    ASSERT_TRUE(Tap(field));
    engine::EventSystem::current()->QueueTextInput(engine::TextInput::Typed, text);
    Step();
  }
  host::Host& phone() { return host::Host::Of(*world_); }
  std::string SettingsFile() const {
    return engine::files::ReadAll(engine::DataLayout::In(dir_.path(), engine::DataLayout::kSettings)).value_or("");
  }
  std::string Bucket() const { return peers_->settings()["cosBucketCN"].get<std::string>(); }

  // The development settings the peers and the game share; set before SetUp.
  Json secrets_ = Json::object();
  // Whether Boot turns information lines on, as a developer build does.
  bool forceOpenLog_ = false;
  std::unique_ptr<quorvan::services::ServiceHost> peers_;
  std::filesystem::path defaultSecrets_ = Quorvan::Core::SecretSettings::File();
};

}  // namespace compliance_testing
