// The desktop backend without a display: drawing into memory, the font's metric, the
// window's pop-ups and the mixer on SDL's silent driver.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include "engine/desktop/audio_device.h"
#include "engine/desktop/font.h"
#include "engine/desktop/popups.h"
#include "engine/desktop/window.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui.h"
#include "engine/core/check.h"
#include "tests/support/temp_world.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Vector2;
using engine::desktop::OffscreenCanvas;

constexpr int W = 200, H = 200;

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    canvas = OffscreenCanvas::Create(fx.world(), W, H, {}, &error);
    ASSERT_NE(canvas, nullptr) << error;
    root = fx.world().CreateGameObject("Root");
    root->AddComponent<engine::Canvas>();
  }
  void TearDown() override { canvas.reset(); }

  // A box placed in screen pixels from the bottom left.
  GameObject* Box(const char* name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* go = fx.world().CreateGameObject(name, parent ? parent : root);
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({x, y});
    rt->SetSizeDelta({w, h});
    return go;
  }
  Image* Fill(const char* name, GameObject* parent, float x, float y, float w, float h, Color c) {
    Image* img = Box(name, parent, x, y, w, h)->AddComponent<Image>();
    img->color = c;
    img->sprite = engine::Sprite::FromTexture(engine::Texture2D::Create("white", 4, 4, Color::white()));
    return img;
  }
  void Draw() {
    fx.world().Step();
    canvas->Draw();
  }
  // The pixel at engine coordinates (origin bottom left).
  Color32 At(int x, int y) const { return canvas->Pixel(x, H - 1 - y); }
  // The pixels that differ from what a renderer that never drew before draws.
  int DifferingFromAFreshDraw(engine::desktop::UiOverlay* overlay = nullptr) {
    std::string error;
    auto fresh = OffscreenCanvas::Create(fx.world(), W, H, {}, &error);
    if (!fresh) {
      ADD_FAILURE() << error;
      return -1;
    }
    fresh->renderer().SetOverlay(overlay);
    fresh->Draw();
    int differing = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Color32 a = canvas->Pixel(x, y), b = fresh->Pixel(x, y);
        differing += a.r != b.r || a.g != b.g || a.b != b.b;
      }
    return differing;
  }

  testing_support::WorldFixture fx;
  std::unique_ptr<OffscreenCanvas> canvas;
  GameObject* root = nullptr;
};

bool Near(Color32 a, Color32 b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
const Color32 kBackground{15, 15, 20, 255};
const Color32 kRed{255, 0, 0, 255};
const Color32 kBlue{0, 0, 255, 255};

// The command cache checks itself after each drawn frame in debug and sanitized builds; each
// planted break is found and said as a Program fault of the renderer.
TEST_F(DrawTest, TheCommandCacheFindsEachPlantedBreak) {
  using engine::desktop::UiRendererTesting;
  Fill("Back", nullptr, 0, 0, 200, 200, Color{0, 0, 1, 1});
  Fill("Front", nullptr, 20, 20, 50, 50, Color{1, 0, 0, 1});
  Draw();
  engine::desktop::UiRenderer& r = canvas->renderer();
  ASSERT_GE(UiRendererTesting::Commands(r), 2u);
  EXPECT_TRUE(r.Validate());

  std::vector<std::string> found;
  engine::CheckHandler previous = engine::SetCheckHandler(
      [&](std::string_view, std::string_view what, const engine::SourceLocation&) { found.emplace_back(what); });
  engine::LogCapture log;

  UiRendererTesting::RepeatLastCommand(r);
  EXPECT_FALSE(r.Validate());
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Program, "UiRenderer", "share an owner and an ordinal"));
  UiRendererTesting::DropLastCommand(r);
  EXPECT_TRUE(r.Validate());

  const int right = UiRendererTesting::LastRight(r);
  UiRendererTesting::LastRight(r) = W + 5;
  EXPECT_FALSE(r.Validate());
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Program, "UiRenderer", "writes outside the screen"));
  UiRendererTesting::LastRight(r) = right;

  const int layerEnd = UiRendererTesting::LayerEnd(r);
  UiRendererTesting::LayerEnd(r) = static_cast<int>(UiRendererTesting::Commands(r)) + 3;
  EXPECT_FALSE(r.Validate());
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Program, "UiRenderer", "the kept layer's dimming"));
  UiRendererTesting::LayerEnd(r) = layerEnd;

  engine::SetCheckHandler(std::move(previous));
  EXPECT_EQ(found.size(), 3u);
  EXPECT_TRUE(r.Validate());
  Draw();  // and the next frame draws on from the mended cache
}

TEST_F(DrawTest, ImagesDrawTheirColourInTheirRectangleOnly) {
  Fill("Red", nullptr, 20, 30, 50, 40, Color{1, 0, 0, 1});
  Draw();
  EXPECT_TRUE(Near(At(21, 31), kRed));
  EXPECT_TRUE(Near(At(68, 68), kRed));
  EXPECT_TRUE(Near(At(18, 31), kBackground));
  EXPECT_TRUE(Near(At(21, 72), kBackground));
}

TEST_F(DrawTest, LaterSiblingsAndHigherSortingOrdersDrawInFront) {
  GameObject* front = fx.world().CreateGameObject("Front");
  auto* c = front->AddComponent<engine::Canvas>();
  c->sortingOrder = 5;
  Image* top = Fill("Top", nullptr, 0, 0, 100, 100, Color{0, 0, 1, 1});
  RectTransform::Of(top->gameObject())->SetParent(RectTransform::Of(front), false);
  Fill("A", nullptr, 100, 0, 50, 50, Color{1, 0, 0, 1});
  Fill("B", nullptr, 120, 0, 50, 50, Color{0, 0, 1, 1});
  Fill("Under", nullptr, 10, 10, 20, 20, Color{1, 0, 0, 1});  // after the sorted canvas in the tree, behind it
  Draw();
  EXPECT_TRUE(Near(At(110, 10), kRed));
  EXPECT_TRUE(Near(At(130, 10), kBlue));
  EXPECT_TRUE(Near(At(15, 15), kBlue));
}

TEST_F(DrawTest, WhatAFullScreenPictureHidesIsNotDrawnHoweverManyPicturesLieInFrontOfIt) {
  Fill("Back", nullptr, 0, 0, W, H, Color{0, 0, 1, 1});
  for (int i = 0; i < 20; ++i)
    Fill("Dot", nullptr, static_cast<float>(i % 10) * 20 + 2, static_cast<float>(i / 10) * 20 + 2, 10, 10,
         Color{1, 0, 0, 1});
  Draw();
  // The picture and the dots write the screen once (the picture may be drawn under some of
  // the dots: a picture cut into many pieces is drawn as it stands); the background behind
  // the picture not at all.
  EXPECT_LE(canvas->renderer().stats().pixelsComposed, int64_t{W} * H + 20 * 10 * 10);
  EXPECT_TRUE(Near(At(1, 1), kBlue));
  EXPECT_TRUE(Near(At(5, 5), kRed));
  EXPECT_TRUE(Near(At(190, 190), kBlue));
}

TEST_F(DrawTest, WhatLiesUnderADimmingLayerIsDrawnOnceAndRedrawnWhenItChanges) {
  Fill("Back", nullptr, 0, 0, W, H, Color{0, 0, 1, 1});
  Image* spot = Fill("Spot", nullptr, 10, 10, 40, 40, Color{1, 0, 0, 1});
  Fill("Dim", nullptr, 0, 0, W, H, Color{0, 0, 0, 0.5f});
  Image* popup = Fill("Popup", nullptr, 100, 100, 50, 50, Color{1, 1, 1, 1});
  // Each step, then every pixel against a renderer that never drew before.
  const std::function<void()> steps[] = {
      [] {},
      [&] {
        RectTransform::Of(popup->gameObject())->SetAnchoredPosition({120, 20});
      },
      [&] {
        spot->color = Color{0, 1, 0, 1};
      },
      [&] { spot->gameObject()->SetActive(false); },
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i]();
    Draw();
    // A full redraw copies what lies under the dimming and draws the pop-up over it.
    EXPECT_LE(canvas->renderer().stats().pixelsComposed, int64_t{W} * H + 50 * 50) << "step " << i;
    EXPECT_EQ(DifferingFromAFreshDraw(), 0) << "step " << i;
  }
  EXPECT_EQ(At(30, 30).g, At(80, 80).g);  // the spot is gone from under the dimming
}

// A pop-up over a page that already dims the room: the frame after it came, with nothing new,
// raises the kept layer to the pop-up's dimming and must still show the pop-up and its dimming.
TEST_F(DrawTest, ADimmingThatCameOverAnotherStaysOnTheScreenWhenTheLayerIsRaisedToIt) {
  Fill("Back", nullptr, 0, 0, W, H, Color{0, 0, 1, 1});
  Fill("PageDim", nullptr, 0, 0, W, H, Color{0, 0, 0, 0.5f});
  Fill("Page", nullptr, 20, 20, 160, 160, Color{0.2f, 0.2f, 0.3f, 1});
  Image* slot = Fill("Slot", nullptr, 30, 100, 20, 20, Color{1, 1, 0, 1});
  Image* dim = Fill("PopupDim", nullptr, 0, 0, W, H, Color{0, 0, 0, 0.6f});
  Image* frame = Fill("Frame", nullptr, 40, 40, 120, 120, Color{0.3f, 0.3f, 0.5f, 1});
  auto popup = [&](bool open) {
    dim->gameObject()->SetActive(open);
    frame->gameObject()->SetActive(open);
  };
  popup(false);
  Draw();
  Draw();
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"the pop-up opens as the page changes under it",
       [&] {
         popup(true), slot->color = Color{0, 1, 0, 1};
       }},
      {"a frame with nothing new", [] {}},
      {"another", [] {}},
      {"the pop-up closes", [&] { popup(false); }},
      {"it opens again over a still page", [&] { popup(true); }},
      {"a frame with nothing new after it", [] {}},
      {"the page changes under it", [&] { slot->gameObject()->SetActive(false); }},
  };
  for (const auto& step : steps) {
    step.change();
    Draw();
    EXPECT_EQ(DifferingFromAFreshDraw(), 0) << step.what;
  }
}

TEST_F(DrawTest, TwoChangesFarApartRedrawOnlyTheirOwnAreas) {
  Fill("Back", nullptr, 0, 0, W, H, Color{0, 0, 1, 1});
  Image* a = Fill("A", nullptr, 5, 5, 10, 10, Color{1, 0, 0, 1});
  Fill("Between", nullptr, 40, 40, 120, 120, Color{0, 1, 0, 0.5f});  // drawn between the two, never changed
  Image* b = Fill("B", nullptr, 180, 180, 10, 10, Color{1, 0, 0, 1});
  Draw();
  RectTransform::Of(a->gameObject())->SetAnchoredPosition({7, 6});
  b->color = Color{1, 1, 0, 1};
  Draw();
  const auto& areas = canvas->renderer().changedAreas();
  ASSERT_EQ(areas.size(), 2u);
  // Where A was and is (12 x 11), and B; each pixel written by the background picture and the box.
  EXPECT_EQ(areas[0].area() + areas[1].area(), 12 * 11 + 10 * 10);
  EXPECT_LE(canvas->renderer().stats().pixelsWritten, 2 * (12 * 11 + 10 * 10));
  EXPECT_EQ(DifferingFromAFreshDraw(), 0);
}

TEST_F(DrawTest, WhatChangesOverOrUnderADimmingOrTheDimmingsFadeDrawsOnlyWhatItMust) {
  Fill("Back", nullptr, 0, 0, W, H, Color{0, 0, 1, 1});
  Fill("Spot", nullptr, 10, 10, 40, 40, Color{1, 0, 0, 1});
  Image* dim = Fill("Dim", nullptr, 0, 0, W, H, Color{0, 0, 0, 0.5f});
  Image* popup = Fill("Popup", nullptr, 100, 100, 50, 50, Color{1, 1, 1, 1});
  Draw();
  Image* under = nullptr;
  Image* over = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
    int64_t mostWritten;  // pixels
  };
  const Step steps[] = {
      // A tap ring made under the dimming (every command above it moves up one): its area is
      // drawn under the dimming, and put back dimmed.
      {"a ring under the dimming",
       [&] {
         under = Fill("Ring", nullptr, 150, 20, 20, 20, Color{0, 1, 0, 0.8f});
         under->gameObject()->SetSiblingIndex(2);
       },
       3 * 20 * 20},
      {"the ring under the dimming grows",
       [&] {
         RectTransform::Of(under->gameObject())->SetSizeDelta({24, 24});
       },
       3 * 24 * 24},
      {"a ring over everything",
       [&] {
         over = Fill("Tap", nullptr, 20, 150, 20, 20, Color{1, 1, 0, 0.8f});
       },
       2 * 20 * 20},
      // The dimming's fade: what lies under it is put back dimmed anew, never drawn again.
      {"the dimming fades",
       [&] {
         dim->color = Color{0, 0, 0, 0.4f};
       },
       W * H + 50 * 50 + 20 * 20},
      {"the pop-up moves",
       [&] {
         RectTransform::Of(popup->gameObject())->SetAnchoredPosition({110, 100});
       },
       2 * 60 * 50},
      {"the ring over everything goes", [&] { over->gameObject()->SetActive(false); }, 20 * 20},
  };
  for (const Step& step : steps) {
    step.change();
    Draw();
    EXPECT_LE(canvas->renderer().stats().pixelsWritten, step.mostWritten) << step.what;
    EXPECT_EQ(DifferingFromAFreshDraw(), 0) << step.what;
  }
}

// The layer under a dimming is dimmed once while the dimming and what lies under it stay as
// they are, and then put back by copying; what changes under it is dimmed again there only, a
// new dimming (or a veil's hole moved) all of it once, and a dimming that stays is dimmed into
// its copy only where a part is first put back. A dimming fill and a veil with a hole.
TEST_F(DrawTest, TheDimmedLayerIsDimmedOnceAndCopiedWhileNothingUnderItChanges) {
  for (bool veiled : {false, true}) {
    SCOPED_TRACE(veiled ? "a veil with a hole" : "a dimming fill");
    root->SetActive(false);
    root = fx.world().CreateGameObject(veiled ? "VeilRoot" : "DimRoot");
    root->AddComponent<engine::Canvas>();
    Fill("Back", nullptr, 0, 0, W, H, Color{0, 0, 1, 1});
    Image* spot = Fill("Spot", nullptr, 10, 10, 40, 40, Color{1, 0, 0, 1});
    Image* dim = nullptr;
    if (veiled) {
      dim = Box("Veil", nullptr, 0, 0, W, H)->AddComponent<Image>();
      dim->color = Color{0, 0, 0, 0.5f};
      dim->material = engine::Material::Create("Hole", "UI/GuideHole");
      dim->material->SetVector("_Center", engine::Vector4(100, 100, 0, 0));
      dim->material->SetFloat("_Silder", 20);
    } else {
      dim = Fill("Dim", nullptr, 0, 0, W, H, Color{0, 0, 0, 0.5f});
    }
    Image* ring = Fill("Ring", nullptr, 120, 120, 20, 20, Color{1, 1, 1, 0.8f});
    Draw();
    Draw();
    struct Step {
      const char* what;
      std::function<void()> change;
      int64_t least, most;  // pixels dimmed anew
    } steps[] = {
        {"nothing", [] {}, 0, 0},
        // The dimming came two frames ago: where its layer is first put back (the ring's two
        // places), it is dimmed once, there only.
        {"the ring over the dimming moves",
         [&] {
           RectTransform::Of(ring->gameObject())->SetAnchoredPosition({130, 60});
         },
         2 * 20 * 20, 2 * 20 * 20},
        {"the ring fades",
         [&] {
           ring->color = Color{1, 1, 1, 0.4f};
         },
         0, 0},
        {"the ring moves back",
         [&] {
           RectTransform::Of(ring->gameObject())->SetAnchoredPosition({120, 120});
         },
         0, 0},
        {"the spot under it turns green",
         [&] {
           spot->color = Color{0, 1, 0, 1};
         },
         40 * 40, 40 * 40},
        // Its new place is dimmed (and its old one again where the spot's part, still to be
        // dimmed, was joined to what lies around it).
        {"the ring moves where the layer was not put back yet",
         [&] {
           RectTransform::Of(ring->gameObject())->SetAnchoredPosition({20, 150});
         },
         20 * 20, 2 * 20 * 20},
        // A new dimming (a fade changes it every frame): all of it dimmed straight onto the screen,
        // in the next frame into the copy where a part is first put back, and then copied.
        {"the dimming darkens",
         [&] {
           dim->color = Color{0, 0, 0, 0.6f};
         },
         int64_t{W} * H, int64_t{W} * H},
        {"the dimming darkens more",
         [&] {
           dim->color = Color{0, 0, 0, 0.7f};
         },
         int64_t{W} * H, int64_t{W} * H},
        {"the ring moves back again",
         [&] {
           RectTransform::Of(ring->gameObject())->SetAnchoredPosition({120, 120});
         },
         2 * 20 * 20, 2 * 20 * 20},
        {"the ring moves once more",
         [&] {
           RectTransform::Of(ring->gameObject())->SetAnchoredPosition({20, 150});
         },
         0, 0},
        // A fade's step while the spot under it changes: the spot is dimmed as its layer is
        // drawn again, the rest from the layer, each pixel once (a veil's hole is put back
        // as it was, so only a plain dimming is folded).
        {"the dimming lightens as the spot turns red",
         [&] {
           dim->color = Color{0, 0, 0, 0.55f};
           spot->color = Color{1, 0, 0, 1};
         },
         int64_t{W} * H, int64_t{W} * H + (veiled ? 40 * 40 : 0)},
        {"the dimming lightens more as the spot moves",
         [&] {
           dim->color = Color{0, 0, 0, 0.45f};
           RectTransform::Of(spot->gameObject())->SetAnchoredPosition({14, 12});
         },
         int64_t{W} * H, int64_t{W} * H + (veiled ? 44 * 42 : 0)},
        {"the dimming stays as the spot moves back",
         [&] {
           RectTransform::Of(spot->gameObject())->SetAnchoredPosition({10, 10});
         },
         44 * 42, 44 * 42},
        {"the ring moves where the layer was not put back under this dimming",
         [&] {
           RectTransform::Of(ring->gameObject())->SetAnchoredPosition({150, 30});
         },
         2 * 20 * 20, 2 * 20 * 20},
    };
    for (const Step& step : steps) {
      step.change();
      Draw();
      EXPECT_GE(canvas->renderer().stats().pixelsDimmed, step.least) << step.what;
      EXPECT_LE(canvas->renderer().stats().pixelsDimmed, step.most) << step.what;
      EXPECT_EQ(DifferingFromAFreshDraw(), 0) << step.what;
    }
  }
}

// A room zooming under a dimming that stays as it is (a close-up's backdrop, the faint veil
// over a room): at its first step most of the layer is drawn again, so it is dimmed in the pass
// that keeps it, each pixel once; from the second no layer is kept (it would be drawn again the
// next frame all the same) and the dimming is drawn as a fill. Once the room rests nothing is
// drawn until something changes, when the layer is made again whole, and the dimmed copy once.
TEST_F(DrawTest, AStillDimmingOverARoomThatZoomsIsDimmedAsTheRoomIsKept) {
  Fill("Back", nullptr, 0, 0, W, H, Color{0, 0, 1, 1});
  GameObject* room = Box("Room", nullptr, 0, 0, W, H);
  Fill("Wall", room, 0, 0, W, H, Color{0.8f, 0.7f, 0.2f, 1});
  Image* door = Fill("Door", room, 60, 40, 60, 100, Color{1, 0, 0, 0.6f});
  Fill("Dim", nullptr, 0, 0, W, H, Color{0, 0, 0, 0.3f});
  Image* ring = Fill("Ring", nullptr, 150, 150, 20, 20, Color{1, 1, 1, 0.8f});
  Draw();
  Draw();
  for (int step = 1; step <= 4; ++step) {
    const float k = 1 + 0.1f * static_cast<float>(step);
    RectTransform::Of(room)->SetLocalScale({k, k, 1});
    Draw();
    EXPECT_EQ(canvas->renderer().stats().pixelsDimmed, step == 1 ? int64_t{W} * H : 0) << "zoom step " << step;
    // Without the layer, no pass keeps it: the wall, the dimming over it and the door.
    if (step > 1) EXPECT_LT(canvas->renderer().stats().pixelsWritten, 5 * int64_t{W} * H / 2) << "zoom step " << step;
    EXPECT_EQ(DifferingFromAFreshDraw(), 0) << "zoom step " << step;
  }
  struct Step {
    const char* what;
    std::function<void()> change;
    int64_t least, most;  // pixels dimmed anew
  } steps[] = {
      {"the room rests", [] {}, 0, 0},
      {"the ring moves: the layer is made again, dimmed as it is kept",
       [&] {
         RectTransform::Of(ring->gameObject())->SetAnchoredPosition({100, 100});
       },
       int64_t{W} * H, int64_t{W} * H},
      // The copy is made where the layer is first put back (the ring's two places), and there
      // only; then copied there.
      {"the ring over the dimming moves: the copy is made there",
       [&] {
         RectTransform::Of(ring->gameObject())->SetAnchoredPosition({20, 150});
       },
       2 * 20 * 20, 2 * 20 * 20},
      {"the ring moves again: made at its new place, copied at the old",
       [&] {
         RectTransform::Of(ring->gameObject())->SetAnchoredPosition({150, 20});
       },
       20 * 20, 20 * 20},
      {"the ring moves back: copied",
       [&] {
         RectTransform::Of(ring->gameObject())->SetAnchoredPosition({20, 150});
       },
       0, 0},
      // A small change under it keeps the copy and dims only there.
      {"the door under it darkens",
       [&] {
         door->color = Color{0.5f, 0, 0, 0.6f};
       },
       1, int64_t{W} * H / 2},
  };
  for (const Step& step : steps) {
    step.change();
    Draw();
    EXPECT_GE(canvas->renderer().stats().pixelsDimmed, step.least) << step.what;
    EXPECT_LE(canvas->renderer().stats().pixelsDimmed, step.most) << step.what;
    EXPECT_EQ(DifferingFromAFreshDraw(), 0) << step.what;
  }
}

// The drawing goes through a frame in bands of rows, and draws a translucent fill straight over
// an opaque picture or fill with it, row by row: bands of any height, down to one row, give the
// pixels of the frame drawn as one band with each fill drawn on its own, over a room that zooms
// (opaque, translucent and tinted pictures stretched, translucent fills over an opaque picture
// and an opaque fill, a turned picture) under a dimming and a fade, then rests while a ring
// moves over it.
TEST_F(DrawTest, BandsOfAnyHeightDrawTheSamePixels) {
  using engine::desktop::UiRendererTesting;
  auto picture = [](const char* name, int w, int h, float alpha) {
    auto tex = engine::Texture2D::Create(name, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        tex->SetPixel(x, y, Color{(x % 7) / 7.0f, (y % 5) / 5.0f, 0.5f, (x / 3 + y / 4) % 3 ? alpha : 1});
    return engine::Sprite::FromTexture(tex);
  };
  GameObject* room = Box("Room", nullptr, 0, 0, W, H);
  Box("Wall", room, 0, 0, W, H)->AddComponent<Image>()->sprite = picture("wall", 90, 70, 1);
  Fill("Shade", room, 10, 20, 170, 150, Color{0, 0, 0, 0.3f});
  Fill("Panel", room, 5, 150, 60, 45, Color{0.2f, 0.5f, 0.3f, 1});
  Fill("Glaze", room, 0, 160, 50, 40, Color{1, 1, 1, 0.25f});
  Box("Door", room, 30, 40, 80, 120)->AddComponent<Image>()->sprite = picture("door", 33, 51, 0.5f);
  Image* tinted = Box("Tinted", room, 90, 10, 100, 60)->AddComponent<Image>();
  tinted->sprite = picture("tinted", 64, 40, 0.7f);
  tinted->color = Color{1, 0.8f, 0.6f, 0.9f};
  GameObject* turned = Box("Turned", room, 120, 110, 50, 50);
  turned->AddComponent<Image>()->sprite = picture("turned", 20, 20, 0.8f);
  RectTransform::Of(turned)->SetLocalEulerAngles({0, 0, 30});
  Fill("Dim", nullptr, 0, 0, W, H, Color{0, 0, 0, 0.2f});
  Image* fade = Fill("Fade", nullptr, 0, 0, W, H, Color{0, 0, 0, 0});
  Image* ring = Fill("Ring", nullptr, 150, 150, 20, 20, Color{1, 1, 1, 0.8f});
  // The reference: one band, each fill drawn on its own. Then one band, one row, a few rows,
  // and bands that end inside the rows of the pieces.
  std::vector<std::unique_ptr<OffscreenCanvas>> banded;
  for (int pixels : {W * H * 4, W * H * 4, 1, 3 * W + 1, 17 * W - 5}) {
    std::string error;
    banded.push_back(OffscreenCanvas::Create(fx.world(), W, H, {}, &error));
    ASSERT_NE(banded.back(), nullptr) << error;
    UiRendererTesting::BandPixels(banded.back()->renderer()) = pixels;
    UiRendererTesting::FoldsFills(banded.back()->renderer()) = banded.size() > 1;
  }
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"as it stands", [] {}},
      {"the room zooms",
       [&] {
         RectTransform::Of(room)->SetLocalScale({1.2f, 1.2f, 1});
       }},
      {"the room zooms on",
       [&] {
         RectTransform::Of(room)->SetLocalScale({1.45f, 1.45f, 1});
       }},
      {"the room zooms under a fade",
       [&] {
         RectTransform::Of(room)->SetLocalScale({1.7f, 1.7f, 1});
         fade->color = Color{0, 0, 0, 0.4f};
       }},
      {"the fade darkens as the room zooms",
       [&] {
         RectTransform::Of(room)->SetLocalScale({1.9f, 1.9f, 1});
         fade->color = Color{0, 0, 0, 0.6f};
       }},
      {"the room rests", [] {}},
      {"the fade clears",
       [&] {
         fade->color = Color{0, 0, 0, 0};
       }},
      {"the ring moves",
       [&] {
         RectTransform::Of(ring->gameObject())->SetAnchoredPosition({20, 150});
       }},
      {"the ring moves back",
       [&] {
         RectTransform::Of(ring->gameObject())->SetAnchoredPosition({150, 150});
       }},
  };
  for (const Step& step : steps) {
    step.change();
    Draw();
    for (size_t k = 0; k < banded.size(); ++k) {
      banded[k]->Draw();
      int differing = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const Color32 a = banded[k]->Pixel(x, y), b = banded[0]->Pixel(x, y);
          differing += a.r != b.r || a.g != b.g || a.b != b.b;
        }
      EXPECT_EQ(differing, 0) << step.what << ", bands " << k;
    }
    EXPECT_EQ(DifferingFromAFreshDraw(), 0) << step.what;
  }
}

TEST_F(DrawTest, AWindowPopupIsPartOfTheFrameAndWhatChangesUnderItRedrawsOnlyThere) {
  Fill("Back", nullptr, 0, 0, W, H, Color{0, 0, 1, 1});
  Image* spot = Fill("Spot", nullptr, 10, 10, 20, 20, Color{1, 0, 0, 1});
  engine::desktop::PopupLayer layer;
  canvas->renderer().SetOverlay(&layer);
  Draw();
  // Shown over a still scene: the scene is kept as it was drawn, dimmed once, never drawn again.
  layer.Show({"提示", "网络连接失败", {"确定"}, nullptr});
  Draw();
  EXPECT_GE(canvas->renderer().stats().pixelsWritten, int64_t{W} * H);
  EXPECT_LE(canvas->renderer().stats().pixelsWritten, int64_t{W} * H * 9 / 5);
  EXPECT_EQ(DifferingFromAFreshDraw(&layer), 0);
  Draw();
  EXPECT_FALSE(canvas->renderer().stats().changed) << "a pop-up that stays the same draws nothing";
  RectTransform::Of(spot->gameObject())->SetAnchoredPosition({12, 10});
  Draw();
  EXPECT_LE(canvas->renderer().stats().pixelsWritten, 2 * 22 * 20);
  EXPECT_EQ(DifferingFromAFreshDraw(&layer), 0);
  ASSERT_TRUE(layer.Press(0));
  Draw();
  EXPECT_EQ(DifferingFromAFreshDraw(), 0) << "the pop-up answered is gone";
}

TEST_F(DrawTest, ASlicedImageKeepsItsCornersAndItsPartsMeetWithoutGaps) {
  // A 12 x 12 picture: a red border of 4 around a white middle.
  auto tex = engine::Texture2D::Create("frame", 12, 12, Color::white());
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if (x < 4 || x >= 8 || y < 4 || y >= 8) tex->SetPixel(x, y, Color{1, 0, 0, 1});
  tex->Apply();
  Image* img = Box("Sliced", nullptr, 20.4f, 30.6f, 101.3f, 57.7f)->AddComponent<Image>();
  img->sprite = engine::Sprite::FromTexture(tex);
  img->sprite->SetBorder(engine::Vector4(4, 4, 4, 4));
  img->type = Image::Type::Sliced;
  Draw();
  // Every pixel whose centre lies inside is drawn: red within 4 of an edge, white inside.
  for (int y = 31; y < 88; ++y)
    for (int x = 21; x < 121; ++x) {
      const Color32 p = At(x, y);
      const bool edge = x < 24 || x >= 118 || y < 34 || y >= 85;
      const bool middle = x >= 25 && x < 117 && y >= 35 && y < 84;
      if (edge) ASSERT_TRUE(Near(p, kRed)) << x << "," << y;
      if (middle) ASSERT_TRUE(Near(p, Color32{255, 255, 255, 255})) << x << "," << y;
      ASSERT_FALSE(Near(p, kBackground)) << "a gap at " << x << "," << y;
    }
  EXPECT_TRUE(Near(At(19, 40), kBackground));
  EXPECT_TRUE(Near(At(122, 40), kBackground));
}

TEST_F(DrawTest, WhatLiesUnderAGuidesVeilIsDrawnOnceAndRedrawnWhenItOrTheHoleChanges) {
  Fill("Back", nullptr, 0, 0, W, H, Color{0, 0, 1, 1});
  Image* spot = Fill("Spot", nullptr, 10, 10, 40, 40, Color{1, 0, 0, 1});
  Image* veil = Box("Veil", nullptr, 0, 0, W, H)->AddComponent<Image>();
  veil->color = Color{0, 0, 0, 0.5f};
  veil->material = engine::Material::Create("Hole", "UI/GuideHole");
  veil->material->SetVector("_Center", engine::Vector4(30, 30, 0, 0));
  veil->material->SetFloat("_Silder", 15);
  Image* finger = Fill("Finger", nullptr, 100, 100, 50, 50, Color{1, 1, 1, 1});
  const std::function<void()> steps[] = {
      [] {},
      [&] {
        RectTransform::Of(finger->gameObject())->SetAnchoredPosition({120, 20});
      },
      [&] {
        spot->color = Color{0, 1, 0, 1};
      },
      [&] { veil->material->SetVector("_Center", engine::Vector4(150, 150, 0, 0)); },
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i]();
    Draw();
    EXPECT_LE(canvas->renderer().stats().pixelsComposed, int64_t{W} * H + 50 * 50) << "step " << i;
    EXPECT_EQ(DifferingFromAFreshDraw(), 0) << "step " << i;
    if (i == 2) EXPECT_TRUE(Near(At(30, 30), Color32{0, 255, 0, 255})) << "the spot shows clear in the hole";
  }
  EXPECT_NEAR(At(30, 30).g, 128, 3) << "the hole moved away: the spot is veiled";
}

TEST_F(DrawTest, CanvasGroupAlphaBlendsOverWhatIsBehind) {
  GameObject* group = Box("Group", nullptr, 0, 0, 100, 100);
  group->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  Fill("Half", group, 0, 0, 100, 100, Color{1, 1, 1, 1});
  Draw();
  const Color32 p = At(50, 50);
  EXPECT_NEAR(p.r, (255 + 15) / 2, 3);
  EXPECT_NEAR(p.b, (255 + 20) / 2, 3);
}

TEST_F(DrawTest, FillAmountCutsTheImage) {
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
    Vector2 inside, outside;
  };
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.5f, {20, 50}, {80, 50}},
      {Image::FillMethod::Horizontal, 1, 0.5f, {80, 50}, {20, 50}},
      {Image::FillMethod::Vertical, 0, 0.25f, {50, 10}, {50, 40}},
      // Clockwise from the top: a quarter is the top right quadrant.
      {Image::FillMethod::Radial360, 2, 0.25f, {75, 75}, {25, 75}},
      {Image::FillMethod::Radial360, 2, 0.75f, {75, 25}, {25, 75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
    Image* img = Fill("Fill", nullptr, 0, 0, 100, 100, Color{1, 0, 0, 1});
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    Draw();
    EXPECT_TRUE(Near(At(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y)), kRed));
    EXPECT_TRUE(Near(At(static_cast<int>(c.outside.x), static_cast<int>(c.outside.y)), kBackground));
    fx.world().DestroyImmediate(img->gameObject());
  }
}

TEST_F(DrawTest, MasksClipTheirChildren) {
  GameObject* mask = Box("Mask", nullptr, 50, 50, 40, 40);
  mask->AddComponent<engine::RectMask2D>();
  Fill("Wide", mask, -50, -50, 200, 200, Color{1, 0, 0, 1});
  Draw();
  EXPECT_TRUE(Near(At(60, 60), kRed));
  EXPECT_TRUE(Near(At(40, 60), kBackground));
  EXPECT_TRUE(Near(At(60, 95), kBackground));
}

TEST_F(DrawTest, AMaskShrunkToNoWidthHidesItsChildren) {
  // A name plate folds away by tweening its masked width to zero, at any fraction of a pixel.
  GameObject* mask = Box("Plate", nullptr, 50.5f, 50, 0, 40);
  mask->AddComponent<engine::RectMask2D>();
  Fill("Name", mask, -50, -50, 200, 200, Color{1, 0, 0, 1});
  Draw();
  for (int x = 48; x < 54; ++x) EXPECT_TRUE(Near(At(x, 60), kBackground)) << x;
  RectTransform::Of(mask)->SetSizeDelta({0.4f, 40});
  Draw();
  for (int x = 48; x < 54; ++x) EXPECT_TRUE(Near(At(x, 60), kBackground)) << x;
}

TEST_F(DrawTest, SpritePixelsKeepTheirPlaceAndRotationTurnsThem) {
  // Bottom half red, top half blue (texture rows run bottom up).
  auto tex = engine::Texture2D::Create("two", 8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, y < 4 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
  tex->SetFilterMode(engine::FilterMode::Point);
  Image* img = Fill("Sprite", nullptr, 50, 50, 100, 100, Color::white());
  img->sprite = engine::Sprite::FromTexture(tex);
  Draw();
  EXPECT_TRUE(Near(At(100, 60), kRed));
  EXPECT_TRUE(Near(At(100, 140), kBlue));
  // A half turn about the centre puts blue at the bottom.
  RectTransform* rt = RectTransform::Of(img->gameObject());
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition({100, 100});
  rt->SetLocalEulerAngles({0, 0, 180});
  Draw();
  EXPECT_TRUE(Near(At(100, 60), kBlue));
  EXPECT_TRUE(Near(At(100, 140), kRed));
}

// A background kept in its picture's shape reaches the rest of its rectangle with its own
// edges: at the seam the picture's last line drawn on, towards the far edge that line's mean
// colour, the picture itself unstretched between; across a wider rectangle its side columns.
TEST_F(DrawTest, APictureKeptInItsShapeExtendsItsEdgesIntoTheRestOfItsRectangle) {
  // 8 by 16 texels: the top line half red and half blue, the bottom line green, the rest grey.
  auto tex = engine::Texture2D::Create("room", 8, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      tex->SetPixel(x, y,
                    y == 15  ? (x < 4 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1})
                    : y == 0 ? Color{0, 1, 0, 1}
                             : Color{0.5f, 0.5f, 0.5f, 1});
  tex->SetFilterMode(engine::FilterMode::Point);
  Image* img = Fill("Room", nullptr, 0, 0, 50, 200, Color::white());
  img->sprite = engine::Sprite::FromTexture(tex);
  img->preserveAspect = true;
  img->extendEdges = true;
  RectTransform* rt = RectTransform::Of(img->gameObject());
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition({75, 100});  // x 50 to 100, the whole height; the picture from y 50 to 150
  Draw();
  EXPECT_FLOAT_EQ(img->PictureRect().height, 100.0f);
  const Color32 grey{128, 128, 128, 255}, purple{128, 0, 128, 255}, green{0, 255, 0, 255};
  EXPECT_TRUE(Near(At(75, 100), grey, 4)) << "the picture itself";
  EXPECT_TRUE(Near(At(55, 152), kRed, 24)) << "the top line's red half, drawn on";
  EXPECT_TRUE(Near(At(95, 152), kBlue, 24)) << "its blue half";
  EXPECT_TRUE(Near(At(55, 198), purple, 12)) << "calmed to the line's mean at the edge";
  EXPECT_TRUE(Near(At(95, 198), purple, 12));
  EXPECT_TRUE(Near(At(75, 2), green, 4)) << "the bottom line, green throughout";
  EXPECT_TRUE(Near(At(40, 100), kBackground)) << "nothing beside the rectangle";
  img->extendEdges = false;
  Draw();
  EXPECT_TRUE(Near(At(55, 198), kBackground)) << "kept in shape alone, the rest stays empty";
  // A wide rectangle: the picture fits its height and its side columns go on.
  img->extendEdges = true;
  rt->SetSizeDelta({150, 100});
  rt->SetAnchoredPosition({100, 50});  // x 25 to 175; the picture from x 75 to 125
  Draw();
  EXPECT_FLOAT_EQ(img->PictureRect().width, 50.0f);
  EXPECT_TRUE(Near(At(127, 50), grey, 4)) << "the right column at mid height";
  EXPECT_TRUE(Near(At(127, 98), kBlue, 24)) << "the right column's top texel";
  EXPECT_TRUE(Near(At(27, 50), grey, 24)) << "the left column calmed to its mean, near grey";
}

TEST_F(DrawTest, AnImageWithoutPixelsIsAFlatRectangleLabelledOnlyByTheProgram) {
  Image* img = Box("Door", nullptr, 20, 20, 160, 60)->AddComponent<Image>();
  img->color = Color{0.2f, 0.4f, 0.6f, 1};
  auto ink = [&] {  // light pixels in the middle
    int n = 0;
    for (int x = 60; x < 140; ++x)
      for (int y = 40; y < 60; ++y)
        if (At(x, y).r > 150) ++n;
    return n;
  };
  Draw();
  EXPECT_EQ(canvas->renderer().stats().placeholders, 1);
  EXPECT_TRUE(Near(At(22, 22), Color32{51, 102, 153, 255}));
  EXPECT_EQ(ink(), 0) << "the object's own name never shows";

  std::vector<std::string> asked;
  engine::desktop::UiRenderer::SetPlaceholderLabel([&](const engine::Graphic& g) {
    asked.push_back(g.gameObject()->name());
    return std::string("Door");
  });
  Draw();
  engine::desktop::UiRenderer::SetPlaceholderLabel(nullptr);
  EXPECT_EQ(asked, std::vector<std::string>{"Door"});
  EXPECT_GT(ink(), 5) << "the label the program gives";
}

TEST_F(DrawTest, AHoleMaterialLeavesItsDiscClearAndDarkensTheRest) {
  Fill("Behind", nullptr, 0, 0, W, H, Color{1, 0, 0, 1});
  Image* mask = Box("Mask", nullptr, 0, 0, W, H)->AddComponent<Image>();
  mask->color = Color{0, 0, 0, 1};
  mask->material = engine::Material::Create("Hole", "UI/GuideHole");
  mask->material->SetVector("_Center", engine::Vector4(60, 120, 0, 0));  // local units: the pivot is the corner
  mask->material->SetFloat("_Silder", 30);
  Draw();
  EXPECT_TRUE(Near(At(60, 120), kRed)) << "the disc is clear";
  EXPECT_TRUE(Near(At(60 + 25, 120), kRed));
  EXPECT_TRUE(Near(At(60 + 36, 120), Color32{0, 0, 0, 255})) << "outside the disc is dark";
  for (auto [x, y] : {std::pair{1, 1}, {W - 2, 1}, {1, H - 2}, {W - 2, H - 2}})
    EXPECT_TRUE(Near(At(x, y), Color32{0, 0, 0, 255})) << "the corners too: " << x << "," << y;
}

TEST_F(DrawTest, AWorkingTextureShowsInPlaceOfTheSprite) {
  Image* img = Fill("Scratch", nullptr, 50, 50, 100, 100, Color::white());
  img->sprite = engine::Sprite::FromTexture(engine::Texture2D::Create("cover", 8, 8, Color{1, 0, 0, 1}));
  img->material = engine::Material::Create("Scratch", "UI/RendTex");
  auto work = engine::Texture2D::Create("work", 8, 8, Color{1, 0, 0, 1});
  img->material->SetTexture("_RendTex", work);
  Draw();
  EXPECT_TRUE(Near(At(100, 100), kRed));
  // Scratched: the pixels the finger took off show what lies behind.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) work->SetPixel(x, y, Color{0, 0, 1, 1});
  work->Apply();
  Draw();
  EXPECT_TRUE(Near(At(100, 100), kBlue)) << "the scratched texture, not the sprite";
}

TEST_F(DrawTest, ACutOffHeightBurnsAPictureAwayFromItsFoot) {
  Image* img = Fill("Rope", nullptr, 50, 0, 20, 200, Color{1, 0, 0, 1});
  img->material = engine::Material::Create("Rope", "Quorvan/BurnCutoff");
  struct Case {
    float cut;
    bool foot, middle, top;
  } cases[] = {{0, true, true, true}, {0.5f, false, false, true}, {1.1f, false, false, false}};
  for (const Case& c : cases) {
    img->material->SetFloat("_CutoffHeight", c.cut);
    Draw();
    EXPECT_EQ(Near(At(60, 20), kRed), c.foot) << c.cut;
    EXPECT_EQ(Near(At(60, 90), kRed), c.middle) << c.cut;
    EXPECT_EQ(Near(At(60, 180), kRed), c.top) << c.cut;
  }
  img->material->SetFloat("_CutoffHeight", 0.5f);
  Draw();
  const Color32 edge = At(60, 100);
  EXPECT_GT(edge.r, 200);
  EXPECT_GT(edge.g, 80) << "the burning edge glows";
}

TEST_F(DrawTest, AHeatHazeSwaysItsPictureSidewaysInBands) {
  Image* img = Fill("Haze", nullptr, 50, 40, 100, 120, Color{1, 0, 0, 1});
  img->material = engine::Material::Create("Haze", "Quorvan/HeatHaze");
  img->material->SetFloat("_DistortionPower", 0);
  Draw();
  EXPECT_TRUE(Near(At(51, 100), kRed)) << "still air: the picture where it lies";
  EXPECT_FALSE(Near(At(160, 100), kRed));
  img->material->SetFloat("_DistortionPower", 0.2f);
  // Some band reaches past the right edge and some leaves the left edge bare.
  bool pastRight = false, bareLeft = false;
  for (float phase : {0.0f, 0.25f, 0.5f}) {
    img->material->SetFloat("_DistortionScrollY", phase);
    Draw();
    for (int y = 42; y < 158; y += 4) {
      pastRight = pastRight || Near(At(160, y), kRed);
      bareLeft = bareLeft || !Near(At(53, y), kRed);
    }
  }
  EXPECT_TRUE(pastRight);
  EXPECT_TRUE(bareLeft);
}

TEST_F(DrawTest, TextIsMeasuredWithTheFontAndAligned) {
  const engine::FontMetric& m = engine::CurrentFontMetric();
  EXPECT_LT(m.Advance(U'i', 20, engine::FontStyle::Normal), m.Advance(U'W', 20, engine::FontStyle::Normal));
  EXPECT_NEAR(m.Advance(U'侦', 20, engine::FontStyle::Normal), 20, 2);

  struct Case {
    engine::TextAnchor anchor;
    bool inkLeft, inkRight;
  };
  const Case cases[] = {{engine::TextAnchor::MiddleLeft, true, false},
                        {engine::TextAnchor::MiddleRight, false, true},
                        {engine::TextAnchor::MiddleCenter, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    auto* t = Box("Label", nullptr, 0, 50, 200, 40)->AddComponent<engine::Text>();
    t->text = "侦探";
    t->fontSize = 20;
    t->alignment = c.anchor;
    Draw();
    auto ink = [&](int x0, int x1) {
      int n = 0;
      for (int x = x0; x < x1; ++x)
        for (int y = 50; y < 90; ++y)
          if (At(x, y).r > 128) ++n;
      return n;
    };
    EXPECT_EQ(ink(0, 45) > 0, c.inkLeft);
    EXPECT_EQ(ink(155, 200) > 0, c.inkRight);
    EXPECT_GT(ink(0, 200), 20);
    EXPECT_EQ(canvas->renderer().stats().texts, 1);
    fx.world().DestroyImmediate(t->gameObject());
  }
}

// The font is read once and each face reads it from memory: every line, at more sizes than
// faces are kept (so a face takes another size) and in each style, is the one SDL_ttf draws
// from the file itself; a file that is missing or no font leaves the set unusable.
TEST(FontSetTest, LinesFromTheFontInMemoryAreTheFilesOwn) {
  const std::string path = engine::desktop::DefaultFontPath();
  engine::desktop::FontSet fonts(path);
  ASSERT_TRUE(fonts.ok()) << path;
  const char* line = "侦探 Detective 0123 · 新邮件到了：点手机";
  const int sizes[] = {12, 20, 34, 36, 25, 45, 17, 60, 34, 20};
  static_assert(std::size(sizes) > engine::desktop::FontSet::kMaxFaces);
  for (const engine::FontStyle style : {engine::FontStyle::Normal, engine::FontStyle::Bold}) {
    for (const int size : sizes) {
      SCOPED_TRACE(std::to_string(size) + " px, style " + std::to_string(static_cast<int>(style)));
      SDL_Surface* got = fonts.RenderLine(line, size, style);
      TTF_Font* file = TTF_OpenFont(path.c_str(), size);
      ASSERT_NE(file, nullptr) << TTF_GetError();
      if (style == engine::FontStyle::Bold) TTF_SetFontStyle(file, TTF_STYLE_BOLD);
      SDL_Surface* want = TTF_RenderUTF8_Blended(file, line, SDL_Color{255, 255, 255, 255});
      ASSERT_NE(got, nullptr);
      ASSERT_NE(want, nullptr);
      EXPECT_EQ(got->format->format, want->format->format);
      ASSERT_EQ(got->w, want->w);
      ASSERT_EQ(got->h, want->h);
      for (int y = 0; y < got->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<const uint8_t*>(got->pixels) + static_cast<ptrdiff_t>(y) * got->pitch,
                              static_cast<const uint8_t*>(want->pixels) + static_cast<ptrdiff_t>(y) * want->pitch,
                              static_cast<size_t>(got->w) * 4),
                  0)
            << "row " << y;
      SDL_FreeSurface(got);
      SDL_FreeSurface(want);
      TTF_CloseFont(file);
    }
  }

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quorvan-font-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "junk.ttf") << "not a font at all";
  for (const std::filesystem::path& bad : {dir / "missing.ttf", dir / "junk.ttf"}) {
    engine::desktop::FontSet broken(bad.string());
    EXPECT_FALSE(broken.ok()) << bad;
    EXPECT_EQ(broken.RenderLine("侦探", 20, engine::FontStyle::Normal), nullptr);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(DrawTest, ScreenshotsAndButtonRectanglesAreWritten) {
  GameObject* b = Box("Btn_Start", nullptr, 20, 30, 100, 40);
  b->AddComponent<Image>()->color = Color{0, 1, 0, 1};
  b->AddComponent<engine::Button>();
  GameObject* off = Box("Btn_Off", nullptr, 0, 0, 10, 10);
  off->AddComponent<engine::Button>()->interactable = false;
  Draw();
  const auto png = (fx.dataDir() / "shot.png").string();
  ASSERT_TRUE(canvas->SavePng(png));
  ASSERT_TRUE(engine::desktop::WriteButtonRects(fx.world(), H, png + ".json"));
  std::ifstream in(png + ".json");
  const auto j = nlohmann::json::parse(in);
  ASSERT_EQ(j["buttons"].size(), 1u);
  EXPECT_EQ(j["buttons"][0]["path"], "Root/Btn_Start");
  EXPECT_EQ(j["buttons"][0]["x"], 20);
  EXPECT_EQ(j["buttons"][0]["y"], H - 70);
  EXPECT_EQ(j["buttons"][0]["w"], 100);
  EXPECT_EQ(j["buttons"][0]["tap"], (nlohmann::json{70, H - 50})) << "the centre, where a tap reaches it";
  EXPECT_GT(std::filesystem::file_size(png), 100u);
}

// The list holds what a tap reaches: a button under another picture (the title's under an
// open store) is left out, and while one of the window's pop-ups shows only its buttons count.
TEST_F(DrawTest, TheButtonListHoldsOnlyWhatATapReaches) {
  GameObject* under = Box("Btn_Title", nullptr, 20, 30, 100, 40);
  under->AddComponent<Image>()->color = Color{0, 1, 0, 1};
  under->AddComponent<engine::Button>();
  Fill("Store", nullptr, 0, 0, 200, 200, Color{1, 1, 1, 1});
  GameObject* buy = Box("Btn_Buy", nullptr, 20, 120, 100, 40);
  buy->AddComponent<Image>()->color = Color{0, 0, 1, 1};
  buy->AddComponent<engine::Button>();
  Draw();
  const auto path = (fx.dataDir() / "store.png").string();
  auto read = [&] {
    std::ifstream in(path + ".json");
    return nlohmann::json::parse(in)["buttons"];
  };
  engine::desktop::PopupLayer layer;
  ASSERT_TRUE(engine::desktop::WriteButtonRects(fx.world(), H, path + ".json", &layer));
  nlohmann::json list = read();
  ASSERT_EQ(list.size(), 1u) << list.dump();
  EXPECT_EQ(list[0]["path"], "Root/Btn_Buy");

  canvas->renderer().SetOverlay(&layer);
  layer.Show({"网页", "rate", {"关闭"}, nullptr});
  canvas->Draw();
  ASSERT_TRUE(engine::desktop::WriteButtonRects(fx.world(), H, path + ".json", &layer));
  list = read();
  ASSERT_EQ(list.size(), 1u) << list.dump();
  EXPECT_EQ(list[0]["path"], "popup:网页/关闭");
  EXPECT_TRUE(layer.Click(list[0]["tap"][0].get<int>(), list[0]["tap"][1].get<int>()));
  EXPECT_FALSE(layer.active()) << "the listed point answers the pop-up";
}

// ---- pop-ups ----------------------------------------------------------------------------

TEST(Popups, WrapAtSpacesOrBetweenCharacters) {
  auto measure = [](const std::string& s) { return static_cast<int>(s.size()); };  // a byte is a pixel
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one two three", 8, {"one two", "three"}},
      {"abcdefgh", 3, {"abc", "def", "gh"}},
      {"a\nb", 10, {"a", "b"}},
      {"侦探侦探", 6, {"侦探", "侦探"}},  // three bytes a character; never split inside one
      // A line never starts with closing punctuation: the character before it comes along.
      {"侦探侦探？", 12, {"侦探侦", "探？"}},
      {"侦探，侦探。", 6, {"侦", "探，", "侦", "探。"}},
      {"abc.", 3, {"ab", "c."}},
      {"", 5, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::desktop::WrapText(c.text, c.width, measure), c.lines) << c.text;
}

TEST(Popups, OneAtATimeAnsweredByTheirButtons) {
  engine::desktop::PopupLayer layer;
  std::vector<int> answers;
  layer.Show({"Title", "first", {"No", "Yes"}, [&](int i) { answers.push_back(i); }});
  layer.Show({"Title", "second", {}, [&](int i) { answers.push_back(10 + i); }});
  EXPECT_EQ(layer.pending(), 2u);
  EXPECT_EQ(layer.front()->message, "first");
  EXPECT_FALSE(layer.Press(2));  // no such button
  EXPECT_TRUE(layer.Press(1));
  EXPECT_EQ(layer.front()->buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(layer.Click(-5, -5));  // outside every button: taken, not answered
  EXPECT_EQ(layer.pending(), 1u);
  EXPECT_TRUE(layer.Press(0));
  EXPECT_FALSE(layer.active());
  EXPECT_FALSE(layer.Click(1, 1));
  EXPECT_EQ(answers, (std::vector<int>{1, 10}));
}

TEST(Popups, AFullScreenPageHoldsTheGameOnlyWhileItIsInFront) {
  engine::desktop::PopupLayer layer;
  engine::desktop::Popup alert{"Title", "a question", {"OK"}, nullptr};
  engine::desktop::Popup advert{"Advert", "a page over the game", {"Close"}, nullptr};
  advert.holdsGame = true;
  EXPECT_FALSE(layer.holdsGame());
  layer.Show(alert);
  layer.Show(advert);
  EXPECT_FALSE(layer.holdsGame());  // the alert is in front; the game runs under it
  EXPECT_TRUE(layer.Press(0));
  EXPECT_TRUE(layer.holdsGame());
  EXPECT_TRUE(layer.Press(0));
  EXPECT_FALSE(layer.holdsGame());
}

TEST_F(DrawTest, PopupButtonsAreWhereTheyAreDrawn) {
  engine::desktop::PopupLayer layer;
  int answer = -1;
  layer.Show({"提示", "网络连接失败", {"取消", "确定"}, [&](int i) { answer = i; }});
  canvas->renderer().SetOverlay(&layer);
  canvas->Draw();
  if (const char* keep = std::getenv("QUORVAN_KEEP_POPUP")) canvas->SavePng(keep);
  // The right half of the lower box is the last button.
  bool pressed = false;
  for (int y = H - 1; y > H / 2 && !pressed; --y)
    if (layer.Click(W * 3 / 4, y) && !layer.active()) pressed = true;
  EXPECT_TRUE(pressed);
  EXPECT_EQ(answer, 1);
}

// ---- sound ------------------------------------------------------------------------------

std::vector<unsigned char> Wav(float seconds) {
  const int rate = 22050, frames = static_cast<int>(seconds * rate);
  std::vector<unsigned char> b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
  };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  u32(36 + frames * 2);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(frames * 2);
  for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i % 50) < 25 ? 8000 : -8000));
  return b;
}

TEST(MixerDevice, SourcesPlayPauseAndStopOnChannels) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing_support::WorldFixture fx;
  std::string error;
  auto device = engine::desktop::MixerAudioDevice::Open(fx.world(), &error);
  if (!device) GTEST_SKIP() << "no sound device: " << error;
  engine::desktop::MixerAudioDevice* d = device.get();
  fx.world().Service<engine::AudioSystem>().SetDevice(std::move(device));

  auto clip = engine::AudioClip::Create("tone", 2.0f, 22050, 1);
  clip->SetEncoded(Wav(2.0f));
  GameObject* go = fx.world().CreateGameObject("Music");
  auto* src = go->AddComponent<engine::AudioSource>();
  src->playOnAwake = false;
  src->clip = clip;
  src->loop = true;
  src->Play();
  EXPECT_EQ(d->playingChannels(), 1);
  src->pitch = 1.5f;
  src->PlayOneShot(clip, 0.5f);  // beside the music, resampled for the pitch
  EXPECT_EQ(d->playingChannels(), 2);
  src->Pause();
  fx.world().Step();
  src->UnPause();
  src->Stop();
  EXPECT_EQ(d->playingChannels(), 0);

  // A clip the mixer cannot read is silence, not a fault.
  auto bad = engine::AudioClip::Create("bad", 1.0f);
  bad->SetEncoded({'n', 'o', 't', 'a', 'w', 'a', 'v'});
  src->clip = bad;
  src->Play();
  EXPECT_EQ(d->playingChannels(), 0);
  fx.world().DestroyImmediate(go);
  fx.world().Step();
  fx.world().Service<engine::AudioSystem>().SetDevice(nullptr);
}

// The window opens on the video driver the display check found, or says that the display
// does not answer: it never falls back to a driver that shows nothing.
TEST(WindowDriver, OpensOnTheDriverTheCheckFoundOrSaysTheDisplayDoesNotAnswer) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error, driver;
  ASSERT_TRUE(engine::desktop::DisplayUsable(&error, &driver)) << error;
  EXPECT_EQ(driver, "dummy") << "the driver the environment asks for";
  setenv("DISPLAY", ":65000", 1);  // no server answers there
  testing_support::WorldFixture fx;
  engine::desktop::WindowOptions options;
  options.driver = "x11";
  auto window = engine::desktop::DesktopWindow::Open(fx.world(), options, &error);
  EXPECT_EQ(window, nullptr);
  EXPECT_NE(error.find("the display does not answer"), std::string::npos) << error;
}

// The check keeps its connection to the display until the window opens: a bare X server
// resets when its last client leaves and refuses the window meanwhile. The window's close
// lets go of everything.
TEST(WindowDriver, TheCheckHoldsTheDisplayUntilTheWindowOpensAndTheCloseLetsGo) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);  // whatever ran before
  std::string error, driver;
  ASSERT_TRUE(engine::desktop::DisplayUsable(&error, &driver)) << error;
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "still connected after the check";
  ASSERT_TRUE(engine::desktop::DisplayUsable(&error, &driver)) << "a second check holds no second time";
  {
    testing_support::WorldFixture fx;
    engine::desktop::WindowOptions options;
    options.driver = driver;
    options.width = 90;
    options.height = 160;
    auto window = engine::desktop::DesktopWindow::Open(fx.world(), options, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "no reference left behind";
}

// The letters reach the game as its own key codes (the developer tools read T and A); keys
// the game does not read are dropped.
TEST(WindowKeys, LettersReachTheGameAsItsKeyCodes) {
  testing_support::WorldFixture fx;
  engine::desktop::WindowOptions options;
  options.driver = "dummy";
  options.width = 90;
  options.height = 160;
  std::string error;
  auto window = engine::desktop::DesktopWindow::Open(fx.world(), options, &error);
  ASSERT_NE(window, nullptr) << error;
  engine::EventSystem* es = engine::EventSystem::current();
  ASSERT_NE(es, nullptr);
  const struct {
    SDL_Keycode sdl;
    engine::KeyCode key;
  } rows[] = {{SDLK_a, engine::KeyCode::A}, {SDLK_t, engine::KeyCode::T}, {SDLK_z, engine::KeyCode::Z}};
  for (const auto& row : rows) {
    SCOPED_TRACE(SDL_GetKeyName(row.sdl));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = row.sdl;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    window->PollEvents();
    fx.world().Step();
    EXPECT_TRUE(es->keyDownThisFrame(row.key));
    EXPECT_TRUE(es->keyHeld(row.key));
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    window->PollEvents();
    fx.world().Step();
    EXPECT_FALSE(es->keyHeld(row.key));
  }
  SDL_Event digit{};
  digit.type = SDL_KEYDOWN;
  digit.key.keysym.sym = SDLK_1;
  SDL_PushEvent(&digit);
  window->PollEvents();
  fx.world().Step();
  for (int k = static_cast<int>(engine::KeyCode::None) + 1; k <= static_cast<int>(engine::KeyCode::Z); ++k)
    EXPECT_FALSE(es->keyHeld(static_cast<engine::KeyCode>(k))) << "a digit is no key of the game's";
}

}  // namespace
