// A frame is shown whole or not at all: while a shown picture is still being decoded, the
// renderer keeps the frame before and counts the frame as waiting; only once the wait has run
// out does it draw without the picture, and that frame is counted as drawn with a picture
// missing (what --stats reports and the open-latency benchmark reads).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/desktop/window.h"
#include "engine/media/codecs.h"
#include "engine/media/picture_cache.h"
#include "engine/ui/ui.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_world.h"

namespace {

using engine::Color32;
using engine::GameObject;
using engine::Image;
using engine::Picture;
using engine::PictureCache;
using engine::RectTransform;
using engine::desktop::OffscreenCanvas;

constexpr int W = 100, H = 100;

// Lets a picture's bytes be read only once the test says so, so its decoding is still under
// way across as many frames as the test draws.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    opened.wait(lock, [&] { return open; });
  }
};

class WholeFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PictureCache::Instance().Reset();
    std::string error;
    canvas = OffscreenCanvas::Create(fx.world(), W, H, {}, &error);
    ASSERT_NE(canvas, nullptr) << error;
    root = fx.world().CreateGameObject("Root");
    root->AddComponent<engine::Canvas>();
  }
  void TearDown() override {
    for (auto& g : gates) g->Open();
    engine::WorkerPool::Instance().WaitIdle();
    canvas.reset();
    PictureCache::Instance().Reset();
  }

  // A sprite of one colour whose bytes wait for its gate; `broken` bytes cannot be decoded.
  std::shared_ptr<engine::Sprite> Gated(const std::string& name, Color32 colour, bool broken = false) {
    engine::codecs::RgbaImage image;
    image.width = image.height = 8;
    image.rgba.resize(8 * 8 * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
      image.rgba[i] = colour.r, image.rgba[i + 1] = colour.g, image.rgba[i + 2] = colour.b, image.rgba[i + 3] = 255;
    }
    auto bytes =
        std::make_shared<const std::string>(broken ? std::string("not a picture") : engine::codecs::EncodePng(image));
    auto gate = std::make_shared<Gate>();
    gates.push_back(gate);
    auto picture = std::make_shared<Picture>(name, "test", 8, 8, engine::Vector2{8, 8},
                                             [bytes, gate](std::string& out, std::string*) {
                                               gate->Wait();
                                               out = *bytes;
                                               return true;
                                             });
    return engine::Sprite::FromTexture(engine::Texture2D::FromPicture(name, picture));
  }
  Image* Box(const char* name, float x, float y, float w, float h) {
    GameObject* go = fx.world().CreateGameObject(name, root);
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({x, y});
    rt->SetSizeDelta({w, h});
    return go->AddComponent<Image>();
  }
  void OpenGates() {
    for (auto& g : gates) g->Open();
    engine::WorkerPool::Instance().WaitIdle();
  }
  const engine::desktop::DrawStats& Draw() {
    fx.world().Step();
    canvas->Draw();
    return canvas->renderer().stats();
  }
  Color32 At(int x, int y) const { return canvas->Pixel(x, H - 1 - y); }
  const engine::desktop::DrawTotals& totals() const { return canvas->renderer().totals(); }

  testing_support::WorldFixture fx;
  std::unique_ptr<OffscreenCanvas> canvas;
  GameObject* root = nullptr;
  std::vector<std::shared_ptr<Gate>> gates;
};

bool Same(Color32 a, Color32 b) {
  return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}
const Color32 kRed{255, 0, 0, 255};
const Color32 kBlue{0, 0, 255, 255};
const Color32 kWhite{255, 255, 255, 255};

TEST_F(WholeFrameTest, AFrameWaitsForItsPicturesAndTheScreenKeepsTheWholeFrameBefore) {
  canvas->renderer().SetHoldLimit(60);  // longer than any worker takes, even under a sanitizer
  Image* picture = Box("Picture", 0, 0, 50, 50);
  picture->sprite = Gated("red", kRed);
  Image* plain = Box("Plain", 60, 60, 20, 20);
  plain->sprite = engine::Sprite::FromTexture(engine::Texture2D::Create("white", 4, 4, engine::Color::white()));

  // The first frame's picture is being decoded: nothing of the frame is drawn, not even the
  // plain box beside it.
  const auto& first = Draw();
  EXPECT_EQ(first.missing, 1);
  EXPECT_TRUE(first.held);
  EXPECT_FALSE(first.changed);
  EXPECT_FALSE(Same(At(70, 70), kWhite)) << "a frame waiting for a picture shows nothing of itself";
  EXPECT_FALSE(Same(At(10, 10), kRed));

  OpenGates();
  const auto& whole = Draw();
  EXPECT_EQ(whole.missing, 0);
  EXPECT_FALSE(whole.held);
  EXPECT_TRUE(Same(At(10, 10), kRed));
  EXPECT_TRUE(Same(At(70, 70), kWhite));

  // A new picture in place of the old, and the plain box moved: the screen keeps the whole
  // frame before, the old picture and the box where it was, until the new picture is in.
  picture->sprite = Gated("blue", kBlue);
  RectTransform::Of(plain->gameObject())->SetAnchoredPosition({60, 10});
  const auto& waiting = Draw();
  EXPECT_TRUE(waiting.held);
  EXPECT_TRUE(Same(At(10, 10), kRed)) << "the frame before stays whole";
  EXPECT_TRUE(Same(At(70, 70), kWhite));
  EXPECT_FALSE(Same(At(70, 20), kWhite));
  EXPECT_EQ(Draw().missing, 1) << "still waiting";

  OpenGates();
  const auto& next = Draw();
  EXPECT_FALSE(next.held);
  EXPECT_TRUE(Same(At(10, 10), kBlue));
  EXPECT_TRUE(Same(At(70, 20), kWhite));
  EXPECT_FALSE(Same(At(70, 70), kWhite));

  EXPECT_EQ(totals().frames, 5);
  EXPECT_EQ(totals().held, 3);
  EXPECT_EQ(totals().incomplete, 0) << "no frame was drawn with a shown picture missing";
}

TEST_F(WholeFrameTest, APictureThatCannotBeDecodedIsNotWaitedForOnceItHasFailed) {
  canvas->renderer().SetHoldLimit(60);
  Box("Broken", 0, 0, 50, 50)->sprite = Gated("broken", kRed, true);
  Image* plain = Box("Plain", 60, 60, 20, 20);
  plain->sprite = engine::Sprite::FromTexture(engine::Texture2D::Create("white", 4, 4, engine::Color::white()));
  EXPECT_TRUE(Draw().held) << "until its decoding is tried, it is a picture on its way";
  OpenGates();
  const auto& after = Draw();
  EXPECT_EQ(after.missing, 0);
  EXPECT_FALSE(after.held);
  EXPECT_TRUE(Same(At(70, 70), kWhite)) << "the rest of the frame draws";
  EXPECT_EQ(totals().incomplete, 0);
}

// How long a frame may wait: never (0), or a millisecond, after which the frame is drawn
// without the picture and counted.
struct Limit {
  const char* name;
  double seconds;
  int heldFirst;  // frames held before one is drawn
  friend std::ostream& operator<<(std::ostream& o, const Limit& l) { return o << l.name; }
};

class WaitLimitTest : public WholeFrameTest, public ::testing::WithParamInterface<Limit> {};

TEST_P(WaitLimitTest, AWaitPastItsLimitDrawsTheFrameWithoutThePictureAndCountsIt) {
  const Limit& limit = GetParam();
  canvas->renderer().SetHoldLimit(limit.seconds);
  Box("Picture", 0, 0, 50, 50)->sprite = Gated("red", kRed);
  for (int i = 0; i < limit.heldFirst; ++i) {
    EXPECT_TRUE(Draw().held);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto& drawn = Draw();
  EXPECT_FALSE(drawn.held);
  EXPECT_EQ(drawn.missing, 1);
  EXPECT_EQ(totals().incomplete, 1);
  EXPECT_EQ(totals().held, limit.heldFirst);
  if (limit.heldFirst > 0) EXPECT_GE(totals().longestHoldMs, limit.seconds * 1000);
  OpenGates();
  EXPECT_EQ(Draw().missing, 0);
  EXPECT_TRUE(Same(At(10, 10), kRed));
}

INSTANTIATE_TEST_SUITE_P(Limits, WaitLimitTest,
                         ::testing::Values(Limit{"never waits", 0, 0}, Limit{"waits a millisecond", 0.001, 1}),
                         testing_support::NamedCases{});

}  // namespace
