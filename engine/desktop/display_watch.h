#pragma once
// The window's display going away under it: where SDL draws on X, Xlib's own handler would end
// the program with a line of its own; the game says it in its own words instead
// (OnDisplayLost, window.h).
struct SDL_Window;

namespace engine::desktop {

// Takes over the loss of `window`'s display, where it is an X display.
void WatchDisplay(SDL_Window* window);

}  // namespace engine::desktop
