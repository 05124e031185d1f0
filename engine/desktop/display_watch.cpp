#include "engine/desktop/display_watch.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/desktop/window.h"

// Last: Xlib's macros (None, Status, Bool), which SDL's window facts bring along, would rename
// words of the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#ifdef QUORVAN_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace engine::desktop {
namespace {

void (*g_displayLost)(const std::string& why) = nullptr;

#ifdef QUORVAN_HAVE_X11
// Xlib calls it once the connection is gone; it never returns, as Xlib would end the program.
int DisplayGone(Display*) {
  const std::string why = "the X display's connection was lost (the server ended or dropped it)";
  if (g_displayLost) g_displayLost(why);
  LogError("Window: " + why + "; the program ends");
  std::_Exit(1);
}
#endif

}  // namespace

void OnDisplayLost(void (*lost)(const std::string& why)) { g_displayLost = lost; }

void WatchDisplay(SDL_Window* window) {
#ifdef QUORVAN_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) XSetIOErrorHandler(DisplayGone);
#else
  (void)window;
#endif
}

}  // namespace engine::desktop
