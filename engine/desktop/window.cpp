#include "engine/desktop/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/desktop/display_watch.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/test_driver.h"

#ifndef QUORVAN_DEFAULT_FONT
#define QUORVAN_DEFAULT_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
#endif

namespace engine::desktop {

namespace {

// The display check's own reference to the video subsystem, kept until the window opens: a
// bare X server resets when its last client leaves and refuses connections meanwhile, so
// letting go between the check and the window would lose the display the check found.
bool g_checkHoldsVideo = false;

void ReleaseCheckHold() {
  if (std::exchange(g_checkHoldsVideo, false)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::shared_ptr<FontSet> OpenFonts(const std::string& fontPath, std::string* error) {
  auto fonts = std::make_shared<FontSet>(fontPath.empty() ? DefaultFontPath() : fontPath);
  if (!fonts->ok()) {
    if (error) *error = "the interface font " + fonts->path() + " cannot be used (install fonts-wqy-microhei)";
    return nullptr;
  }
  return fonts;
}

KeyCode KeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    default:
      if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
      return KeyCode::None;
  }
}

// Backspace (repeating while held) and return edit the focused input field.
void QueueTextEditKey(EventSystem& es, const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  if (sym == SDLK_BACKSPACE) es.QueueTextInput(TextInput::Backspace);
  else if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && !key.repeat) es.QueueTextInput(TextInput::Submit);
}

// The bytes SDL_image writes, kept in memory. No exception leaves the callback: a shortage of
// memory is a failed write.
struct PngBytes {
  std::string bytes;
  bool short_ = false;
};
size_t SDLCALL AppendPng(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* out = static_cast<PngBytes*>(rw->hidden.unknown.data1);
  try {
    out->bytes.append(static_cast<const char*>(data), size * count);
  } catch (const std::bad_alloc&) {
    out->short_ = true;
    return 0;
  }
  return count;
}
Sint64 SDLCALL PngSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<PngBytes*>(rw->hidden.unknown.data1)->bytes.size());
}
Sint64 SDLCALL PngSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  // Only where it stands can be asked: the bytes are written in one pass.
  return offset == 0 && whence == RW_SEEK_CUR ? PngSize(rw) : -1;
}
int SDLCALL PngClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

// Encoded whole in memory, then written as every file of the game is (a temporary file, synced
// and renamed over): a picture that cannot be made leaves no file, not an empty one, and says so.
bool SaveSurfacePng(SDL_Surface* surface, const std::string& path) {
  PngBytes png;
  std::string why;
  if (SDL_RWops* rw = SDL_AllocRW()) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = PngSize;
    rw->seek = PngSeek;
    rw->write = AppendPng;
    rw->close = PngClose;
    rw->hidden.unknown.data1 = &png;
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) why = IMG_GetError();
  } else {
    why = SDL_GetError();
  }
  static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  if (why.empty() && png.short_) why = "out of memory";
  if (why.empty() && !std::string_view(png.bytes).starts_with(kSignature))
    why = png.bytes.empty() ? "the picture came out empty" : "the picture came out broken";
  if (why.empty() && !files::WriteAtomic(path, png.bytes, &why)) why = files::LastWriteCause();
  if (!why.empty()) {
    LogFault(FaultKind::Input, "Screenshot", "Screenshot: cannot write " + path + ": " + why);
    return false;
  }
  return true;
}

}  // namespace

bool DisplayNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

void LeaveSignalsToTheProgram() {
  // SDL would turn SIGINT and SIGTERM into a window close; the program stops on them itself,
  // the same way whether it has a window or not.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool DisplayUsable(std::string* error, std::string* found) {
  ReleaseCheckHold();
  LeaveSignalsToTheProgram();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("the display cannot be opened (") + SDL_GetError() + ")";
    return false;
  }
  // SDL falls back to drivers that show nothing when the named display does not answer.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev" || driver == "KMSDRM") && !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = "the display does not answer";
    return false;
  }
  if (!OpenFonts({}, error)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  g_checkHoldsVideo = true;
  if (found) *found = driver;
  return true;
}

std::string DefaultFontPath() {
  if (const char* f = std::getenv("QUORVAN_FONT"); f && *f) return f;
  return QUORVAN_DEFAULT_FONT;
}

bool WriteButtonRects(World& world, int screenHeight, const std::string& path, const PopupLayer* popups) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // A window pop-up takes the pointer: its buttons are all a tap can reach.
  if (popups && popups->active()) {
    const Popup* front = popups->front();
    for (const PopupLayer::ShownButton& b : popups->ShownButtons())
      list.push_back({{"path", "popup:" + (front ? front->title : std::string()) + "/" + b.label},
                      {"x", b.x},
                      {"y", b.y},
                      {"w", b.w},
                      {"h", b.h},
                      {"tap", {b.x + b.w / 2, b.y + b.h / 2}}});
  }
  const UiTestDriver finger(world);
  auto visit = [&](auto&& self, GameObject* go) -> void {
    if (!go->activeInHierarchy()) return;
    auto* b = go->GetComponent<Button>();
    // Buttons a person can see and press: usable, and on top where they show.
    if (b && b->isActiveAndEnabled() && b->IsInteractable()) {
      const UiTestDriver::Aim aim = finger.AimAt(go);
      engine::Rect r;
      if (aim && UiTestDriver::ScreenRectOf(go, r))
        list.push_back({{"path", go->Path()},
                        {"x", static_cast<int>(std::lround(r.xMin()))},
                        {"y", static_cast<int>(std::lround(screenHeight - r.yMax()))},
                        {"w", static_cast<int>(std::lround(r.width))},
                        {"h", static_cast<int>(std::lround(r.height))},
                        {"tap",
                         {static_cast<int>(std::lround(aim.point.x)),
                          static_cast<int>(std::lround(screenHeight - aim.point.y))}}});
    }
    for (GameObject* c : go->children()) self(self, c);
  };
  if (!popups || !popups->active())
    for (GameObject* r : world.roots()) visit(visit, r);
  std::string err;
  if (!files::WriteAtomic(path, nlohmann::ordered_json{{"buttons", list}}.dump(2), &err)) {
    LogFault(FaultKind::Input, "Screenshot", "Screenshot: cannot write " + path + ": " + err);
    return false;
  }
  return true;
}

// ---- window -------------------------------------------------------------------------------

DesktopWindow::DesktopWindow(World& world, WindowOptions options) : world_(world), options_(std::move(options)) {}

std::unique_ptr<DesktopWindow> DesktopWindow::Open(World& world, const WindowOptions& options, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // The check's hold carries the connection over to the window's own, unless it is on
  // another driver than the one asked for.
  if (const char* held = g_checkHoldsVideo ? SDL_GetCurrentVideoDriver() : nullptr;
      g_checkHoldsVideo && !options.driver.empty() && (!held || options.driver != held)) {
    ReleaseCheckHold();
  }
  if (!options.driver.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
  LeaveSignalsToTheProgram();
  const int init = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  ReleaseCheckHold();
  if (init != 0) {
    if (!options.driver.empty()) return fail("the display does not answer (" + std::string(SDL_GetError()) + ")");
    return fail(std::string("no display can be opened: ") + SDL_GetError());
  }
  const char* running = SDL_GetCurrentVideoDriver();
  if (!options.driver.empty() && (!running || options.driver != running)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail("the display does not answer (" + std::string(running ? running : "no") + " display in place of " +
                options.driver + ")");
  }
  std::unique_ptr<DesktopWindow> w(new DesktopWindow(world, options));
  w->fonts_ = OpenFonts(options.fontPath, error);
  if (!w->fonts_) return nullptr;
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height), flags);
  if (!w->window_) return fail(std::string("the window cannot be opened: ") + SDL_GetError());
  WatchDisplay(w->window_);
  // The window's own picture: the display shows the rectangles of it that are handed over. The
  // display's native picture where it has one: one through its 3D layer would show the whole
  // window on every change (and draw it by software again where there is no 3D hardware).
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (!SDL_GetWindowSurface(w->window_)) return fail(std::string("no picture for the window: ") + SDL_GetError());
  SDL_StartTextInput();  // typed text and input methods reach the game's input fields
  SetFontMetric(std::make_shared<TtfFontMetric>(w->fonts_));
  w->SyncScreen();
  if (!w->canvas_) return fail(std::string("no picture for the window: ") + SDL_GetError());
  LogInfo("Window open, " + std::to_string(w->width_) + "x" + std::to_string(w->height_) + " pixels, " +
          (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") +
          " display, drawn by software and shown where it changes");
  return w;
}

DesktopWindow::~DesktopWindow() {
  SetFontMetric(nullptr);
  ui_.reset();
  if (canvas_) SDL_FreeSurface(canvas_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopWindow::SyncScreen() {
  // A resized window has a new picture of the new size.
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  if (!shown || shown->w <= 0 || shown->h <= 0) return;
  const int w = shown->w, h = shown->h;
  present_ = true;
  if (w != width_ || h != height_ || !canvas_) {
    width_ = w;
    height_ = h;
    if (!MakeCanvas())
      LogFault(
          FaultKind::Input, "Window",
          std::string("Window: no picture of ") + std::to_string(w) + "x" + std::to_string(h) + ": " + SDL_GetError());
  }
  PlatformFacts& f = world_.facts();
  f.screenWidth = w;
  f.screenHeight = h;
  f.orientation = w > h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

bool DesktopWindow::MakeCanvas() {
  ui_.reset();
  if (canvas_) SDL_FreeSurface(canvas_);
  canvas_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas_) return false;
  SDL_SetSurfaceBlendMode(canvas_, SDL_BLENDMODE_NONE);
  ui_ = std::make_unique<UiRenderer>(canvas_, fonts_);
  ui_->SetOverlay(&popups_);
  present_ = true;
  return true;
}

void DesktopWindow::LogTap(Vector2 screen) const {
  EventSystem* es = EventSystem::current();
  std::string on = "nothing";
  if (es) {
    const auto hits = es->RaycastAll(screen);
    if (!hits.empty() && hits.front().gameObject) {
      GameObject* hit = hits.front().gameObject.Get();
      GameObject* handler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
      on = (handler ? handler : hit)->Path();
    }
  }
  LogInfo("Tap at (" + std::to_string(static_cast<int>(screen.x)) + ", " + std::to_string(static_cast<int>(screen.y)) +
          ") on " + on);
}

void DesktopWindow::PollEvents() {
  EventSystem* es = EventSystem::current();
  // Window coordinates to drawable pixels (high-density screens), origin bottom left.
  auto toScreen = [&](int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = static_cast<float>(width_) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(height_) / static_cast<float>(std::max(1, wh));
    return std::pair<int, int>{static_cast<int>(std::lround(x * sx)), static_cast<int>(std::lround(y * sy))};
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        LogInfo("Window closed");
        world_.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncScreen();
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) present_ = true;
        else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) world_.SetApplicationPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED) world_.SetApplicationPaused(false);
        break;
      case SDL_MOUSEBUTTONDOWN: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        const auto [px, py] = toScreen(e.button.x, e.button.y);
        if (popups_.active()) {
          popupPress_ = true;
          popups_.Click(px, py);
          break;
        }
        pointerDown_ = true;
        const Vector2 p{static_cast<float>(px), static_cast<float>(height_ - py)};
        if (options_.logTaps) LogTap(p);
        if (es) es->QueuePointer(PointerAction::Down, p);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (!pointerDown_ || !es) break;
        const auto [px, py] = toScreen(e.motion.x, e.motion.y);
        es->QueuePointer(PointerAction::Move, {static_cast<float>(px), static_cast<float>(height_ - py)});
        break;
      }
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        if (popupPress_) {
          popupPress_ = false;
          break;
        }
        if (!pointerDown_) break;
        pointerDown_ = false;
        const auto [px, py] = toScreen(e.button.x, e.button.y);
        if (es) es->QueuePointer(PointerAction::Up, {static_cast<float>(px), static_cast<float>(height_ - py)});
        break;
      }
      case SDL_TEXTINPUT:
        // Committed text, typed or from an input method, for the focused input field.
        if (es && !popups_.active()) es->QueueTextInput(TextInput::Typed, e.text.text);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Ctrl+Q is the window's own quit, for displays without a window manager to close it;
        // the game never sees it (Escape stays the phone's back key).
        if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) {
          if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            LogInfo("Quit key (Ctrl+Q) pressed");
            world_.RequestQuit();
          }
          break;
        }
        if (es && !popups_.active() && e.type == SDL_KEYDOWN) QueueTextEditKey(*es, e.key);
        const KeyCode k = KeyOf(e.key.keysym.sym);
        if (k == KeyCode::None || !es) break;
        if (popups_.active()) break;  // the pop-up is in front of the game
        if (e.type == SDL_KEYDOWN && e.key.repeat) break;
        es->QueueKey(k, e.type == SDL_KEYDOWN);
        break;
      }
      default: break;
    }
  }
}

void DesktopWindow::Resize(int width, int height) {
  SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
}

void DesktopWindow::Draw() {
  if (!ui_) return;
  // The pop-ups are the renderer's overlay, drawn with the interface.
  ui_->Draw(world_, width_, height_);
  // Nothing new on the canvas: the window keeps showing what it shows.
  if (!ui_->stats().changed && !present_) return;
  Present(present_);
  present_ = false;
}

void DesktopWindow::Present(bool all) {
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  if (!shown || shown->w != width_ || shown->h != height_) {
    SyncScreen();  // resized under us: drawn again whole next frame
    return;
  }
  shown_.clear();
  if (all) shown_.push_back(SDL_Rect{0, 0, width_, height_});
  else
    for (const UiRenderer::Rect& a : ui_->changedAreas())
      shown_.push_back(SDL_Rect{a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0});
  if (shown_.empty()) return;
  // The window's picture has the canvas's layout (32 bits, the same colour masks) on common
  // displays: rows are copied as they are; otherwise SDL converts them.
  const SDL_PixelFormat* f = shown->format;
  const bool same =
      f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
  if (same) {
    if (SDL_MUSTLOCK(shown)) SDL_LockSurface(shown);
    for (const SDL_Rect& r : shown_)
      for (int y = r.y; y < r.y + r.h; ++y)
        std::memcpy(static_cast<uint8_t*>(shown->pixels) + static_cast<ptrdiff_t>(y) * shown->pitch + r.x * 4,
                    static_cast<const uint8_t*>(canvas_->pixels) + static_cast<ptrdiff_t>(y) * canvas_->pitch + r.x * 4,
                    static_cast<size_t>(r.w) * 4);
    if (SDL_MUSTLOCK(shown)) SDL_UnlockSurface(shown);
  } else {
    for (const SDL_Rect& r : shown_) {
      SDL_Rect from = r, to = r;
      SDL_BlitSurface(canvas_, &from, shown, &to);
    }
  }
  SDL_UpdateWindowSurfaceRects(window_, shown_.data(), static_cast<int>(shown_.size()));
}

bool DesktopWindow::SaveScreenshot(const std::string& path) {
  if (!ui_) return false;
  Draw();
  const bool ok = SaveSurfacePng(canvas_, path) && WriteButtonRects(world_, height_, path + ".json", &popups_);
  if (ok) LogInfo("Screenshot saved to " + path);
  return ok;
}

// ---- offscreen ----------------------------------------------------------------------------

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::Create(World& world, int width, int height,
                                                         const std::string& fontPath, std::string* error) {
  std::unique_ptr<OffscreenCanvas> c(new OffscreenCanvas(world));
  c->fonts_ = OpenFonts(fontPath, error);
  if (!c->fonts_) return nullptr;
  c->surface_ =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!c->surface_) {
    if (error) *error = std::string("no offscreen picture: ") + SDL_GetError();
    return nullptr;
  }
  c->ui_ = std::make_unique<UiRenderer>(c->surface_, c->fonts_);
  SetFontMetric(std::make_shared<TtfFontMetric>(c->fonts_));
  world.facts().screenWidth = c->surface_->w;
  world.facts().screenHeight = c->surface_->h;
  return c;
}

OffscreenCanvas::~OffscreenCanvas() {
  SetFontMetric(nullptr);
  ui_.reset();
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenCanvas::Draw() { ui_->Draw(world_, surface_->w, surface_->h); }

bool OffscreenCanvas::SavePng(const std::string& path) { return SaveSurfacePng(surface_, path); }

Color32 OffscreenCanvas::Pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
  const Uint32 v =
      *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4);
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
          static_cast<uint8_t>(v >> 24)};
}

}  // namespace engine::desktop
