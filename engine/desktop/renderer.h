#pragma once
// Draws a world's interface into a 32-bit surface: every graphic of every enabled canvas in
// drawing order (camera canvases behind overlays, then sorting order, then tree order), with
// masks as clip rectangles. Four material looks are drawn by their properties: a picture-less
// image whose material is "UI/GuideHole" leaves the disc of radius "_Silder" around "_Center"
// (its local units) clear; a working texture "_RendTex" shows in place of the sprite;
// "_CutoffHeight" burns the picture away from its foot; "_DistortionPower" sways it in bands.
// Other materials draw as plain images.
//
// A frame is first turned into a list of draw commands (fills, picture copies, triangles),
// each compared with the same graphic's command of the last frame: only where a command
// changed, came, went or changed places is the screen drawn again, and there nothing that is
// fully covered by an opaque command above it, invisible or off the screen. What lies under a
// translucent layer over the whole screen (a window's dimming, a guide's veil, a fade) is kept
// as a picture of its own and dimmed as it is put back, so what moves above it never draws it
// again. Pictures are drawn from the picture cache's one decoding at the size they are drawn
// (engine/media/picture_cache.h); text lines and the textures the game writes are converted
// once (premultiplied) and kept while used; text is laid out again only when it changes.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/media/picture_cache.h"
#include "engine/core/world.h"
#include "engine/desktop/blend.h"
#include "engine/desktop/font.h"
#include "engine/ui/graphic.h"

struct SDL_Surface;
struct SDL_Vertex;

namespace engine::desktop {

struct DrawStats {
  int images = 0;
  int texts = 0;
  int placeholders = 0;  // images without pixels, drawn as a flat rectangle
  int missing = 0;       // shown images whose picture is still being decoded
  bool held = false;     // the frame waited for them: the screen kept the last whole frame
  int commands = 0;      // draw commands of the frame's picture
  int culled = 0;        // commands of the changed area left out as covered or outside
  // Pixels written this frame, and the pixels a full redraw of the picture would write
  // (after culling); both divided by the screen's pixels give the overdraw.
  int64_t pixelsWritten = 0;
  int64_t pixelsComposed = 0;
  // Pixels of the layer under a dimming dimmed anew this frame; the rest of what it puts back
  // is copied as it was dimmed before.
  int64_t pixelsDimmed = 0;
  bool changed = false;                                    // anything on screen was drawn again
  int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;  // bounds of what was drawn again
  // 1 when the frame ran out of memory: not drawn, its caches let go of.
  int memoryShort = 0;
};

// Frames since the renderer was made: how many were drawn, how many waited for pictures (the
// screen kept the frame before), and how many were drawn with a shown picture still missing
// because the wait ran out.
struct DrawTotals {
  int64_t frames = 0;
  int64_t held = 0;
  int64_t incomplete = 0;
  double longestHoldMs = 0;  // the longest run of frames waiting, from its first to the frame drawn
};

// The words a picture-less image carries, or "" for none. The engine knows no names a
// person should read, so by default a placeholder is only its colour; a program may name
// what a person can tap.
using PlaceholderLabel = std::function<std::string(const Graphic&)>;

class UiRenderer;

// The test hook: breaks the renderer's command cache on purpose, for the tests of Validate.
class UiRendererTesting {
 public:
  static size_t Commands(const UiRenderer& r);
  static void RepeatLastCommand(UiRenderer& r);
  static void DropLastCommand(UiRenderer& r);
  static int& LastRight(UiRenderer& r);
  static int& LayerEnd(UiRenderer& r);
  // The pixels of a band the drawing goes through at a time (a test draws in other bands).
  static int& BandPixels(UiRenderer& r);
  // Whether a translucent fill straight over an opaque command is drawn with it (a test draws
  // them apart, as the reference).
  static bool& FoldsFills(UiRenderer& r);
};

// What a program draws over the interface in window pixels (the window's own pop-ups). Paint
// runs inside every Draw and adds its fills and lines of text through the renderer's Overlay
// calls, so they are compared with the last frame's and drawn again only where they change.
class UiOverlay {
 public:
  virtual ~UiOverlay() = default;
  virtual void Paint(UiRenderer& ui, int width, int height) = 0;
};

class UiRenderer {
 public:
  // `target` is the surface drawn into: ARGB8888.
  UiRenderer(SDL_Surface* target, std::shared_ptr<FontSet> fonts);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Brings the target up to date with the interface of `world` over `background`; the screen
  // is `width` x `height` pixels (the world's screen size). Draws only what changed since
  // the last call, nothing at all when nothing did. A frame in which a shown picture is still
  // being decoded is not drawn: the target keeps the last whole frame (stats().held) until
  // the pictures are in, for at most the hold limit, so a screen never shows half built. A
  // frame that runs out of memory is not drawn: its caches are let go of, the pictures'
  // budget lowered, and the next frame drawn whole (said once until a frame is drawn again).
  void Draw(World& world, int width, int height, Color background = Color{0.06f, 0.06f, 0.08f, 1});
  // How long a run of frames may wait for its pictures before one is drawn without them (by
  // default half a second); 0 never waits.
  void SetHoldLimit(double seconds) { holdLimit_ = seconds; }
  const DrawTotals& totals() const { return totals_; }
  // The next Draw redraws the whole screen (something else drew over the target).
  void Invalidate() { invalid_ = true; }
  const DrawStats& stats() const { return stats_; }
  // The graphics of the last frame, front first, with the pixels of each draw command, until
  // `visit` answers true (of the frame waiting for its pictures, when it waits). Valid until
  // the world's next frame.
  void VisitFrontToBack(const std::function<bool(const Graphic&, int64_t pixels)>& visit) const;

  // Drawn over the interface on every Draw from now on (null: nothing).
  void SetOverlay(UiOverlay* overlay) { overlay_ = overlay; }
  // Inside UiOverlay::Paint: a rectangle of one colour, and a line of text with its top left
  // at (x, y), in window pixels (y down); the line's width is returned (and by MeasureLabel
  // at any time).
  void OverlayFill(int x, int y, int w, int h, Color color);
  int OverlayLabel(const std::string& utf8, int x, int y, int pixelSize, Color color,
                   FontStyle style = FontStyle::Normal);
  int MeasureLabel(const std::string& utf8, int pixelSize, FontStyle style = FontStyle::Normal);
  FontSet& fonts() { return *fonts_; }
  // For every renderer of the process.
  static void SetPlaceholderLabel(PlaceholderLabel label);

  // Pixels to draw: premultiplied ARGB, top row first. A picture's are the picture cache's one
  // decoding, held while it is drawn; a text line's and a texture's the game writes are
  // converted here.
  struct Pixels {
    uint64_t id = 0;  // new for every conversion, so a command names its content
    int width = 0, height = 0;
    const uint32_t* data = nullptr;                          // argb's or the picture's
    std::vector<uint32_t> argb;                              // converted here
    std::shared_ptr<const PicturePixels> picture;            // the cache's
    bool opaque = false;                                     // every alpha 255
    bool uniform = false;                                    // every pixel the same
    int innerX0 = 0, innerY0 = 0, innerX1 = 0, innerY1 = 0;  // an opaque rectangle inside, if any
  };
  struct Command;
  struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half open
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
  };
  // The rectangles the last Draw drew again (window pixels, y down), for a window that shows
  // only those; empty when nothing changed.
  const std::vector<Rect>& changedAreas() const { return areas_; }

  // Checks the command cache the next Draw compares with: each command named once by its owner
  // and ordinal, inside the screen and its clip, with its vertices, indices and pixels in
  // place; the kept layer's command among them. Each broken invariant is said as a Program
  // fault; true when all hold. Draw runs it when the world checks itself after every frame.
  bool Validate() const;

 private:
  friend class UiRendererTesting;
  struct Item;
  struct TextureEntry {
    std::weak_ptr<Texture2D> source;
    Pixels pixels;
    uint64_t revision = 0;
    int64_t lastUsed = 0;
  };
  struct LineEntry {
    Pixels pixels;
    int64_t lastUsed = 0;
  };
  struct Layout {
    std::string text;
    int fontSize = 0, minSize = 0, maxSize = 0;
    int flags = 0;
    float width = 0, height = 0, lineSpacing = 0;
    int64_t lastUsed = 0;
    int size = 0;  // the size chosen (best fit)
    std::vector<std::string> lines;
  };

  void DrawFrame(World& world, int width, int height, Color background);
  void MemoryShort() noexcept;
  void Collect(World& world);
  void AddImage(const Item& item);
  void AddText(const Item& item);
  void AddPlaceholder(const Item& item, Color c);
  bool AddHole(const Item& item, Color c);
  void Submit(const Item& item, const Pixels* tex, const void* verts, int vertexCount, const int* idx, int indexCount);
  // One upright rectangle of four vertices as a fill or a copy; `centres`: by the pixel
  // centres it covers (a part of a larger shape), else by the renderer's rule for a lone one.
  void SubmitRect(const Item& item, const Pixels* tex, const SDL_Vertex* v, bool centres);
  // Colours are premultiplied; no item: the background's, or the overlay's while it paints.
  void AddCopy(const Item* item, const Pixels& px, int srcX, int srcY, int srcW, int srcH, Rect dst, uint32_t mod,
               const Rect* extraClip = nullptr);
  void AddFill(const Item* item, Rect dst, uint32_t premultiplied, const Rect* extraClip = nullptr);
  void Push(Command& c, const void* owner);
  const void* OwnerOf(const Item* item) const;
  const Layout& LayoutFor(Text& text, float width, float height);
  // `drawnWidth` x `drawnHeight`: the size the whole texture has as drawn, for a picture's decoding.
  Pixels* TextureFor(const std::shared_ptr<Texture2D>& tex, float drawnWidth, float drawnHeight);
  const LineEntry* LineFor(const std::string& utf8, int pixelSize, FontStyle style);
  // Triangles, flat or with the picture mapped onto them, by the pixel centres they cover.
  void DrawTriangles(const Command& c, const Rect& clip);
  Rect ClipOf(const Item* item) const;

  // The dimming the layer lies under this frame (-1: none); the dimming it lay under when it is
  // raised to one in front (-1: not raised); whether it starts anew as the last frame's picture.
  struct LayerPlan {
    int dim = -1;
    int raisedFrom = -1;
    bool seeded = false;
  };
  // The areas to draw again (areas_) and those of the layer (layerAreas_), and the layer's plan.
  void Damage(LayerPlan& plan);
  // The target as it stands, as the layer.
  void KeepScreenAsLayer();
  // A translucent flat layer over the whole screen: a dimming fill, a guide's veil, a fade.
  bool IsDimming(const Command& c) const;
  // Draws (or with `execute` false only counts) the commands [0, end) that show inside `area`,
  // those up to the dimming `dim` (-1: none) from the layer; returns the pixels written.
  // It draws in bands of rows, each command's part of a band after the other, so that a large
  // screen's many passes (a room, its dimming, what lies over it) find the band in the cache.
  // With `keep`, each band drawn is kept in the layer as well (dimmed on the screen by `veil`).
  int64_t Render(const Rect& area, bool execute, size_t end, int dim, bool keep = false, const Command* veil = nullptr);
  // Draws commands [0, end) alone inside `area` (up to `from` from the layer as it stands) and
  // keeps what they show there in the layer.
  // With `veil`, the layer is dimmed by it on the screen as it is kept (a fade's new step).
  void RenderLayer(size_t end, const Rect& area, int from = -1, const Command* veil = nullptr);
  // The layer dimmed onto the screen in `r`, but where it was dimmed as it was drawn this frame.
  void DimOntoScreen(const Command& dimming, const Rect& r);
  // Whether `dimming` is the one the kept dimmed copy was made under (it is put back copied).
  bool DimsAsBefore(const Command& dimming) const;
  // The layer's pixels of `r` put back, under the dimming `dimming`: copied from the layer as
  // dimmed, which is dimmed again only where the layer or the dimming changed.
  void ComposeLayer(const Command& dimming, const Rect& r);
  // The layer's pixels of `r` with `dimming` over them, into `target`.
  void DimLayer(const Command& dimming, const Rect& r, SDL_Surface* target);
  // `columns`: the stretched copy's source columns, made already for `clip`'s columns (else
  // made here). With `fill`, a translucent fill is blended over each row of `*filled` (inside
  // `clip`) as soon as the row is drawn.
  void Execute(const Command& c, const Rect& clip, const blend::Columns* columns = nullptr,
               const Command* fill = nullptr, const Rect* filled = nullptr);
  void Sweep();
  // Whether this frame waits for its pictures, leaving the target as the last whole frame.
  bool HoldForPictures(World& world);
  // Lets go of the pictures not drawn this frame once the cache let go of any, so that it
  // alone holds what is not on screen.
  void ReleasePictures();

  SDL_Surface* target_;
  std::shared_ptr<FontSet> fonts_;
  int width_ = 0, height_ = 0;
  int64_t frame_ = 0;
  uint64_t nextId_ = 0;
  bool invalid_ = true;
  uint32_t background_ = 0;
  DrawStats stats_;
  DrawTotals totals_;
  double holdLimit_ = 0.5;
  int64_t holdStart_ = -1;               // steady-clock nanoseconds of the first frame of a wait, -1: none
  int presentedW_ = 0, presentedH_ = 0;  // the size of the last frame drawn
  std::vector<Item> items_;
  // The live objects as last found, and their state this frame.
  struct Node;
  struct NodeState;
  std::vector<Node> nodes_;
  std::vector<NodeState> states_;
  std::vector<CanvasGroup*> groups_;
  std::vector<Graphic*> graphics_;
  uint64_t structure_ = 0;  // the world's structure version they were found at
  std::vector<Command> commands_, previous_;
  std::vector<float> vertexPool_, previousVertices_;  // triangle commands' vertices, flattened
  std::vector<int> indexPool_, previousIndices_;
  std::vector<Rect> opaqueAbove_;
  std::vector<std::pair<int, Rect>> pieces_;  // what each command draws, front first
  std::unordered_map<const Texture2D*, TextureEntry> textures_;
  // A picture whose decoding changed within a frame: the later decoding lives here until the
  // frame after the one that shows it, so the commands made before it keep the pixels they named.
  std::deque<Pixels> extras_, previousExtras_;
  uint64_t pictureReleases_ = 0;  // the cache's count when last looked at
  std::unordered_map<std::string, LineEntry> lines_;
  std::unordered_map<const Text*, Layout> layouts_;
  std::string key_;
  int64_t composed_ = 0;
  std::vector<Rect> areas_, layerAreas_;
  std::vector<Rect> underAreas_;  // what changed under the dimming this frame
  bool underMoving_ = false;      // most of the screen under it changed the last frame
  bool layerDropped_ = false;     // and so the last frame kept no layer
  struct OwnerIndex {
    const void* owner;
    uint32_t ordinal, index;
  };
  std::vector<OwnerIndex> byOwner_;      // the last frame's commands by owner
  std::vector<uint8_t> matched_, same_;  // per command of the last frame, of this one
  std::vector<int32_t> prevOf_;          // the last frame's command of each, or -1
  // What lies under the dimming, without it: the commands [0, layerEnd_) as of the last frame
  // (-1: none), under the dimming command named by its owner and ordinal.
  std::vector<uint32_t> layer_;
  // The layer under the dimming it was last put back under (that command, its triangles' vertices
  // and indices from 0), and where the layer changed since.
  std::vector<uint32_t> dimmed_;
  SDL_Surface* dimmedSurface_ = nullptr;
  std::unique_ptr<Command> dimmedWith_;
  std::vector<float> dimmedVertices_;
  std::vector<int> dimmedIndices_;
  std::vector<Rect> undimmed_;
  std::vector<Rect> dimmedOnScreen_;  // where this frame's drawing of the layer dimmed the screen
  std::vector<Rect> dimParts_;        // what is left to dim of a part put back
  int64_t dimmedSince_ = 0;           // the frame the dimming it is made under came
  int layerEnd_ = -1;
  const void* layerOwner_ = nullptr;
  uint32_t layerOrdinal_ = 0;
  const void* lastOwner_ = nullptr;  // of the last command pushed, and the ordinal of the next
  uint32_t ordinal_ = 0;
  UiOverlay* overlay_ = nullptr;
  bool painting_ = false;
  bool shortSaid_ = false;          // the last frame ran out of memory, and it was said
  blend::Columns columns_;          // a stretched copy's source columns
  std::vector<uint32_t> gathered_;  // and one row of its source pixels
  // Those of each stretched piece of the Render under way (pieceColumns_[columnsOf_[piece]]),
  // made at its first band and read by the rest.
  std::vector<blend::Columns> pieceColumns_;
  std::vector<int32_t> columnsOf_;
  // The pixels of a band of rows drawn at a time: 128 KB, well inside a core's second-level
  // cache with the sources' rows beside it.
  int bandPixels_ = 1 << 15;
  // The fills of the band under way drawn with the opaque command under them (the fill's
  // index, where), and what is left of a fill's piece to draw.
  bool foldFills_ = true;
  std::vector<std::pair<size_t, Rect>> folded_;
  std::vector<Rect> fillParts_;
  struct Scratch;  // a quad's or a fan's vertices while they are made
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace engine::desktop
