#pragma once
// The desktop window: a portrait SDL window showing a world's interface, with the mouse (and
// touch, which SDL turns into the mouse) as the world's pointer, Escape as the phone's back
// key, closing as quitting, and the window's pop-ups over the game. The interface is drawn by
// software into a picture of its own, and the window is shown only the rectangles of it that
// changed. An offscreen canvas draws the same without any display (measurements,
// screenshots in scripts).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/desktop/popups.h"
#include "engine/desktop/renderer.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace engine::desktop {

struct WindowOptions {
  int width = 720;
  int height = 1280;
  std::string title = "Quorvan";
  std::string fontPath;  // empty: the build's interface font
  bool resizable = true;
  // Logs every tap with the object that takes it ("Tap at (x, y) on path").
  bool logTaps = false;
  // The video driver the display check found; the window opens on it or not at all, so a
  // display that stops answering in between never lands the window on a driver that shows
  // nothing. Empty: SDL's own choice.
  std::string driver;
};

// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY).
bool DisplayNamed();
// Whether a window can be opened: the display answers and the interface font loads. On
// success `driver`, when given, names the video driver that answered, and the connection to
// the display stays open for the window that DesktopWindow::Open opens next.
bool DisplayUsable(std::string* error, std::string* driver = nullptr);
// The build's interface font.
std::string DefaultFontPath();
// Where a window's display goes away under it (the X server ends or drops the connection),
// nothing of the window can go on: `lost` is called with why, on the thread that met it, and
// must end the program (else the window says so in one line and ends it with status 1).
void OnDisplayLost(void (*lost)(const std::string& why));
// SDL's own handlers of SIGINT and SIGTERM are never installed: the program's stop a run.
void LeaveSignalsToTheProgram();

class DesktopWindow {
 public:
  // Opens the window for `world`: the world's screen becomes the window's drawable size
  // and the engine's text metric the font's. Null, with `error` set, when SDL cannot open
  // a window or the font is unusable.
  static std::unique_ptr<DesktopWindow> Open(World& world, const WindowOptions& options, std::string* error);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Window events into the world's input (queued for its next frame).
  void PollEvents();
  // Draws the interface and the pop-ups, and shows the frame.
  void Draw();
  // Asks the display for another size, as a person dragging the window's edge does; the window
  // meets it (a new picture and renderer) in the next PollEvents.
  void Resize(int width, int height);
  // The last drawn frame as a PNG, and beside it (`path` + ".json") the window rectangles
  // of the usable buttons, for scripts that tap them.
  bool SaveScreenshot(const std::string& path);

  PopupLayer& popups() { return popups_; }
  // The renderer of the window's current picture. A resize (met in PollEvents or Draw) makes a
  // picture and a renderer anew and frees the old: hold neither across those calls, ask again.
  UiRenderer& renderer() { return *ui_; }
  // The same, or null when the window has no picture (a resize that could not make one).
  const UiRenderer* current() const { return ui_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  DesktopWindow(World& world, WindowOptions options);
  void SyncScreen();
  // The surface the interface is drawn into, at the size of the window's picture.
  bool MakeCanvas();
  // Copies the changed rectangles (all of the canvas with `all`) to the window and shows them.
  void Present(bool all);
  void LogTap(Vector2 screen) const;

  World& world_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* canvas_ = nullptr;  // drawn by software, only where it changed
  std::shared_ptr<FontSet> fonts_;
  std::unique_ptr<UiRenderer> ui_;
  PopupLayer popups_;
  bool present_ = true;          // the window must show the canvas again (opened, exposed, resized)
  std::vector<SDL_Rect> shown_;  // the rectangles shown this frame
  int width_ = 0, height_ = 0;
  bool pointerDown_ = false;
  bool popupPress_ = false;
};

// Draws a world's interface into memory, with no display.
class OffscreenCanvas {
 public:
  static std::unique_ptr<OffscreenCanvas> Create(World& world, int width, int height, const std::string& fontPath,
                                                 std::string* error);
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  void Draw();
  bool SavePng(const std::string& path);
  UiRenderer& renderer() { return *ui_; }
  // RGBA of a pixel (x right, y down), for checks.
  Color32 Pixel(int x, int y) const;

 private:
  explicit OffscreenCanvas(World& world) : world_(world) {}
  World& world_;
  SDL_Surface* surface_ = nullptr;
  std::shared_ptr<FontSet> fonts_;
  std::unique_ptr<UiRenderer> ui_;
};

// Writes the rectangles (window pixels, y down) of the buttons a person could press as JSON:
// {"buttons": [{"path", "x", "y", "w", "h", "tap": [x, y]}]}, "tap" a point where a tap reaches
// the button. A button counts when it is usable and a finger reaches it (drawn, on the screen,
// on top where it shows: not the title's buttons under an open store). While one of the
// window's own pop-ups shows, only its buttons count (path "popup:<title>/<button>").
bool WriteButtonRects(World& world, int screenHeight, const std::string& path, const PopupLayer* popups = nullptr);

}  // namespace engine::desktop
