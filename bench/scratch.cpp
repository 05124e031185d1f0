// The scratch-to-reveal picture on a 1024 x 1024 picture with the default 80-pixel brush:
// one stroke frame (two squares, each followed by the upload) and one release's alpha sum.
// Targets: under 4 ms and under 2 ms.
#include <benchmark/benchmark.h>

#include "engine/media/material.h"
#include "engine/media/sprite.h"
#include "scenes/props/uidetb.h"
#include "tests/support/temp_world.h"

namespace {

UIDETB* MakePicture() {
  engine::GameObject* go = engine::GameObject::Create("Scratch");
  engine::RectTransform::Of(go)->SetSizeDelta({1024, 1024});
  auto* image = go->AddComponent<engine::Image>();
  image->sprite = engine::Sprite::FromTexture(engine::Texture2D::Create("Cover", 1024, 1024, {0.3f, 0.3f, 0.3f, 1}));
  image->material = engine::Material::Create("ScratchMat", "UI/RendTex");
  auto* op = go->AddComponent<UIDETB>();
  op->InitTex();
  return op;
}

void BM_StrokeFrame(benchmark::State& state) {
  testing_support::WorldFixture fixture;
  engine::Material::SetRecordWrites(false);
  UIDETB* op = MakePicture();
  float x = -400;
  for (auto _ : state) {
    op->DrawDiamond({x, 0});
    op->DrawDiamond({x - 5, 0});
    x = x > 400 ? -400 : x + 10;
  }
  engine::Material::SetRecordWrites(true);
}
BENCHMARK(BM_StrokeFrame)->Unit(benchmark::kMillisecond);

void BM_ReleaseAlphaSum(benchmark::State& state) {
  testing_support::WorldFixture fixture;
  UIDETB* op = MakePicture();
  for (auto _ : state) benchmark::DoNotOptimize(op->WorkingAlpha());
}
BENCHMARK(BM_ReleaseAlphaSum)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
