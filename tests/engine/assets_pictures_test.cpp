// Pictures at the size they are drawn: decoded filtered down and premultiplied, kept in one
// cache within its budget (least recently drawn let go of first, never what the last frames
// drew), decoded on the worker pool and asked again for a new scale, a bundle's released; the
// game's own reads of a picture still give its pixels at its own size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "engine/assets/asset_bundle.h"
#include "engine/media/codecs.h"
#include "engine/media/picture_cache.h"
#include "engine/engine.h"
#include "tests/support/heap_count.h"
#include "tests/support/temp_world.h"

namespace {

namespace fs = std::filesystem;
using engine::Picture;
using engine::PictureCache;
using engine::codecs::RgbaImage;

RgbaImage Solid(int w, int h, std::array<uint8_t, 4> rgba) {
  RgbaImage img{w, h, {}};
  for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), rgba.begin(), rgba.end());
  return img;
}

// Left half opaque red, right half transparent green (a colour no pixel shows).
RgbaImage RedBesideClear(int w, int h) {
  RgbaImage img{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.rgba.insert(img.rgba.end(), x < w / 2 ? std::initializer_list<uint8_t>{255, 0, 0, 255}
                                                : std::initializer_list<uint8_t>{0, 255, 0, 0});
  return img;
}

uint32_t Alpha(uint32_t p) { return p >> 24; }
uint32_t Red(uint32_t p) { return (p >> 16) & 255; }
uint32_t Green(uint32_t p) { return (p >> 8) & 255; }

TEST(PictureDecodingTest, DecodesFilteredDownPremultipliedAndWholeAtItsOwnSize) {
  // At its own size: every pixel premultiplied, rows from the top.
  RgbaImage half = Solid(2, 2, {200, 100, 50, 128});
  half.rgba[0] = 255, half.rgba[1] = 0, half.rgba[2] = 0, half.rgba[3] = 255;  // top left opaque red
  auto own = engine::codecs::DecodePngScaled(engine::codecs::EncodePng(half), 0, 0);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->width, 2);
  EXPECT_EQ(own->argb[0], 0xFFFF0000u);
  EXPECT_EQ(own->argb[3], (128u << 24) | (100u << 16) | (50u << 8) | 25u);  // 200, 100, 50 at half alpha

  // Made smaller: one colour stays that colour to the edges, and the size asked is kept.
  auto flat = engine::codecs::DecodePngScaled(engine::codecs::EncodePng(Solid(128, 96, {30, 60, 90, 255})), 72, 54);
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->width, 72);
  EXPECT_EQ(flat->height, 54);
  for (uint32_t p : flat->argb) ASSERT_EQ(p, 0xFF1E3C5Au);

  // The transparent half's colour never bleeds into the edge; the red half stays red.
  auto edge = engine::codecs::DecodePngScaled(engine::codecs::EncodePng(RedBesideClear(64, 8)), 36, 4);
  ASSERT_TRUE(edge);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 36; ++x) {
      const uint32_t p = edge->argb[static_cast<size_t>(y) * 36 + x];
      EXPECT_EQ(Green(p), 0u) << x;
      EXPECT_LE(Red(p), Alpha(p)) << x;
      if (x < 14) EXPECT_EQ(p, 0xFFFF0000u) << x;
      if (x > 21) EXPECT_EQ(p, 0u) << x;
    }

  // Never made larger than its own size.
  auto larger = engine::codecs::DecodePngScaled(engine::codecs::EncodePng(Solid(4, 4, {1, 2, 3, 255})), 40, 2);
  ASSERT_TRUE(larger);
  EXPECT_EQ(larger->width, 4);
  EXPECT_EQ(larger->height, 2);
}

// Rows of every kind a drawing has (runs of one colour, edges, noise, clear and translucent
// parts), which libpng's own packing filters each way it knows.
RgbaImage Busy(int w, int h) {
  RgbaImage img{w, h, {}};
  uint32_t seed = 72;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t r = next() >> 8;
      const int kind = (x / 5 + y / 3) % 4;
      const uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(r >> 16);
      const uint8_t c = kind == 3 ? static_cast<uint8_t>(r) : static_cast<uint8_t>(x * 7 + y);
      img.rgba.insert(img.rgba.end(), {c, static_cast<uint8_t>(r >> 8), static_cast<uint8_t>(y * 3), a});
    }
  return img;
}

TEST(PictureDecodingTest, AWholePictureAtItsOwnSizeGivesLibpngsPixelsPremultipliedForEveryPacking) {
  auto div255 = [](uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; };
  const struct {
    const char* what;
    RgbaImage image;
    engine::codecs::PngPacking packing;
  } cases[] = {
      {"filtered rows", Busy(61, 23), engine::codecs::PngPacking::Default},
      {"unfiltered rows", Busy(61, 23), engine::codecs::PngPacking::FastToDecode},
      {"one colour, unfiltered", Solid(300, 7, {10, 20, 30, 40}), engine::codecs::PngPacking::FastToDecode},
      {"one pixel", Solid(1, 1, {255, 128, 0, 200}), engine::codecs::PngPacking::Default},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string png = engine::codecs::EncodePng(c.image, c.packing);
    const auto straight = engine::codecs::DecodePng(png);
    const auto own = engine::codecs::DecodePngScaled(png, 0, 0);
    ASSERT_TRUE(straight && own);
    ASSERT_EQ(own->width, c.image.width);
    ASSERT_EQ(own->height, c.image.height);
    ASSERT_EQ(own->argb.size(), static_cast<size_t>(c.image.width) * c.image.height);
    for (size_t i = 0; i < own->argb.size(); ++i) {
      const uint8_t* q = straight->rgba.data() + 4 * i;
      const uint32_t a = q[3];
      ASSERT_EQ(own->argb[i], (a << 24) | (div255(q[0] * a) << 16) | (div255(q[1] * a) << 8) | div255(q[2] * a))
          << "pixel " << i;
    }
  }
}

// What a picture's pixels say of it: the renderer skips what an opaque one hides and fills a
// uniform one. A single odd pixel anywhere, in a block's middle or in the tail past the last
// whole block, changes the answer.
TEST(PictureDecodingTest, AShapeIsOpaqueOrUniformOnlyWhenEveryPixelIs) {
  struct Case {
    const char* what;
    int width, height;
    int oddAt;  // -1: none
    uint32_t odd;
    bool opaque, uniform;
  };
  const uint32_t solid = 0xff336699u;
  const Case cases[] = {
      {"all one opaque colour", 70, 9, -1, 0, true, true},
      {"one other opaque colour at the end", 70, 9, 629, 0xff000000u, true, false},
      {"one soft pixel in a block's middle", 70, 9, 100, 0xfe336699u, false, false},
      {"one soft pixel in the tail", 67, 1, 66, 0x80336699u, false, false},
      {"one soft pixel first", 3, 3, 0, 0x00000000u, false, false},
      {"empty", 0, 0, -1, 0, true, false},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> argb(static_cast<size_t>(c.width) * static_cast<size_t>(c.height), solid);
    if (c.oddAt >= 0) argb[static_cast<size_t>(c.oddAt)] = c.odd;
    const engine::PixelShape shape = engine::PixelShape::Of(argb.data(), c.width, c.height);
    EXPECT_EQ(shape.opaque, c.opaque) << c.what;
    EXPECT_EQ(shape.uniform, c.uniform) << c.what;
  }
  // A transparent picture alike in every pixel is uniform, not opaque.
  const std::vector<uint32_t> clear(64, 0u);
  const engine::PixelShape shape = engine::PixelShape::Of(clear.data(), 8, 8);
  EXPECT_TRUE(shape.uniform);
  EXPECT_FALSE(shape.opaque);
}

TEST(PictureDecodingTest, BrokenAndHugePicturesFailWithACause) {
  const std::string png = engine::codecs::EncodePng(Solid(64, 64, {9, 9, 9, 255}));
  std::string why;
  EXPECT_FALSE(engine::codecs::DecodePngScaled(png.substr(0, png.size() / 2), 32, 32, &why));
  EXPECT_FALSE(why.empty());
  std::string flipped = png;
  flipped[png.size() / 2] ^= 0x55;
  why.clear();
  EXPECT_FALSE(engine::codecs::DecodePngScaled(flipped, 32, 32, &why));
  EXPECT_FALSE(why.empty());
  // Whole, at its own size, as the reading of whole pictures takes them.
  for (const std::string& broken : {png.substr(0, png.size() - 20), flipped}) {
    why.clear();
    EXPECT_FALSE(engine::codecs::DecodePngScaled(broken, 0, 0, &why));
    EXPECT_FALSE(why.empty());
  }
  std::string huge = png;
  huge[16] = huge[17] = huge[20] = huge[21] = 0x7F;  // declares about 2 billion a side
  EXPECT_FALSE(engine::codecs::DecodePngScaled(huge, 32, 32, &why));
  EXPECT_EQ(why, "PNG size out of range");
}

// A picture of its own bytes, shown at `units` (what a build rendering at twice gives).
std::shared_ptr<Picture> MakePicture(const std::string& name, const RgbaImage& image, engine::Vector2 units,
                                     const std::string& group = "things") {
  auto bytes = std::make_shared<const std::string>(engine::codecs::EncodePng(image));
  return std::make_shared<Picture>(name, group, image.width, image.height, units,
                                   [bytes](std::string& out, std::string*) {
                                     out = *bytes;
                                     return true;
                                   });
}

class PictureCacheTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  void SetUp() override { cache().Reset(); }
  void TearDown() override {
    engine::WorkerPool::Instance().WaitIdle();
    cache().Reset();
  }
  static PictureCache& cache() { return PictureCache::Instance(); }
  // Asks for the pixels, lets the workers decode, and asks again in the next frame.
  std::shared_ptr<const engine::PicturePixels> Drawn(const std::shared_ptr<Picture>& p) {
    if (auto px = cache().Pixels(p)) return px;
    engine::WorkerPool::Instance().WaitIdle();
    return cache().Pixels(p);
  }
  // What the canvas pass does once a frame.
  static void NextFrame() { cache().NextFrame(); }
};

TEST_F(PictureCacheTest, APictureIsDecodedOnAWorkerAtTheSizeItIsDrawn) {
  auto door = MakePicture("door", Solid(200, 100, {10, 20, 30, 255}), {100, 50});
  // No canvas has said its scale: the picture's own size.
  EXPECT_EQ(cache().DrawSize(*door), std::make_pair(200, 100));
  cache().SetDrawScale(1.125f);
  EXPECT_EQ(cache().DrawSize(*door), std::make_pair(112, 56));  // its template size times the scale, in whole pixels
  EXPECT_FALSE(cache().Pixels(door)) << "the first ask finds nothing and queues the decoding";
  engine::WorkerPool::Instance().WaitIdle();
  auto px = cache().Pixels(door);
  ASSERT_TRUE(px);
  EXPECT_EQ(px->width, 112);
  EXPECT_EQ(px->height, 56);
  EXPECT_TRUE(px->shape.opaque);
  EXPECT_TRUE(px->shape.uniform);
  const auto s = cache().stats();
  EXPECT_EQ(s.decodes, 1);
  EXPECT_EQ(s.misses, 1);
  EXPECT_EQ(s.hits, 1);
  EXPECT_EQ(s.bytes, 112 * 56 * 4);
  EXPECT_EQ(s.pictures, 1);

  // A new scale: the old pixels draw until the new ones are there, never above its own size.
  cache().SetDrawScale(4.0f);
  EXPECT_EQ(cache().Pixels(door), px);
  engine::WorkerPool::Instance().WaitIdle();
  auto again = cache().Pixels(door);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->width, 200);
  EXPECT_EQ(cache().stats().bytes, 200 * 100 * 4);
  EXPECT_EQ(px->width, 112) << "a holder's pixels stay as they were";
}

TEST_F(PictureCacheTest, APictureDrawnLargerThanItsTemplateSizeIsDecodedAgainLargerUpToItsOwnSize) {
  cache().SetDrawScale(1.0f);
  auto icon = MakePicture("icon", Solid(160, 80, {40, 50, 60, 255}), {40, 20});
  auto small = Drawn(icon);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 40);
  // Drawn at 1.5 times its template size: the old copy draws until a larger one is decoded, a
  // step at or above what is drawn.
  EXPECT_EQ(cache().Pixels(icon, 60, 30), small);
  engine::WorkerPool::Instance().WaitIdle();
  auto larger = cache().Pixels(icon);
  ASSERT_TRUE(larger);
  EXPECT_GE(larger->width, 60);
  EXPECT_LE(larger->width, 80);
  EXPECT_NEAR(larger->height * 2, larger->width, 1);
  // Drawn smaller for a frame: kept as it is.
  EXPECT_EQ(cache().Pixels(icon, 20, 10), larger);
  NextFrame();
  // Drawn far larger: never above its own size.
  cache().Pixels(icon, 1000, 500);
  engine::WorkerPool::Instance().WaitIdle();
  EXPECT_EQ(cache().Pixels(icon)->width, 160);
  EXPECT_EQ(cache().DrawSize(*icon), std::make_pair(160, 80));
}

// Drawn only at a smaller size for a while, a picture is decoded again at that size; drawn at
// two sizes, or smaller only for a moment (a tween), it keeps its larger decoding.
TEST_F(PictureCacheTest, APictureDrawnSmallerForAWhileIsDecodedAgainAtThatSize) {
  cache().SetDrawScale(1.0f);
  auto pop = MakePicture("pop", Solid(200, 200, {40, 50, 60, 255}), {100, 100});
  auto shown = Drawn(pop);
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->width, 100);
  // Shrinking under a tween: a new size each frame.
  for (int f = 0; f < 40; ++f, NextFrame()) EXPECT_EQ(cache().Pixels(pop, 99.0f - f, 99.0f - f), shown);
  // At two sizes each frame: the larger decoding stays.
  for (int f = 0; f < 40; ++f, NextFrame()) {
    EXPECT_EQ(cache().Pixels(pop, 60, 60), shown);
    EXPECT_EQ(cache().Pixels(pop, 100, 100), shown);
  }
  engine::WorkerPool::Instance().WaitIdle();
  EXPECT_EQ(cache().stats().decodes, 1);
  // At one smaller size: after a while decoded again there, drawn from the larger meanwhile.
  for (uint64_t f = 0; f <= PictureCache::kSettleFrames; ++f, NextFrame())
    EXPECT_EQ(cache().Pixels(pop, 54, 54), shown);
  engine::WorkerPool::Instance().WaitIdle();
  auto settled = cache().Pixels(pop, 54, 54);
  ASSERT_TRUE(settled);
  EXPECT_EQ(settled->width, 54);
  EXPECT_EQ(cache().DrawSize(*pop), std::make_pair(54, 54));
  EXPECT_EQ(cache().stats().bytes, 54 * 54 * 4);
  // Drawn larger again: decoded larger again.
  cache().Pixels(pop, 100, 100);
  engine::WorkerPool::Instance().WaitIdle();
  EXPECT_GE(cache().Pixels(pop, 100, 100)->width, 100);
}

TEST_F(PictureCacheTest, TheLeastRecentlyDrawnGoFirstButNeverWhatTheLastFramesDrew) {
  cache().SetDrawScale(1.0f);
  const int64_t one = 64 * 64 * 4;
  cache().SetBudget(2 * one);
  auto a = MakePicture("a", Solid(64, 64, {1, 0, 0, 255}), {});
  auto b = MakePicture("b", Solid(64, 64, {2, 0, 0, 255}), {});
  auto c = MakePicture("c", Solid(64, 64, {3, 0, 0, 255}), {});
  ASSERT_TRUE(Drawn(a));
  NextFrame();
  ASSERT_TRUE(Drawn(b));
  NextFrame();
  NextFrame();
  ASSERT_TRUE(cache().Pixels(b));  // b drawn again: a is now the least recently drawn
  ASSERT_TRUE(Drawn(c));
  EXPECT_EQ(cache().stats().bytes, 2 * one);
  EXPECT_EQ(cache().stats().released, 1);
  EXPECT_TRUE(cache().Pixels(b));
  EXPECT_TRUE(cache().Pixels(c));
  EXPECT_FALSE(cache().Pixels(a)) << "let go of, and decoded again when drawn again";

  // A screen larger than the budget still draws whole: what this frame and the last drew stays.
  engine::WorkerPool::Instance().WaitIdle();
  EXPECT_TRUE(cache().Pixels(a));
  EXPECT_TRUE(cache().Pixels(b));
  EXPECT_TRUE(cache().Pixels(c));
  EXPECT_EQ(cache().stats().bytes, 3 * one);
  EXPECT_EQ(cache().stats().peakBytes, 3 * one);
  NextFrame();
  EXPECT_EQ(cache().stats().bytes, 3 * one);
  NextFrame();
  NextFrame();
  EXPECT_EQ(cache().stats().bytes, 2 * one) << "once they are older, the budget holds again";

  // A picture no one holds any more leaves the cache with it.
  const int before = cache().stats().pictures;
  a.reset(), b.reset(), c.reset();
  EXPECT_EQ(cache().stats().pictures, 0) << before;
  EXPECT_EQ(cache().stats().bytes, 0);
}

// With no frame drawn (a headless run), what is decoded ahead of need counts against the budget
// and is let go of as anything else is, least recently used first: the cache never holds more
// than its budget and the one picture just decoded. What a drawing asks for stays, as ever.
TEST_F(PictureCacheTest, WithoutDrawingTheDecodingsAheadStayWithinTheBudget) {
  cache().SetDrawScale(1.0f);
  const int64_t one = 64 * 64 * 4;
  cache().SetBudget(3 * one);
  std::vector<std::shared_ptr<Picture>> ahead;
  for (int i = 0; i < 10; ++i)
    ahead.push_back(MakePicture("ahead" + std::to_string(i), Solid(64, 64, {static_cast<uint8_t>(i), 0, 0, 255}), {}));
  int ready = 0;
  cache().Prefetch(ahead, [&] { ++ready; });
  engine::WorkerPool::Instance().WaitIdle();
  world().Step();
  EXPECT_EQ(ready, 1) << "every picture was decoded once";
  EXPECT_EQ(cache().stats().decodes, 10);
  EXPECT_EQ(cache().stats().bytes, 3 * one);
  EXPECT_LE(cache().stats().peakBytes, 4 * one) << "never more than the budget and the picture just decoded";
  EXPECT_EQ(cache().stats().released, 7);
  for (int frame = 0; frame < 5; ++frame) {
    NextFrame();
    cache().Prefetch(ahead);  // asked again and again, as a screen's exits are
    engine::WorkerPool::Instance().WaitIdle();
    world().Step();
    EXPECT_LE(cache().stats().bytes, 3 * one) << "frame " << frame;
  }

  // A drawn picture is never let go of for the pictures decoded ahead.
  auto shown = MakePicture("shown", Solid(64, 64, {9, 9, 9, 255}), {});
  ASSERT_TRUE(Drawn(shown));
  cache().Prefetch(ahead);
  engine::WorkerPool::Instance().WaitIdle();
  EXPECT_TRUE(cache().Pixels(shown)) << "drawn this frame";
  EXPECT_EQ(cache().stats().bytes, 3 * one);
}

TEST_F(PictureCacheTest, APrefetchSaysWhenItsPicturesAreReadyAndABundlesPicturesAreLetGoOf) {
  cache().SetDrawScale(0.5f);
  auto a = MakePicture("a", Solid(32, 32, {5, 5, 5, 255}), {});
  auto b = MakePicture("b", RedBesideClear(32, 32), {}, "other");
  int ready = 0;
  cache().Prefetch({a, b, a}, [&] { ++ready; });
  EXPECT_EQ(ready, 0);
  engine::WorkerPool::Instance().WaitIdle();
  EXPECT_EQ(ready, 0) << "told on the main thread";
  world().Step();
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(cache().stats().decodes, 2);
  // Held already: told inside the call, nothing decoded again.
  cache().Prefetch({a, b}, [&] { ++ready; });
  EXPECT_EQ(ready, 2);
  EXPECT_EQ(cache().stats().decodes, 2);
  ASSERT_TRUE(cache().Pixels(b));
  EXPECT_FALSE(cache().Pixels(b)->shape.opaque);

  EXPECT_EQ(cache().ReleaseGroup("things"), 1);
  EXPECT_EQ(cache().stats().bytes, 16 * 16 * 4);
  EXPECT_TRUE(cache().Pixels(b)) << "another bundle's stay";
  EXPECT_FALSE(cache().Pixels(a));
}

TEST_F(PictureCacheTest, APictureThatCannotBeDecodedIsSaidOnceAndDrawsNothing) {
  auto broken =
      std::make_shared<Picture>("torn", "things", 8, 8, engine::Vector2{}, [](std::string& out, std::string*) {
        out = "\x89PNG not really";
        return true;
      });
  engine::LogCapture log;
  int ready = 0;
  cache().Prefetch({broken}, [&] { ++ready; });
  for (int i = 0; i < 3; ++i) {
    engine::WorkerPool::Instance().WaitIdle();
    world().Step();
    EXPECT_FALSE(cache().Pixels(broken));
  }
  EXPECT_EQ(ready, 1) << "a prefetch hears back whatever became of its pictures";
  int said = 0;
  for (const auto& line : log.Lines())
    said += line.level == engine::LogLevel::Error &&
            line.text.find("Picture \"torn\" of bundle \"things\" cannot be decoded") == 0;
  EXPECT_EQ(said, 1);
  EXPECT_EQ(cache().stats().failures, 1);
  EXPECT_EQ(cache().stats().decodes, 0);
}

// Memory that runs short while a picture is decoded: the decoding is given up, the budget comes
// down, every decoding the last frames did not draw is let go of, one line says so, and the
// picture is decoded again when it is drawn again; a prefetch hears back all the same. Nothing
// is lost: each picture draws whole once there is memory again.
TEST_F(PictureCacheTest, ADecodingShortOfMemoryLowersTheBudgetLetsGoOfTheCacheAndIsDecodedAgainWhenDrawn) {
  if (!testing_support::HeapCounting()) GTEST_SKIP() << "a sanitizer keeps its own allocator: none can be failed";
  cache().SetBudget(int64_t{64} << 20);
  auto held = MakePicture("held", Solid(64, 64, {9, 9, 9, 255}), {});
  ASSERT_TRUE(Drawn(held));
  NextFrame();
  NextFrame();
  auto door = MakePicture("door", Solid(200, 100, {10, 20, 30, 255}), {});
  engine::LogCapture log;
  int ready = 0;
  {
    // The door's pixels (80 kB) cannot be had; the held picture's (16 kB) and the line's can.
    auto failing = testing_support::FailingAllocations::FromSize(64 * 1024);
    cache().Prefetch({door}, [&] { ++ready; });
    engine::WorkerPool::Instance().WaitIdle();
    EXPECT_GE(testing_support::FailingAllocations::Failed(), 1);
  }
  world().Step();
  EXPECT_EQ(ready, 1) << "the prefetch hears back";
  int said = 0;
  for (const auto& line : log.Lines())
    said += line.level == engine::LogLevel::Warning &&
            line.text.find(
                "Out of memory decoding the picture \"door\" of bundle \"things\"; the pictures' budget "
                "is lowered to 8 MB") == 0;
  EXPECT_EQ(said, 1) << "one line";
  const auto s = cache().stats();
  EXPECT_EQ(s.budget, PictureCache::kShortMemoryFloor) << "half of what was held, no lower than the floor";
  EXPECT_EQ(s.pictures, 0) << "every decoding the last frames did not draw let go of";
  EXPECT_EQ(s.memoryShort, 1);
  EXPECT_EQ(s.failures, 0) << "not a picture that cannot be decoded";
  // With memory again, both draw whole.
  auto px = Drawn(door);
  ASSERT_TRUE(px);
  EXPECT_EQ(px->width, 200);
  EXPECT_EQ(px->argb.front(), 0xFF0A141Eu);
  EXPECT_TRUE(Drawn(held));
}

TEST_F(PictureCacheTest, ADecodingShortOfMemoryWithNothingLeftToGiveBackIsAPictureNotDrawn) {
  if (!testing_support::HeapCounting()) GTEST_SKIP() << "a sanitizer keeps its own allocator: none can be failed";
  cache().SetBudget(PictureCache::kShortMemoryFloor);
  auto door = MakePicture("door", Solid(200, 100, {10, 20, 30, 255}), {});
  engine::LogCapture log;
  {
    auto failing = testing_support::FailingAllocations::FromSize(64 * 1024);
    EXPECT_FALSE(cache().Pixels(door));
    engine::WorkerPool::Instance().WaitIdle();
  }
  world().Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Out of memory decoding the picture \"door\" of bundle "
                           "\"things\"; it is not drawn"));
  EXPECT_EQ(cache().stats().failures, 1);
  EXPECT_FALSE(Drawn(door)) << "asked no more, as a picture that cannot be decoded";
}

TEST_F(PictureCacheTest, TheGamesOwnReadsGiveThePictureWholeAndAWriteMakesItsPixelsItsOwn) {
  RgbaImage image = RedBesideClear(4, 2);
  image.rgba[0] = 7;  // top left: (7, 0, 0, 255)
  auto texture = engine::Texture2D::FromPicture("door", MakePicture("door", image, {2, 1}));
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(texture->GetPixel32(0, 1), (engine::Color32{7, 0, 0, 255}));  // rows from the bottom
  EXPECT_EQ(texture->GetPixel32(3, 0), (engine::Color32{0, 255, 0, 0}));
  EXPECT_EQ(texture->GetPixels32().size(), 8u);
  EXPECT_TRUE(texture->picture()) << "reads leave it a picture";
  EXPECT_EQ(cache().stats().decodes, 0) << "and decode nothing for drawing";
  texture->SetPixel(1, 1, engine::Color::blue());
  EXPECT_FALSE(texture->picture()) << "drawn from its own pixels from now on";
  EXPECT_EQ(texture->GetPixel32(0, 1), (engine::Color32{7, 0, 0, 255}));
  EXPECT_EQ(texture->GetPixel32(1, 1), (engine::Color32{0, 0, 255, 255}));
}

// A bundle's sprites cost their header until drawn; their template size comes from the packer.
TEST_F(PictureCacheTest, BundleSpritesAreDecodedOnlyWhenDrawnAtTheirTemplateSize) {
  const fs::path folder = dataDir() / "src" / "pics";
  fs::create_directories(folder / "sprites");
  ASSERT_TRUE(
      engine::files::WriteAtomic(folder / "manifest.json", R"({"folders":[{"folder":"sprites","type":"sprite"}]})"));
  // A drawing authored at 50 x 25 units, rendered by the build at twice that.
  ASSERT_TRUE(engine::files::WriteAtomic(
      folder / "sprites" / "lamp.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 50 25"></svg>)"));
  const fs::path rendered = dataDir() / "rendered";
  fs::create_directories(rendered / "sprites");
  ASSERT_TRUE(engine::files::WriteAtomic(rendered / "sprites" / "lamp.png",
                                         engine::codecs::EncodePng(Solid(100, 50, {90, 80, 70, 255}))));
  const fs::path file = dataDir() / "assets" / "Android" / "pics";
  std::string error;
  ASSERT_TRUE(engine::PackBundle(folder, "pics", file, &error, nullptr, rendered)) << error;

  auto bundle = engine::AssetBundle::LoadFromFile(file.string());
  ASSERT_TRUE(bundle);
  cache().SetDrawScale(1.5f);
  auto lamp = bundle->LoadAsset<engine::Sprite>("lamp");
  ASSERT_TRUE(lamp);
  EXPECT_EQ(lamp->rect().width, 100) << "the sprite keeps the size of its pixels";
  ASSERT_TRUE(lamp->texture()->picture());
  EXPECT_EQ(lamp->texture()->picture()->units().x, 50);
  EXPECT_EQ(cache().stats().decodes, 0);
  auto px = Drawn(lamp->texture()->picture());
  ASSERT_TRUE(px);
  EXPECT_EQ(px->width, 75);
  EXPECT_EQ(px->height, 37);  // 37.5, in whole pixels
  EXPECT_EQ(px->argb[0], 0xFF5A5046u);

  // Unloaded, a held sprite still decodes: its file is read again.
  bundle->ReleasePictures();
  bundle->Unload(true);
  EXPECT_TRUE(Drawn(lamp->texture()->picture()));
  engine::AssetBundle::UnloadAllAssetBundles(true);
}

// Pixels that filtering changes: a gradient of colour and alpha, with clear and opaque parts.
RgbaImage Gradient(int w, int h) {
  RgbaImage img{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t a = x < w / 4 ? 0 : x > w / 2 ? 255 : static_cast<uint8_t>((x * 37 + y * 11) % 256);
      img.rgba.insert(img.rgba.end(), {static_cast<uint8_t>(x * 255 / w), static_cast<uint8_t>(y * 255 / h),
                                       static_cast<uint8_t>((x + y) % 256), a});
    }
  return img;
}

// The build packs a drawn picture unfiltered, its pixels unchanged, with a copy at the size a
// common window draws it; the cache reads that copy for a decoding at or below its size, which
// gives exactly the pixels the whole picture decoded at that size gives.
TEST_F(PictureCacheTest, ADrawnPictureCarriesACopyAtTheCommonWindowsSizeThatDecodesAsTheWholeOneWould) {
  const fs::path folder = dataDir() / "src" / "pics";
  fs::create_directories(folder / "sprites");
  ASSERT_TRUE(
      engine::files::WriteAtomic(folder / "manifest.json", R"({"folders":[{"folder":"sprites","type":"sprite"}]})"));
  ASSERT_TRUE(engine::files::WriteAtomic(
      folder / "sprites" / "map.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="90" viewBox="0 0 60 45"></svg>)"));
  const fs::path rendered = dataDir() / "rendered";
  fs::create_directories(rendered / "sprites");
  const RgbaImage source = Gradient(120, 90);
  const std::string original = engine::codecs::EncodePng(source);
  ASSERT_TRUE(engine::files::WriteAtomic(rendered / "sprites" / "map.png", original));
  const fs::path file = dataDir() / "assets" / "Android" / "pics";
  std::string error;
  ASSERT_TRUE(engine::PackBundle(folder, "pics", file, &error, nullptr, rendered, 1.125f)) << error;

  auto bundle = engine::AssetBundle::LoadFromFile(file.string());
  ASSERT_TRUE(bundle);
  auto map = bundle->LoadAsset<engine::Sprite>("map");
  ASSERT_TRUE(map && map->texture()->picture());
  const auto& picture = *map->texture()->picture();
  std::string whole, bytes;
  ASSERT_TRUE(picture.Read(whole, nullptr));
  // The same pixels, by both of the decoder's paths.
  EXPECT_EQ(engine::codecs::DecodePng(whole)->rgba, source.rgba);
  EXPECT_EQ(engine::codecs::DecodePngScaled(whole, 0, 0)->argb, engine::codecs::DecodePngScaled(original, 0, 0)->argb);
  // 60 x 45 units at 1.125: 67 x 50 in whole pixels.
  cache().SetDrawScale(1.125f);
  EXPECT_EQ(cache().DrawSize(picture), std::make_pair(67, 50));
  struct Ask {
    int w, h;
    int readW, readH;  // the size of what is read
  } asks[] = {{67, 50, 67, 50}, {40, 30, 67, 50}, {68, 50, 120, 90}, {120, 90, 120, 90}};
  for (const Ask& a : asks) {
    SCOPED_TRACE(testing::Message() << a.w << "x" << a.h);
    ASSERT_TRUE(picture.ReadFor(a.w, a.h, bytes, nullptr));
    const auto info = engine::codecs::ReadPngInfo(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, a.readW);
    EXPECT_EQ(info->height, a.readH);
  }
  auto px = Drawn(map->texture()->picture());
  ASSERT_TRUE(px);
  EXPECT_EQ(px->argb, engine::codecs::DecodePngScaled(original, 67, 50)->argb) << "as the whole picture decodes";

  // A copy whose bytes are not of the size it was added at is passed over for the whole picture.
  auto odd = MakePicture("odd", source, {60, 45});
  const std::string small = engine::codecs::EncodePng(Solid(50, 40, {1, 2, 3, 255}));
  odd->AddSmaller(67, 50, [small](std::string& out, std::string*) {
    out = small;
    return true;
  });
  ASSERT_TRUE(odd->ReadFor(67, 50, bytes, nullptr));
  EXPECT_EQ(engine::codecs::ReadPngInfo(bytes)->width, 120);
  engine::AssetBundle::UnloadAllAssetBundles(true);
}

// Decodings wait in the order asked, but what a drawing lacks goes before what was asked ahead
// of need: a picture drawn now, and one asked ahead and drawn before its turn came.
TEST_F(PictureCacheTest, WhatADrawingLacksIsDecodedBeforeWhatWasAskedAheadOfNeed) {
  cache().SetDrawScale(1.0f);
  // Every worker held, so that all is asked before any decoding begins; then one let go, which
  // decodes everything in turn, in the order the cache hands it out.
  std::mutex m;
  std::condition_variable changed;
  int released = 0, holding = 0;
  for (int i = 0; i < engine::WorkerPool::kMaxWorkers; ++i)
    engine::WorkerPool::Instance().Run([&, i] {
      std::unique_lock<std::mutex> lock(m);
      ++holding;
      changed.notify_all();
      changed.wait(lock, [&] { return released > i; });
    });
  // The waits below are bounds against a hang, never timings: each ends once its state is
  // reached, and the order is checked only when every worker was held.
  std::unique_lock<std::mutex> held(m);
  changed.wait_for(held, std::chrono::seconds(120), [&] { return holding == engine::WorkerPool::kMaxWorkers; });
  held.unlock();
  std::vector<std::string> reads;
  auto logged = [&](const std::string& name) {
    auto bytes = std::make_shared<const std::string>(engine::codecs::EncodePng(Solid(8, 8, {5, 5, 5, 255})));
    return std::make_shared<Picture>(name, "things", 8, 8, engine::Vector2{8, 8},
                                     [&, name, bytes](std::string& out, std::string*) {
                                       std::lock_guard<std::mutex> lock(m);
                                       reads.push_back(name);
                                       changed.notify_all();
                                       out = *bytes;
                                       return true;
                                     });
  };
  std::vector<std::shared_ptr<Picture>> ahead;
  for (int i = 0; i < 40; ++i) ahead.push_back(logged("ahead" + std::to_string(i)));
  cache().Prefetch(ahead);
  auto drawn = logged("drawn");
  EXPECT_FALSE(cache().Pixels(drawn));
  EXPECT_FALSE(cache().Pixels(ahead[30])) << "asked ahead, not begun: drawn now";
  held.lock();
  released = 1;
  changed.notify_all();
  // One worker decodes all in turn; the others are let go only once it has, so none can take a
  // turn out of order.
  EXPECT_TRUE(changed.wait_for(held, std::chrono::seconds(120), [&] { return reads.size() == 41; }));
  released = engine::WorkerPool::kMaxWorkers;
  changed.notify_all();
  held.unlock();
  engine::WorkerPool::Instance().WaitIdle();
  ASSERT_EQ(reads.size(), 41u);
  // The two drawn ones first, then the rest in the order asked.
  std::vector<std::string> want = {"drawn", "ahead30"};
  for (int i = 0; i < 40; ++i)
    if (i != 30) want.push_back("ahead" + std::to_string(i));
  if (holding == engine::WorkerPool::kMaxWorkers) EXPECT_EQ(reads, want);
  EXPECT_TRUE(cache().Pixels(drawn));
  EXPECT_TRUE(cache().Pixels(ahead[30]));
}

// Decodings ahead take at most kPrefetchSlots workers, and what a drawing then lacks is decoded
// beside them; the cache counts every decoding queued, waiting its turn or under way until it
// is done, and a picture as pending until it has pixels.
TEST_F(PictureCacheTest, DecodingsAheadTakeAFewWorkersAndWhatADrawingLacksIsDecodedBesideThem) {
  cache().SetDrawScale(1.0f);
  std::mutex m;
  std::condition_variable changed;
  bool open = false, drawnOpen = false;
  int reading = 0;
  std::vector<std::string> reads;
  // Every read waits at its own gate, so no decoding ends before the test has asked about it.
  auto gated = [&](const std::string& name, bool* gate) {
    auto bytes = std::make_shared<const std::string>(engine::codecs::EncodePng(Solid(8, 8, {5, 5, 5, 255})));
    return std::make_shared<Picture>(name, "things", 8, 8, engine::Vector2{8, 8},
                                     [&, name, gate, bytes](std::string& out, std::string*) {
                                       std::unique_lock<std::mutex> lock(m);
                                       reads.push_back(name);
                                       ++reading;
                                       changed.notify_all();
                                       changed.wait(lock, [&] { return *gate; });
                                       out = *bytes;
                                       return true;
                                     });
  };
  // However the test ends, no read stays held at its gate.
  struct OpenAtTheEnd {
    std::mutex& m;
    std::condition_variable& changed;
    bool& open;
    bool& drawnOpen;
    ~OpenAtTheEnd() {
      {
        std::lock_guard<std::mutex> lock(m);
        open = drawnOpen = true;
        changed.notify_all();
      }
      engine::WorkerPool::Instance().WaitIdle();  // no read outlives what it writes into
    }
  } openAtTheEnd{m, changed, open, drawnOpen};
  std::vector<std::shared_ptr<Picture>> ahead;
  for (int i = 0; i < 10; ++i) ahead.push_back(gated("ahead" + std::to_string(i), &open));
  int ready = 0;
  cache().Prefetch(ahead, [&] { ++ready; });
  std::unique_lock<std::mutex> lock(m);
  ASSERT_TRUE(
      changed.wait_for(lock, std::chrono::seconds(60), [&] { return reading == PictureCache::kPrefetchSlots; }));
  lock.unlock();
  EXPECT_EQ(cache().inFlight(), 10);
  EXPECT_TRUE(cache().Pending(*ahead[9]));
  auto drawn = gated("drawn", &drawnOpen);
  EXPECT_FALSE(cache().Pixels(drawn));
  EXPECT_TRUE(cache().Pending(*drawn));
  EXPECT_EQ(cache().inFlight(), 11);
  lock.lock();
  EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] {
    return std::find(reads.begin(), reads.end(), "drawn") != reads.end();
  })) << "a drawing's picture waits behind the decodings ahead";
  EXPECT_EQ(reading, PictureCache::kPrefetchSlots + 1) << "a fourth decoding ahead began";
  lock.unlock();
  // Read, and held at its gate: still pending, beside the decodings ahead.
  EXPECT_TRUE(cache().Pending(*drawn));
  EXPECT_EQ(cache().inFlight(), 11);
  lock.lock();
  open = drawnOpen = true;
  changed.notify_all();
  lock.unlock();
  engine::WorkerPool::Instance().WaitIdle();
  world().Step();
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(cache().inFlight(), 0);
  EXPECT_EQ(reads.size(), 11u);
  EXPECT_FALSE(cache().Pending(*drawn));
  for (const auto& picture : ahead) EXPECT_FALSE(cache().Pending(*picture)) << picture->name();
}

}  // namespace
