#pragma once
// A world on the manual clock with a fresh data folder, removed afterwards.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/check.h"
#include "engine/engine.h"

namespace testing_support {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("quorvan-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline engine::WorldOptions OptionsFor(const std::filesystem::path& dataDir) {
  engine::WorldOptions o;
  o.folders.persistentData = dataDir.string();
  o.folders.assets = (dataDir / "assets").string();
  o.folders.resources = (dataDir / "resources").string();
  // As the game does, so the leftovers of cut-off writes are cleared at start-up.
  o.holdDataFolder = true;
  // Every test build checks the world's bookkeeping (and a window's renderer its own) after
  // every frame, release builds too: a broken invariant fails the test that broke it.
  o.validateEachFrame = true;
  return o;
}

// Most tests want one world on its own folder.
class WorldFixture {
 public:
  WorldFixture() : world_(std::make_unique<engine::World>(OptionsFor(dir_.path()))) {}
  engine::World& world() { return *world_; }
  const std::filesystem::path& dataDir() const { return dir_.path(); }
  // A new world on the same folder, as after a restart.
  void Restart() {
    world_.reset();
    world_ = std::make_unique<engine::World>(OptionsFor(dir_.path()));
  }

 private:
  TempDir dir_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
