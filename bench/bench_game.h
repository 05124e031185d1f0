#pragma once
// The game as the program starts it, headless on the manual clock, drawn into memory at
// 720x1280 (or the size QUORVAN_BENCH_SIZE names, as "1440x2560"), in a data folder of its own
// that goes with it. A benchmark's game derives from it
// and loads the first scene once its own parts (a lock on its own) are in place.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/asset_bundle.h"
#include "engine/desktop/window.h"
#include "engine/engine.h"
#include "engine/media/material.h"
#include "engine/media/render.h"
#include "game/game_manager.h"
#include "host/host.h"
#include "host/profile.h"
#include "tests/support/game_state.h"

class BenchGame {
 public:
  explicit BenchGame(const std::string& name) {
    namespace fs = std::filesystem;
    data_ = fs::temp_directory_path() / ("quorvan-bench-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(data_);
    testing_support::ResetGameStatics();
    engine::WorldOptions wo;
    wo.folders.persistentData = data_.string();
    world_ = std::make_unique<engine::World>(wo);
    // As the program: nothing records material writes and blits for tests.
    engine::Material::SetRecordWrites(false);
    world_->Service<engine::RenderPipeline>().recordBlits = false;
    host::Host::Install(*world_, host::ParseHostArguments({}).profile);
    engine::AssetBundle::InstallAssetResolver();
    std::string error;
    canvas_ = engine::desktop::OffscreenCanvas::Create(*world_, Width(), Height(), {}, &error);
    GameManager::RegisterSceneHooks(*world_);
  }
  ~BenchGame() {
    canvas_.reset();
    testing_support::ResetGameStatics();  // the managers first, while their world stands
    world_.reset();
    testing_support::ResetGameStatics();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  bool ok() const { return canvas_ != nullptr; }
  // The screen's size: 720 x 1280 unless QUORVAN_BENCH_SIZE names another (64 to 8192 a side).
  static int Width() { return Size().first; }
  static int Height() { return Size().second; }
  static std::pair<int, int> Size() {
    int w = 0, h = 0;
    const char* named = std::getenv("QUORVAN_BENCH_SIZE");
    if (named && std::sscanf(named, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 8192 && h <= 8192)
      return {w, h};
    return {720, 1280};
  }
  engine::World& world() { return *world_; }
  engine::desktop::UiRenderer& renderer() { return canvas_->renderer(); }

 protected:
  void LoadFirstScene() { world_->LoadFirstScene(GameManager::BuildFirstScene); }

  std::filesystem::path data_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::desktop::OffscreenCanvas> canvas_;
};
