// The game's program. Headless it runs the frame loop on a manual clock and prints the log.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/engine.h"
#include "foundation/game_manager.h"
#include "host/host.h"
#include "host/profile.h"

namespace {

struct Options {
  bool headless = true;
  long frames = -1;
  double seconds = -1;
  std::string dataDir;
};

void Usage() {
  std::puts(
      "usage: quorvan [--headless] [--frames N] [--seconds S] [--data-dir DIR]\n"
      "               [--profile FILE] [--profile-set PATH=VALUE]\n"
      "  --headless     run without a window\n"
      "  --frames N     run N frames, then quit\n"
      "  --seconds S    run S seconds of game time, then quit\n"
      "  --data-dir DIR keep settings and saves in DIR\n"
      "  --profile FILE the simulated phone's profile (see content/host/profile.json)\n"
      "  --profile-set PATH=VALUE  change one member of the phone's profile");
}

bool Parse(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "quorvan: %s needs a value\n", what);
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const std::string* v = value("--frames");
      if (!v) return false;
      o.frames = std::strtol(v->c_str(), nullptr, 10);
    } else if (a == "--seconds") {
      const std::string* v = value("--seconds");
      if (!v) return false;
      o.seconds = std::strtod(v->c_str(), nullptr);
    } else if (a == "--data-dir") {
      const std::string* v = value("--data-dir");
      if (!v) return false;
      o.dataDir = *v;
    } else if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "quorvan: unknown option %s\n", a.c_str());
      Usage();
      return false;
    }
  }
  if (o.frames < 0 && o.seconds < 0) o.seconds = 5;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  host::HostArguments hostArgs = host::ParseHostArguments(std::vector<std::string>(argv + 1, argv + argc));
  for (const auto& e : hostArgs.errors) std::fprintf(stderr, "quorvan: %s\n", e.c_str());
  if (!hostArgs.ok()) return 2;
  Options options;
  if (!Parse(hostArgs.rest, options)) return 2;

  engine::WorldOptions wo;
  wo.folders.persistentData = options.dataDir;
  engine::World world(wo);
  host::Host::Install(world, hostArgs.profile);
  engine::AssetBundle::InstallAssetResolver();
  engine::LogInfo("Quorvan started headless; data folder " + engine::Application::persistentDataPath());

  GameManager::RegisterSceneHooks(world);
  world.LoadFirstScene(GameManager::BuildFirstScene);

  const double step = engine::World::kDefaultStep;
  const long frames = options.frames >= 0 ? options.frames : static_cast<long>(options.seconds / step + 0.5);
  // Headless frames run faster than real time; background work (bundle loads) is waited for
  // so that a run of N frames sees the same game whatever the machine.
  for (long i = 0; i < frames && !world.quitRequested(); ++i) {
    engine::WorkerPool::Instance().WaitIdle();
    world.Step(1, step);
  }
  engine::LogInfo("Quorvan stopped after " + std::to_string(world.time().frameCount) + " frames");
  return 0;
}
