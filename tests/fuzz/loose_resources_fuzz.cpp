// The read-only resources read as JSON, through their own loaders: the first byte picks the
// resource, the rest is its file, placed in a resources folder of the harness's own. Each
// loader takes it leniently or refuses it with a line; nothing crashes or hangs.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "compliance/authentication_white.h"
#include "compliance/pop_permissions_request.h"
#include "engine/engine.h"
#include "foundation/build_setting.h"
#include "tests/fuzz/fuzz_target.h"
#include "platform/ads/show_ad_manager.h"
#include "platform/ads/top_on.h"
#include "platform/qsdk.h"

namespace fs = std::filesystem;

namespace {
// A world of its own, its resources folder writable (the shared one reads the content's).
struct ResourceWorld {
  fs::path folder = fs::temp_directory_path() / ("quorvan-fuzz-resources-" + std::to_string(::getpid()));
  engine::World* world = nullptr;
  ResourceWorld() {
    if (!std::getenv("QUORVAN_FUZZ_LOG")) engine::SetLogSink([](const engine::LogRecord&) {});
    fs::remove_all(folder);
    engine::WorldOptions o;
    o.folders.persistentData = (folder / "data").string();
    o.folders.assets = (folder / "assets").string();
    o.folders.resources = (folder / "resources").string();
    world = fuzz::KeepWorld(o);
  }
  fs::path Resource(const std::string& path) const { return folder / "resources" / path; }
};
}  // namespace

QUORVAN_FUZZ_TARGET(loose_resources) {
  if (size == 0) return 0;
  static ResourceWorld* w = new ResourceWorld;
  const std::string_view text = fuzz::Text(data + 1, size - 1);
  std::error_code ec;
  fs::remove_all(w->folder / "resources", ec);
  engine::Resources::UnloadUnusedAssets();
  switch (data[0] % 6) {
    case 0:
      fuzz::WriteBytes(w->Resource("QSDK/QSDKSetting.json"), text);
      (void)Q_SDK::QSDKSetting::Create(true);
      break;
    case 1:
      fuzz::WriteBytes(w->Resource("Cfg/AuthenticationWhiteList.json"), text);
      (void)AuthenticationWhite::Load();
      break;
    case 2:
      fuzz::WriteBytes(w->Resource("Cfg/PermissionCfg.json"), text);
      (void)PermissionCfg::Load();
      break;
    case 3:
      fuzz::WriteBytes(w->Resource("BuildSet.json"), text);
      Quorvan::Core::BuildSetting::ResetCache();
      (void)Quorvan::Core::BuildSetting::InitSetting();
      break;
    case 4:
      // The condition-advert table, through its own reader.
      if (ShowAdManager* manager = ShowAdManager::Instance()) manager->InitFromText(&text);
      break;
    default:
      // The mediation SDK's settings.
      fuzz::WriteBytes(w->Resource("TopOnAsset.json"), text);
      (void)TopOnAsset::Read();
      break;
  }
  engine::Resources::UnloadUnusedAssets();
  return 0;
}
