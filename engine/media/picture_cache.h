#pragma once
// Pictures decoded at the size they are drawn, in one cache of the process within a byte budget.
//
// A sprite of a bundle or of the resources holds a Picture: where its encoded bytes are read
// from, its own size and the size a template shows it at. Its pixels are decoded on the worker
// pool when a drawing first asks for them (or earlier, by Prefetch), at the size it is drawn in
// the window: its template size times the window's pixels per template unit, never above its
// own. They are kept premultiplied, released least recently drawn first once the cache holds
// more than its budget, and decoded again when drawn again; until then the drawing leaves the
// picture out. The game's own reads of a picture's pixels (Texture2D::GetPixel ...) decode it
// whole at its own size instead.
//   auto pixels = engine::PictureCache::Instance().Pixels(texture->picture());  // null: not yet
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/media/codecs.h"
#include "engine/core/math.h"

namespace engine {

// What drawing may skip of a block of ARGB pixels. Only alpha and sameness count, so it holds
// for premultiplied and straight pixels alike.
struct PixelShape {
  bool opaque = false;                                     // every alpha 255
  bool uniform = false;                                    // every pixel the same
  int innerX0 = 0, innerY0 = 0, innerX1 = 0, innerY1 = 0;  // an opaque rectangle inside, if any
  static PixelShape Of(const uint32_t* argb, int width, int height);
};

// One decoding of a picture: premultiplied ARGB (0xAARRGGBB), rows from the top down. Shared:
// a drawing that holds it keeps it alive after the cache let go of it.
struct PicturePixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  PixelShape shape;
  int64_t bytes() const { return static_cast<int64_t>(argb.size() * sizeof(uint32_t)); }
};

class PictureCache;

class Picture : public std::enable_shared_from_this<Picture> {
 public:
  // Reads the encoded bytes (a PNG) from any thread; false with `error` set when it cannot.
  using Reader = std::function<bool(std::string& bytes, std::string* error)>;
  // `units`: the size a template shows it at (the build may render it larger); `group`: the
  // bundle it belongs to, empty for a resource.
  Picture(std::string name, std::string group, int width, int height, Vector2 units, Reader read);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  const std::string& name() const { return name_; }
  const std::string& group() const { return group_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Vector2 units() const { return units_; }
  // "door" of bundle "textures", for the log.
  std::string Describe() const;
  // Its encoded bytes, read again; false with `error` set when they cannot be read.
  bool Read(std::string& bytes, std::string* error) const;
  // A smaller copy of the same pixels the build made (the picture as a common window draws it,
  // filtered down as a decoding would), added before the picture is shared. A decoding at or
  // below its size reads it in place of the whole picture: a fraction of the bytes to inflate.
  void AddSmaller(int width, int height, Reader read);
  // The bytes a decoding at `width` x `height` starts from: the smallest copy that size fits
  // in (one whose header says another size is passed over), else the whole picture.
  bool ReadFor(int width, int height, std::string& bytes, std::string* error) const;
  // The whole picture at its own size, straight RGBA rows from the top; nothing, with `error`
  // set, when it cannot be read or decoded.
  std::optional<codecs::RgbaImage> DecodeWhole(std::string* error) const;

 private:
  friend class PictureCache;
  struct Waiter;
  std::string name_, group_;
  int width_ = 0, height_ = 0;
  Vector2 units_;
  Reader read_;
  struct Smaller {
    int width = 0, height = 0;
    Reader read;
  };
  std::vector<Smaller> smaller_;  // smallest first
  // Guarded by the cache's mutex.
  std::shared_ptr<const PicturePixels> pixels_;
  std::list<Picture*>::iterator lru_;
  bool listed_ = false;
  uint64_t lastUse_ = 0;             // the frame a drawing last asked for it
  int pendingW_ = 0, pendingH_ = 0;  // the size of the decoding under way, 0 for none
  bool started_ = false;             // a worker has taken it
  float drawn_ = 1;                  // the size it is decoded for, in template sizes
  int exactW_ = 0, exactH_ = 0;      // or in pixels, at the scale exactScale_, once settled
  float exactScale_ = 0;
  int settleW_ = 0, settleH_ = 0;  // a smaller size it has been drawn at alone,
  uint64_t settlingSince_ = 0;     // since this frame
  bool failed_ = false;
  std::vector<std::shared_ptr<Waiter>> waiters_;
};

class PictureCache {
 public:
  // Unless set, the budget is this many screens of the window (74 MB at 720 x 1280, 166 MB
  // at 1080 x 1920: a phone's share for one app's pictures), and no less than the floor.
  static constexpr int kDefaultScreens = 20;
  static constexpr int64_t kMinimumBudget = int64_t{32} << 20;

  static PictureCache& Instance();

  // A budget of its own; below 0 goes back to the default.
  void SetBudget(int64_t bytes);
  int64_t budget() const;
  // The window's size in pixels, for the default budget.
  void SetScreenSize(int width, int height);
  // The window's pixels per template unit (the scale of its largest canvas); 0 until a canvas
  // says it, which decodes pictures at their own size. Pictures decoded at another scale are
  // decoded again when next drawn, and drawn from the older copy meanwhile.
  void SetDrawScale(float scale);
  float drawScale() const;
  // The size `picture` is decoded at for drawing now.
  std::pair<int, int> DrawSize(const Picture& picture) const;
  // A size drawn on screen in whole pixels, as a lone rectangle is drawn (its size cut down to
  // whole pixels, give or take the float's rounding): the size a template size decodes at.
  static int WholePixels(float size);

  // The pixels to draw `picture` with. Null while they are being decoded (a decoding is queued
  // when none is) and for a picture that cannot be decoded (said once in the log). `width` x
  // `height`, when given, is the size the whole picture would have as it is drawn now: a
  // picture drawn larger than its template size is decoded again larger (in steps, up to its
  // own size), drawn from the smaller copy meanwhile; one drawn only at a smaller size for
  // kSettleFrames frames is decoded again at that size, drawn from the larger copy meanwhile (a
  // copy at the size drawn takes less memory, is drawn without stretching every frame, and is
  // filtered down rather than picked pixel by pixel).
  static constexpr uint64_t kSettleFrames = 30;
  std::shared_ptr<const PicturePixels> Pixels(const std::shared_ptr<Picture>& picture, float width = 0,
                                              float height = 0);
  // Whether `picture` has no pixels to draw yet but will: a decoding is under way or to come.
  // False for one that has pixels and for one that cannot be decoded (it draws as nothing).
  bool Pending(const Picture& picture) const;
  // Decodings queued or waiting their turn and not yet done, for a screen waiting to settle.
  int inFlight() const;
  // Queues the decoding of the pictures not held yet, ahead of need. `ready` runs on the main
  // thread once each has been decoded or has failed; inside the call when none needed it. At
  // most kPrefetchSlots of these decodings run at once, the rest waiting their turn, so that a
  // picture a drawing misses is decoded at once, never behind a screen's worth decoded ahead.
  static constexpr int kPrefetchSlots = 3;
  void Prefetch(const std::vector<std::shared_ptr<Picture>>& pictures, std::function<void()> ready = nullptr);
  // Lets go of the pixels of every picture of the bundle `group` (a chapter left): they are
  // decoded again when drawn again. Returns how many were held.
  int ReleaseGroup(std::string_view group);
  // A frame's end: what was drawn in this frame or the one before is never let go of to make
  // room, so a screen larger than the budget still draws whole.
  void NextFrame();
  // Counts every letting go; a holder of pixels (a renderer) drops those it no longer draws
  // when it changes.
  uint64_t releaseCount() const;
  // Memory ran short (a decoding, a drawing): the budget comes down to half of what the cache
  // holds, never below kShortMemoryFloor, and every decoding but what the last frames drew is
  // let go of. Returns the new budget, or -1 when it was at the floor already and there was
  // nothing more to give back. The caller says it in one line.
  int64_t MemoryShort();
  static constexpr int64_t kShortMemoryFloor = int64_t{8} << 20;

  struct Stats {
    int64_t bytes = 0, peakBytes = 0, budget = 0;
    int pictures = 0;               // decoded and held now
    int64_t hits = 0;               // asks for pixels answered
    int64_t misses = 0;             // asks left without pixels for the frame
    int64_t decodes = 0;            // decodings done, on the worker pool
    int64_t failures = 0;           // pictures that could not be decoded
    int64_t released = 0;           // decodings let go of
    int64_t memoryShort = 0;        // times memory ran short (MemoryShort)
    double decodeMilliseconds = 0;  // the workers' time
  };
  Stats stats() const;
  // Forgets every decoding and figure and goes back to the default settings (a new game, tests).
  void Reset();

 private:
  PictureCache() = default;
  friend class Picture;
  // Decodings wait their turn in two lines, each in the order asked: what a drawing asked for
  // and lacks, then what was asked ahead of need. A worker takes from the first before the
  // second; at most kPrefetchSlots workers take from the second, so a screen being drawn is
  // never kept waiting behind the pictures of one to come.
  void Queue(const std::shared_ptr<Picture>& picture, int width, int height);
  // Hands workers the decodings ahead waiting their turn while a slot is free.
  void PumpLocked();
  // A worker's turn: one decoding a drawing lacks, or, for a turn `ahead`, every decoding it
  // finds (what a drawing lacks first) until none waits.
  void DecodeNext(bool ahead);
  void Decode(const std::shared_ptr<Picture>& picture, int width, int height);
  void Decoded(const std::shared_ptr<Picture>& picture, int width, int height, std::shared_ptr<PicturePixels> pixels,
               const std::string& error, double milliseconds);
  void DropLocked(Picture& picture);
  // Moves a picture that has pixels to the front of the least-recently-used list.
  void TouchLocked(Picture& picture);
  // Whether a drawing asked for it this frame or the last: never let go of to make room.
  bool DrawnLately(const Picture& picture) const { return picture.lastUse_ + 1 >= frame_; }
  void MakeRoomLocked();
  std::pair<int, int> DrawSizeLocked(const Picture& picture) const;

  int64_t BudgetLocked() const;

  mutable std::mutex mutex_;
  int64_t budget_ = -1;  // the default
  int64_t screenBytes_ = 0;
  float scale_ = 0;
  uint64_t frame_ = 2;
  uint64_t releases_ = 0;
  std::list<Picture*> lru_;  // most recently drawn first
  int inFlight_ = 0;         // pictures with a decoding queued or under way
  struct Waiting {
    std::weak_ptr<Picture> picture;
    int width = 0, height = 0;
  };
  std::deque<Waiting> drawnQueue_;             // what drawings lack, queued
  std::list<std::weak_ptr<Picture>> backlog_;  // what was asked ahead, its size chosen when taken
  int prefetching_ = 0;                        // workers' turns on the backlog, running or queued
  Stats stats_;
};

}  // namespace engine
