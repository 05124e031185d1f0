// The game's program: headless for now, running the frame loop on a manual clock and
// printing the log.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/engine.h"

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
      "  --headless     run without a window (the default until the window exists)\n"
      "  --frames N     run N frames, then quit\n"
      "  --seconds S    run S seconds of game time, then quit\n"
      "  --data-dir DIR keep settings and saves in DIR");
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "quorvan: %s needs a value\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--frames") {
      const char* v = value("--frames");
      if (!v) return false;
      o.frames = std::strtol(v, nullptr, 10);
    } else if (a == "--seconds") {
      const char* v = value("--seconds");
      if (!v) return false;
      o.seconds = std::strtod(v, nullptr);
    } else if (a == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return false;
      o.dataDir = v;
    } else if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "quorvan: unknown option %s\n", argv[i]);
      Usage();
      return false;
    }
  }
  if (o.frames < 0 && o.seconds < 0) o.seconds = 5;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;

  engine::WorldOptions wo;
  wo.folders.persistentData = options.dataDir;
  wo.facts.platform = engine::RuntimePlatform::Android;
  engine::World world(wo);
  engine::Application::SetTargetFrameRate(60);
  engine::LogInfo("Quorvan started headless; data folder " + engine::Application::persistentDataPath());
  world.LoadFirstScene([] { engine::GameObject::Create("GameManager"); });

  const double step = engine::World::kDefaultStep;
  long frames = options.frames >= 0 ? options.frames : static_cast<long>(options.seconds / step + 0.5);
  for (long i = 0; i < frames && !world.quitRequested(); ++i) world.Step(1, step);
  engine::LogInfo("Quorvan stopped after " + std::to_string(world.time().frameCount) + " frames");
  return 0;
}
