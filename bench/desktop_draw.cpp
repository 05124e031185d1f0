// Drawing a title-like screen into memory at the window's default size: a full-screen
// background, a title, two labelled buttons and a half-transparent fog, per frame; a turning
// picture; a zoom under a still veil at a large phone's size, beside the copy of such a frame;
// a large room's picture zooming while drawn smaller than it is;
// a cursor over a slow fade; and a new line of text.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/font.h"
#include "engine/desktop/renderer.h"
#include "engine/desktop/window.h"
#include "engine/ui/ui.h"
#include "tests/support/temp_world.h"

namespace {

engine::GameObject* Box(engine::World& w, const char* name, engine::GameObject* parent, engine::Vector2 anchor,
                        engine::Vector2 pos, engine::Vector2 size) {
  engine::GameObject* go = w.CreateGameObject(name, parent);
  auto* rt = engine::RectTransform::Of(go);
  rt->SetAnchorMin(anchor);
  rt->SetAnchorMax(anchor);
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta(size);
  return go;
}

// A world on a data folder of its own (a fixed name in the shared temporary folder could be
// another user's, or another bench's locked folder) and a canvas of the window's default size.
engine::WorldOptions Options(const testing_support::TempDir& dir) {
  engine::WorldOptions o;
  o.folders.persistentData = dir.path().string();
  return o;
}
struct Stage {
  testing_support::TempDir dir;
  engine::World world{Options(dir)};
  std::string error;
  std::unique_ptr<engine::desktop::OffscreenCanvas> canvas =
      engine::desktop::OffscreenCanvas::Create(world, 720, 1280, {}, &error);
};

void BM_DrawTitleScreen(benchmark::State& state) {
  Stage stage;
  if (!stage.canvas) {
    state.SkipWithError(stage.error.c_str());
    return;
  }
  engine::World& world = stage.world;
  auto& canvas = stage.canvas;
  engine::GameObject* root = world.CreateGameObject("UIRoot");
  root->AddComponent<engine::Canvas>();
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {640, 1136};
  auto* bg = Box(world, "Bg", root, {0.5f, 0.5f}, {0, 0}, {640, 1136})->AddComponent<engine::Image>();
  bg->color = {0.1f, 0.1f, 0.15f, 1};
  auto* title = Box(world, "Title", root, {0.5f, 1}, {0, -260}, {560, 120})->AddComponent<engine::Text>();
  title->text = "QUORVAN";
  title->fontSize = 56;
  title->alignment = engine::TextAnchor::MiddleCenter;
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* b =
        Box(world, i ? "Btn_Review" : "Btn_Start", root, {0.5f, 0}, {0, 320.0f - 130 * i}, {320, 96});
    b->AddComponent<engine::Image>()->color = {0.86f, 0.66f, 0.28f, 1};
    b->AddComponent<engine::Button>();
    auto* t = Box(world, "Label", b, {0.5f, 0.5f}, {0, 0}, {320, 96})->AddComponent<engine::Text>();
    t->text = i ? "章节回顾" : "开始游戏";
    t->fontSize = 36;
    t->alignment = engine::TextAnchor::MiddleCenter;
  }
  auto* fog = Box(world, "Fog", root, {0.5f, 0.5f}, {0, 0}, {640, 400})->AddComponent<engine::Image>();
  fog->color = {1, 1, 1, 0.2f};
  world.Step();
  for (auto _ : state) {
    world.Step();
    canvas->Draw();
  }
}
BENCHMARK(BM_DrawTitleScreen)->Unit(benchmark::kMillisecond);

// A large picture turning (a close-up's rays of light), drawn as two textured triangles: it
// turns a little every frame, so each frame draws it again whole.
void BM_DrawTurningPicture(benchmark::State& state) {
  Stage stage;
  if (!stage.canvas) {
    state.SkipWithError(stage.error.c_str());
    return;
  }
  engine::World& world = stage.world;
  auto& canvas = stage.canvas;
  engine::GameObject* root = world.CreateGameObject("UIRoot");
  root->AddComponent<engine::Canvas>();
  auto tex = engine::Texture2D::Create("rays", 512, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x)
      tex->SetPixel(x, y, ((x / 32 + y / 32) % 2) ? engine::Color{1, 0.9f, 0.5f, 0.6f} : engine::Color{1, 1, 1, 0});
  tex->SetFilterMode(engine::FilterMode::Point);
  engine::GameObject* go = Box(world, "Light", root, {0.5f, 0.5f}, {0, 0}, {600, 600});
  auto* img = go->AddComponent<engine::Image>();
  img->sprite = engine::Sprite::FromTexture(tex);
  auto* rt = engine::RectTransform::Of(go);
  rt->SetPivot({0.5f, 0.5f});
  world.Step();
  float angle = 10;
  for (auto _ : state) {
    angle += 0.5f;
    rt->SetLocalEulerAngles({0, 0, angle});
    world.Step();
    canvas->Draw();
  }
}
BENCHMARK(BM_DrawTurningPicture)->Unit(benchmark::kMillisecond);

// A line of Chinese never drawn before, at the sizes the roads draw most (more of them than
// faces are kept, so a face takes another size as in a thread's or a pop-up's first frame): as
// SDL_ttf draws it from the font file, and as the font set draws it from the file read into
// memory, which the renderer uses.
const int kLineSizes[] = {34, 25, 20, 27, 29, 23, 32, 45};
const char kHan[] = "按住亮圈里的物品栏向上拖看看下面新邮件到了点手机读一读这封茶几面上有道划痕像是钥匙从窗口扔";

std::string NewLine(int64_t n) {
  // Twelve of its characters (three bytes each), starting further on each time.
  const size_t count = (sizeof kHan - 1) / 3;
  std::string line;
  for (size_t i = 0; i < 12; ++i) line.append(kHan + ((static_cast<size_t>(n) * 7 + i * 5) % count) * 3, 3);
  return line;
}

void BM_NewLineFromTheFontFile(benchmark::State& state) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    state.SkipWithError(TTF_GetError());
    return;
  }
  TTF_Font* font = TTF_OpenFont(engine::desktop::DefaultFontPath().c_str(), kLineSizes[0]);
  if (!font) {
    state.SkipWithError(TTF_GetError());
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    TTF_SetFontSize(font, kLineSizes[n % std::size(kLineSizes)]);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, NewLine(n++).c_str(), SDL_Color{255, 255, 255, 255});
    benchmark::DoNotOptimize(s);
    SDL_FreeSurface(s);
  }
  TTF_CloseFont(font);
}
BENCHMARK(BM_NewLineFromTheFontFile)->Unit(benchmark::kMicrosecond);

void BM_NewLineFromTheFontSet(benchmark::State& state) {
  engine::desktop::FontSet fonts(engine::desktop::DefaultFontPath());
  if (!fonts.ok()) {
    state.SkipWithError("the interface font cannot be used");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    SDL_Surface* s = fonts.RenderLine(NewLine(n), kLineSizes[n % std::size(kLineSizes)], engine::FontStyle::Normal);
    ++n;
    benchmark::DoNotOptimize(s);
    SDL_FreeSurface(s);
  }
}
BENCHMARK(BM_NewLineFromTheFontSet)->Unit(benchmark::kMicrosecond);

// The floor of the rows below at a large phone's size: a whole frame copied.
void BM_CopyLargeScreen(benchmark::State& state) {
  std::vector<uint32_t> from(size_t{1440} * 2560, 0xFF336699u), to(from.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(from.data());
    for (size_t y = 0; y < 2560; ++y)
      std::memcpy(to.data() + y * 1440, from.data() + y * 1440, 1440 * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyLargeScreen)->Unit(benchmark::kMillisecond);

// A room zooming under a still veil at a large phone's size (1440 x 2560), as a close-up's or
// the compartment's zoom draws it: an opaque background, a dark half-transparent layer and two
// translucent pictures, all scaled anew every frame, under a faint full-screen dimming that
// stays as it is. Drawn as one band with each fill on its own (argument 0), in the renderer's
// bands of rows (1), and in bands with the dark layer blended over the background's rows (2).
void BM_DrawZoomUnderStillVeil(benchmark::State& state) {
  testing_support::TempDir dir;
  engine::World world{Options(dir)};
  std::string error;
  auto canvas = engine::desktop::OffscreenCanvas::Create(world, 1440, 2560, {}, &error);
  if (!canvas) {
    state.SkipWithError(error.c_str());
    return;
  }
  using engine::desktop::UiRendererTesting;
  if (state.range(0) == 0) UiRendererTesting::BandPixels(canvas->renderer()) = 1440 * 2560;
  UiRendererTesting::FoldsFills(canvas->renderer()) = state.range(0) == 2;
  static const char* const kHow[] = {"one band", "bands", "bands, the fill folded"};
  state.SetLabel(kHow[state.range(0)]);
  engine::GameObject* root = world.CreateGameObject("UIRoot");
  root->AddComponent<engine::Canvas>();
  auto picture = [](const char* name, int w, int h, float alpha) {
    auto tex = engine::Texture2D::Create(name, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        tex->SetPixel(x, y, engine::Color{(x % 97) / 97.0f, (y % 89) / 89.0f, 0.5f, (x / 40 + y / 40) % 3 ? alpha : 1});
    tex->SetFilterMode(engine::FilterMode::Point);
    return engine::Sprite::FromTexture(tex);
  };
  engine::GameObject* room = Box(world, "Room", root, {0.5f, 0.5f}, {0, 0}, {1440, 2560});
  auto* bg = Box(world, "Bg", room, {0.5f, 0.5f}, {0, 0}, {1440, 2560})->AddComponent<engine::Image>();
  bg->sprite = picture("bg", 1280, 2272, 1);
  Box(world, "Mask", room, {0.5f, 0.5f}, {0, 0}, {1300, 2300})->AddComponent<engine::Image>()->color = {0, 0, 0, 0.3f};
  for (int i = 0; i < 2; ++i) {
    auto* prop = Box(world, i ? "Curtain" : "Door", room, {0.5f, 0.5f}, {0, 300.0f - 600 * i}, {840, 960})
                     ->AddComponent<engine::Image>();
    prop->sprite = picture(i ? "curtain" : "door", 520, 600, 0.5f);
  }
  Box(world, "Veil", root, {0.5f, 0.5f}, {0, 0}, {1440, 2560})->AddComponent<engine::Image>()->color = {0, 0, 0, 0.05f};
  auto* rt = engine::RectTransform::Of(room);
  world.Step();
  canvas->Draw();
  int frame = 0;
  for (auto _ : state) {
    // In over 72 frames and out again, as the zoom's tween goes.
    const int t = frame++ % 144;
    const float k = 1 + 0.5f * static_cast<float>(t < 72 ? t : 144 - t) / 72;
    rt->SetLocalScale({k, k, 1});
    world.Step();
    canvas->Draw();
  }
}
BENCHMARK(BM_DrawZoomUnderStillVeil)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A room's picture larger than the screen (1200 x 2134 into 720 x 1280) zooming in from its
// fitted size, as a close-up's zoom draws it: shrunk, so each screen row reads one source row
// of several it skips. Each frame draws another of six such pictures, 60 MB in all, so that
// the rows come from memory as a room's do on the road, not from the cache.
void BM_DrawShrunkZoom(benchmark::State& state) {
  Stage stage;
  if (!stage.canvas) {
    state.SkipWithError(stage.error.c_str());
    return;
  }
  engine::World& world = stage.world;
  engine::GameObject* root = world.CreateGameObject("UIRoot");
  root->AddComponent<engine::Canvas>();
  std::vector<engine::GameObject*> rooms;
  for (int i = 0; i < 6; ++i) {
    auto tex = engine::Texture2D::Create("room", 1200, 2134);
    for (int y = 0; y < 2134; ++y)
      for (int x = 0; x < 1200; ++x)
        tex->SetPixel(x, y, engine::Color{(x % 97) / 97.0f, (y % 89) / 89.0f, i / 6.0f, 1});
    tex->SetFilterMode(engine::FilterMode::Point);
    engine::GameObject* room = Box(world, "Room", root, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    room->AddComponent<engine::Image>()->sprite = engine::Sprite::FromTexture(tex);
    room->SetActive(i == 0);
    rooms.push_back(room);
  }
  world.Step();
  stage.canvas->Draw();
  int frame = 0;
  for (auto _ : state) {
    // Up to 60 % larger over 72 frames and back, so that it stays drawn smaller than it is.
    const int t = frame % 144;
    const float k = 1 + 0.6f * static_cast<float>(t < 72 ? t : 144 - t) / 72;
    rooms[static_cast<size_t>(frame % 6)]->SetActive(false);
    engine::GameObject* room = rooms[static_cast<size_t>(++frame % 6)];
    room->SetActive(true);
    engine::RectTransform::Of(room)->SetLocalScale({k, k, 1});
    world.Step();
    stage.canvas->Draw();
  }
}
BENCHMARK(BM_DrawShrunkZoom)->Unit(benchmark::kMicrosecond);

// A fade's step that stays two frames (its alpha moves by less than a level) while a cursor
// blinks over it, at the window's default size: each step dims the whole screen once onto it,
// and the frame after only the cursor's box into the kept copy (it was all of the screen).
void BM_DrawCursorOverASlowFade(benchmark::State& state) {
  Stage stage;
  if (!stage.canvas) {
    state.SkipWithError(stage.error.c_str());
    return;
  }
  engine::World& world = stage.world;
  auto& canvas = stage.canvas;
  engine::GameObject* root = world.CreateGameObject("UIRoot");
  root->AddComponent<engine::Canvas>();
  Box(world, "Bg", root, {0.5f, 0.5f}, {0, 0}, {720, 1280})->AddComponent<engine::Image>()->color = {0.2f, 0.4f, 0.6f,
                                                                                                     1};
  auto* fade = Box(world, "Fade", root, {0.5f, 0.5f}, {0, 0}, {720, 1280})->AddComponent<engine::Image>();
  auto* cursor = Box(world, "Cursor", root, {0.5f, 0.5f}, {0, -300}, {24, 24})->AddComponent<engine::Image>();
  cursor->color = {1, 1, 1, 1};
  world.Step();
  canvas->Draw();
  int frame = 0;
  for (auto _ : state) {
    // The step: a new dimming, all of the screen dimmed onto it.
    fade->color = {0, 0, 0, 0.2f + 0.6f * static_cast<float>(frame++ % 64) / 64};
    world.Step();
    canvas->Draw();
    // The frame after: the cursor bobs over the same dimming.
    engine::RectTransform::Of(cursor->gameObject())->SetAnchoredPosition({0, frame % 2 ? -296.0f : -300.0f});
    world.Step();
    canvas->Draw();
  }
}
BENCHMARK(BM_DrawCursorOverASlowFade)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
