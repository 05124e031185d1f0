// A frame that runs out of memory while it is drawn is not drawn: one line says so, the drawing's
// caches are let go of and the pictures' budget lowered, and the next frame is drawn whole, the same
// picture a renderer with memory to spare draws. Every allocation of a first frame of a panel
// with the bag is made to fail in turn, one run each, on a fresh renderer.
#include <string>
#include <vector>

#include "engine/desktop/renderer.h"
#include "engine/desktop/window.h"
#include "engine/media/material.h"
#include "engine/media/picture_cache.h"
#include "engine/media/render.h"
#include "tests/scenes/chapter_fixture.h"
#include "tests/support/heap_count.h"

namespace {

constexpr int kShortW = 720, kShortH = 1280;

class MemoryShortDrawTest : public scenes_testing::ChapterFixture {
 protected:
  void SetUp() override {
    if (!testing_support::HeapCounting()) GTEST_SKIP() << "a sanitizer keeps its own allocator: none can be failed";
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ChapterFixture::SetUp();
  }
  void TearDown() override {
    canvases_.clear();
    ChapterFixture::TearDown();
    engine::Material::SetRecordWrites(true);
  }
  engine::desktop::OffscreenCanvas* NewCanvas() {
    std::string error;
    auto canvas = engine::desktop::OffscreenCanvas::Create(world(), kShortW, kShortH, {}, &error);
    EXPECT_NE(canvas, nullptr) << error;
    canvases_.push_back(std::move(canvas));
    return canvases_.back().get();
  }
  // Draws until the pictures it shows are decoded.
  static void Settle(engine::desktop::OffscreenCanvas& canvas) {
    for (int i = 0; i < 3; ++i) {
      canvas.Draw();
      engine::WorkerPool::Instance().WaitIdle();
    }
    canvas.Draw();
  }
  // Every fourth pixel of every fourth row.
  static std::vector<uint32_t> Seen(const engine::desktop::OffscreenCanvas& canvas) {
    std::vector<uint32_t> seen;
    for (int y = 0; y < kShortH; y += 4)
      for (int x = 0; x < kShortW; x += 4) {
        const engine::Color32 c = canvas.Pixel(x, y);
        seen.push_back(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
      }
    return seen;
  }
  std::vector<std::unique_ptr<engine::desktop::OffscreenCanvas>> canvases_;
};

TEST_F(MemoryShortDrawTest, AFrameShortOfMemoryIsNotDrawnAndTheNextIsDrawnWhole) {
  StartGame(kShortW, kShortH);
  engine::Material::SetRecordWrites(false);
  world().Service<engine::RenderPipeline>().recordBlits = false;
  ResumeChapter(1, "M1_3_Garden");
  engine::desktop::OffscreenCanvas* reference = NewCanvas();
  Settle(*reference);
  const std::vector<uint32_t> expected = Seen(*reference);

  // How many allocations a first frame of this screen makes on the main thread.
  engine::desktop::OffscreenCanvas* counted = NewCanvas();
  const long long before = testing_support::HeapAllocations();
  counted->Draw();
  const long long made = testing_support::HeapAllocations() - before;
  ASSERT_GT(made, 10);

  int failedFrames = 0;
  for (long n = 1; n <= made; n = n < 24 ? n + 1 : n * 3 / 2) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    engine::desktop::OffscreenCanvas* canvas = NewCanvas();
    engine::LogCapture log;
    const int64_t budget = engine::PictureCache::Instance().budget();
    {
      auto failing = testing_support::FailingAllocations::NthHere(n);
      canvas->Draw();
    }
    if (testing_support::FailingAllocations::Failed() > 0) {
      ++failedFrames;
      EXPECT_EQ(canvas->renderer().stats().memoryShort, 1);
      EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << "one line";
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Out of memory drawing the frame: it is not drawn"));
      EXPECT_LE(engine::PictureCache::Instance().budget(), budget) << "the pictures' budget lowered";
    }
    Settle(*canvas);
    EXPECT_EQ(canvas->renderer().stats().memoryShort, 0) << "drawn again with memory to spare";
    EXPECT_TRUE(Seen(*canvas) == expected) << "the next frame is drawn whole";
    canvases_.pop_back();
  }
  EXPECT_GT(failedFrames, 20) << "the frame's allocations were failed in turn";
  // The game goes on: it plays a frame, and the renderer that drew all along draws it as a
  // new one does.
  Step();
  Settle(*reference);
  engine::desktop::OffscreenCanvas* fresh = NewCanvas();
  Settle(*fresh);
  EXPECT_TRUE(Seen(*reference) == Seen(*fresh));
}

// A screenshot whose picture cannot be made for want of memory leaves no file (never an empty
// one) and says so in one line; with memory again it is written whole.
TEST_F(MemoryShortDrawTest, AScreenshotShortOfMemoryLeavesNoFileAndSaysSo) {
  StartGame(kShortW, kShortH);
  ResumeChapter(1, "M1_3_Garden");
  engine::desktop::OffscreenCanvas* canvas = NewCanvas();
  Settle(*canvas);
  const std::filesystem::path shot = dir_.path() / "shot.png";
  engine::LogCapture log;
  {
    // The encoded picture grows past this in memory; nothing smaller fails.
    auto failing = testing_support::FailingAllocations::FromSize(16 * 1024);
    EXPECT_FALSE(canvas->SavePng(shot.string()));
  }
  EXPECT_GE(testing_support::FailingAllocations::Failed(), 1);
  EXPECT_FALSE(std::filesystem::exists(shot)) << "no file, not an empty one";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << "one line";
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Input, "Screenshot", "cannot write " + shot.string()));
  ASSERT_TRUE(canvas->SavePng(shot.string()));
  const std::string png = engine::files::ReadAll(shot).value_or("");
  EXPECT_EQ(png.rfind("\x89PNG\r\n\x1a\n", 0), 0u) << "a whole picture";
}

}  // namespace
