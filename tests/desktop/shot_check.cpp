// Checks a screenshot of the window: not blank, and the rectangle of every usable button
// under the window named (from the screenshot's .json) holds drawn pixels. Prints
// "click X Y" for the first of them whose path holds `click-part`.
//   desktop_shot_check shot.png window-part click-part
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {
struct Rgb {
  int r, g, b;
  // Orders by red, then green, then blue, so that std::set can tell colours apart exactly, without
  // the tolerance Near allows.
  bool operator<(const Rgb& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
  // The channel differences are summed: against 15,15,20 the colour 17,17,22 differs by 6 and
  // still counts as background, while 18,17,22 differs by 7 and counts as drawn.
  bool Near(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b) <= 6; }
};
// The window's clear colour.
constexpr Rgb kBackground{15, 15, 20};

// Reads four bytes per pixel and steps rows by pitch, since rows may be padded. Nothing is
// bounds-checked, so callers must keep x and y inside the surface.
Rgb At(SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2]};
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: desktop_shot_check shot.png window-part click-part\n");
    return 2;
  }
  const std::string png = argv[1];
  const std::string window = argv[2];
  const std::string want = argv[3];
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) {
    std::printf("FAIL: cannot read %s: %s\n", png.c_str(), IMG_GetError());
    return 1;
  }
  // RGBA32 puts the bytes in memory as R, G, B, A on either endianness, which At relies on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return 1;
  const int w = s->w, h = s->h;
  long drawn = 0;
  std::set<Rgb> colours;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = At(s, x, y);
      if (!c.Near(kBackground)) ++drawn;
      // The cap keeps the set small on a rich picture; the checks below need only a few colours.
      if (colours.size() < 64) colours.insert(c);
    }
  std::printf("screenshot %dx%d: %.1f%% drawn, %zu+ colours\n", w, h, 100.0 * drawn / (double(w) * h), colours.size());
  int failures = 0;
  // At least a twentieth must be drawn: 46080 pixels of a 720x1280 shot.
  if (drawn < static_cast<long>(w) * h / 20 || colours.size() < 3) {
    std::printf("FAIL: the screenshot is blank\n");
    ++failures;
  }
  std::ifstream in(png + ".json");
  // With exceptions off, a missing or malformed file gives a discarded value, caught below.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.contains("buttons") || !j["buttons"].is_array() || j["buttons"].empty()) {
    std::printf("FAIL: no usable buttons listed in %s.json\n", png.c_str());
    return 1;
  }
  int clickX = -1, clickY = -1;
  int checked = 0;
  for (const auto& b : j["buttons"]) {
    const std::string path = b.value("path", "");
    if (path.find(window) == std::string::npos) continue;
    ++checked;
    const int bx = std::max(0, b.value("x", 0)), by = std::max(0, b.value("y", 0));
    // Cuts the rectangle at the right and bottom edges: x 700 and width 50 in a 720-wide shot
    // leave 20. A button starting past an edge gets a negative size and fails.
    const int bw = std::min(w - bx, b.value("w", 0)), bh = std::min(h - by, b.value("h", 0));
    if (bw <= 0 || bh <= 0) {
      std::printf("FAIL: button %s lies outside the window\n", path.c_str());
      ++failures;
      continue;
    }
    long inside = 0, drawnInside = 0;
    std::set<Rgb> seen;
    for (int y = by; y < by + bh; ++y)
      for (int x = bx; x < bx + bw; ++x) {
        const Rgb c = At(s, x, y);
        ++inside;
        if (!c.Near(kBackground)) ++drawnInside;
        if (seen.size() < 8) seen.insert(c);
      }
    const double share = double(drawnInside) / double(inside);
    std::printf("button %s at %d,%d %dx%d: %.0f%% drawn, %zu colours\n", path.c_str(), bx, by, bw, bh, share * 100,
                seen.size());
    // One flat colour fails even when it fills the whole rectangle.
    if (share < 0.5 || seen.size() < 2) {
      std::printf("FAIL: button %s is not drawn\n", path.c_str());
      ++failures;
    }
    // clickX stays -1 until the first match, so later matches don't replace it.
    if (clickX < 0 && path.find(want) != std::string::npos) {
      clickX = bx + bw / 2;
      clickY = by + bh / 2;
    }
  }
  SDL_FreeSurface(s);
  if (checked == 0) {
    std::printf("FAIL: no usable buttons under %s\n", window.c_str());
    ++failures;
  }
  if (clickX < 0) {
    std::printf("FAIL: no button named like \"%s\"\n", want.c_str());
    ++failures;
  } else {
    // Printed even when earlier checks failed, so the exit status must be read too.
    std::printf("click %d %d\n", clickX, clickY);
  }
  return failures ? 1 : 0;
}
