#include "engine/media/picture_cache.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <set>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/dispatcher.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// The pictures whose decoding ran out of memory and has been said, each once until it is
// decoded (guarded by the cache's mutex). Never destroyed, as the cache: pictures held by static
// bundles leave it at the process's end.
std::set<const Picture*>& ShortSaid() {
  static auto* said = new std::set<const Picture*>();
  return *said;
}
}  // namespace

// ---- shape -----------------------------------------------------------------------------------

PixelShape PixelShape::Of(const uint32_t* argb, int width, int height) {
  PixelShape p;
  const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
  p.opaque = true;
  p.uniform = count > 0;
  const uint32_t first = count ? argb[0] : 0;
  // Both answers are known at the first pixel that differs and the first that is not opaque, so
  // the walk stops there; a large opaque picture is read in blocks, a few words at once.
  size_t i = 0;
  while (i < count && argb[i] == first) ++i;
  p.uniform = count > 0 && i == count;
  constexpr size_t kBlock = 64;
  for (i = 0; p.opaque && i < count; i += kBlock) {
    const size_t end = std::min(count, i + kBlock);
    uint32_t all = 0xffffffffu;
    size_t j = i;
#if defined(__SSE2__)
    __m128i words = _mm_set1_epi32(-1);
    for (; j + 4 <= end; j += 4)
      words = _mm_and_si128(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(argb + j)));
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), words);
    all = lanes[0] & lanes[1] & lanes[2] & lanes[3];
#endif
    for (; j < end; ++j) all &= argb[j];
    p.opaque = (all >> 24) == 255;
  }
  p.innerX1 = p.opaque ? width : 0;
  p.innerY1 = p.opaque ? height : 0;
  if (p.opaque || width < 8 || height < 8) return p;
  // A picture with soft or rounded edges still hides what is under its middle: the opaque
  // run through its centre row and column, shrunk until every pixel inside is opaque.
  auto solid = [&](int x, int y) { return (argb[static_cast<size_t>(y) * width + x] >> 24) == 255; };
  const int cx = width / 2, cy = height / 2;
  if (!solid(cx, cy)) return p;
  int x0 = cx, x1 = cx + 1, y0 = cy, y1 = cy + 1;
  while (x0 > 0 && solid(x0 - 1, cy)) --x0;
  while (x1 < width && solid(x1, cy)) ++x1;
  while (y0 > 0 && solid(cx, y0 - 1)) --y0;
  while (y1 < height && solid(cx, y1)) ++y1;
  for (int tries = 0; tries < 8 && x0 < x1 && y0 < y1; ++tries) {
    bool all = true;
    for (int y = y0; y < y1 && all; ++y)
      for (int x = x0; x < x1; ++x)
        if (!solid(x, y)) {
          all = false;
          break;
        }
    if (all) {
      p.innerX0 = x0, p.innerY0 = y0, p.innerX1 = x1, p.innerY1 = y1;
      return p;
    }
    const int dx = std::max(1, (x1 - x0) / 10), dy = std::max(1, (y1 - y0) / 10);
    x0 += dx, x1 -= dx, y0 += dy, y1 -= dy;
  }
  return p;
}

// ---- picture ---------------------------------------------------------------------------------

// A prefetch waiting for its pictures.
struct Picture::Waiter {
  int left = 0;
  std::function<void()> ready;
};

Picture::Picture(std::string name, std::string group, int width, int height, Vector2 units, Reader read)
    : name_(std::move(name)),
      group_(std::move(group)),
      width_(width),
      height_(height),
      units_(units.x > 0 && units.y > 0 ? units : Vector2{static_cast<float>(width), static_cast<float>(height)}),
      read_(std::move(read)) {}

Picture::~Picture() {
  PictureCache& cache = PictureCache::Instance();
  std::lock_guard<std::mutex> lock(cache.mutex_);
  // A decoding queued for it finds it gone (one under way holds it).
  if (pendingW_ != 0) --cache.inFlight_;
  cache.DropLocked(*this);
  ShortSaid().erase(this);
}

std::string Picture::Describe() const {
  return "\"" + name_ + "\"" + (group_.empty() ? std::string(" of the resources") : " of bundle \"" + group_ + "\"");
}

bool Picture::Read(std::string& bytes, std::string* error) const {
  if (read_ && read_(bytes, error)) return true;
  if (error && error->empty()) *error = "it cannot be read";
  return false;
}

void Picture::AddSmaller(int width, int height, Reader read) {
  if (width < 1 || height < 1 || width > width_ || height > height_ || (width == width_ && height == height_) || !read)
    return;
  const auto at = std::find_if(smaller_.begin(), smaller_.end(),
                               [&](const Smaller& s) { return int64_t{s.width} * s.height > int64_t{width} * height; });
  smaller_.insert(at, Smaller{width, height, std::move(read)});
}

bool Picture::ReadFor(int width, int height, std::string& bytes, std::string* error) const {
  for (const Smaller& s : smaller_) {
    if (s.width < width || s.height < height) continue;
    std::string why;
    if (s.read(bytes, &why)) {
      const auto info = codecs::ReadPngInfo(bytes);
      if (info && info->width == s.width && info->height == s.height) return true;
    }
    break;  // a copy that cannot serve: the whole picture does
  }
  return Read(bytes, error);
}

std::optional<codecs::RgbaImage> Picture::DecodeWhole(std::string* error) const {
  std::string bytes;
  if (!Read(bytes, error)) return std::nullopt;
  return codecs::DecodePng(bytes, error);
}

// ---- cache -----------------------------------------------------------------------------------

PictureCache& PictureCache::Instance() {
  // Never destroyed: pictures held by static bundles leave it at the process's end.
  static PictureCache* cache = new PictureCache();
  return *cache;
}

void PictureCache::SetBudget(int64_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  budget_ = bytes < 0 ? -1 : bytes;
  MakeRoomLocked();
}

int64_t PictureCache::budget() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return BudgetLocked();
}

int64_t PictureCache::BudgetLocked() const {
  return budget_ >= 0 ? budget_ : std::max(kMinimumBudget, screenBytes_ * kDefaultScreens);
}

void PictureCache::SetScreenSize(int width, int height) {
  std::lock_guard<std::mutex> lock(mutex_);
  screenBytes_ = int64_t{std::max(0, width)} * std::max(0, height) * 4;
}

void PictureCache::SetDrawScale(float scale) {
  std::lock_guard<std::mutex> lock(mutex_);
  scale_ = std::isfinite(scale) && scale > 0 ? scale : 0;
}

float PictureCache::drawScale() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return scale_;
}

std::pair<int, int> PictureCache::DrawSize(const Picture& picture) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return DrawSizeLocked(picture);
}

int PictureCache::WholePixels(float size) { return static_cast<int>(std::floor(size + 1e-3f)); }

std::pair<int, int> PictureCache::DrawSizeLocked(const Picture& picture) const {
  if (scale_ <= 0) return {picture.width(), picture.height()};
  if (picture.exactW_ > 0 && picture.exactScale_ == scale_)
    return {std::min(picture.exactW_, picture.width()), std::min(picture.exactH_, picture.height())};
  auto side = [&](float units, int own) {
    return std::clamp(WholePixels(units * scale_ * picture.drawn_), 1, std::max(1, own));
  };
  return {side(picture.units().x, picture.width()), side(picture.units().y, picture.height())};
}

std::shared_ptr<const PicturePixels> PictureCache::Pixels(const std::shared_ptr<Picture>& picture, float width,
                                                          float height) {
  if (!picture) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  Picture& p = *picture;
  if (scale_ > 0 && (width > 0 || height > 0)) {
    const Vector2 units = p.units();
    const float need = std::max(width / (units.x * scale_), height / (units.y * scale_));
    const auto [dw, dh] = DrawSizeLocked(p);
    const float held =
        std::max(static_cast<float>(dw) / (units.x * scale_), static_cast<float>(dh) / (units.y * scale_));
    const int aw = std::clamp(static_cast<int>(std::lround(width)), 1, p.width());
    const int ah = std::clamp(static_cast<int>(std::lround(height)), 1, p.height());
    if (need > held * 1.02f) {
      // Up in steps of a quarter, so that a picture growing under a tween is decoded again
      // once or twice, not every frame; never past its own size.
      const float own = std::max(static_cast<float>(p.width()) / (units.x * scale_),
                                 static_cast<float>(p.height()) / (units.y * scale_));
      float step = held;
      while (step < need && step < own) step *= 1.25f;
      p.drawn_ = std::min(step, std::max(own, held));
      p.exactW_ = p.exactH_ = 0;
      p.settleW_ = p.settleH_ = 0;
    } else if (width > 0 && height > 0 && (aw < dw || ah < dh)) {
      // Drawn smaller: once it has stayed at that size, and nothing drew it at another, it is
      // decoded again at exactly that size.
      if (aw != p.settleW_ || ah != p.settleH_) {
        p.settleW_ = aw, p.settleH_ = ah;
        p.settlingSince_ = frame_;
      } else if (frame_ >= p.settlingSince_ + kSettleFrames && p.pendingW_ == 0) {
        p.exactW_ = aw, p.exactH_ = ah;
        p.exactScale_ = scale_;
        p.drawn_ = std::max(aw / (units.x * scale_), ah / (units.y * scale_));
        p.settleW_ = p.settleH_ = 0;
      }
    } else {
      p.settleW_ = p.settleH_ = 0;
    }
  }
  const auto [w, h] = DrawSizeLocked(p);
  // A drawing asked for it: kept through this frame and the next, drawn or still missing.
  p.lastUse_ = frame_;
  if (p.pixels_) {
    ++stats_.hits;
    TouchLocked(p);
    // Another size: the old copy draws until the new one is ready (or for good, when the
    // picture could not be decoded again).
    if ((p.pixels_->width != w || p.pixels_->height != h) && p.pendingW_ == 0 && !p.failed_) Queue(picture, w, h);
    return p.pixels_;
  }
  ++stats_.misses;
  if (p.failed_) return nullptr;
  // One asked ahead and not taken yet is queued here too, among what drawings lack.
  if (p.pendingW_ == 0) Queue(picture, w, h);
  return nullptr;
}

void PictureCache::Prefetch(const std::vector<std::shared_ptr<Picture>>& pictures, std::function<void()> ready) {
  auto waiter = std::make_shared<Picture::Waiter>();
  waiter->ready = std::move(ready);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& picture : pictures) {
      if (!picture) continue;
      Picture& p = *picture;
      const auto [w, h] = DrawSizeLocked(p);
      if (p.failed_ || (p.pixels_ && p.pixels_->width == w && p.pixels_->height == h)) {
        TouchLocked(p);  // wanted again, but not drawn: it counts against the budget as any other
        continue;
      }
      if (std::find(p.waiters_.begin(), p.waiters_.end(), waiter) != p.waiters_.end()) continue;
      p.waiters_.push_back(waiter);
      ++waiter->left;
      if (p.pendingW_ == 0) backlog_.push_back(picture);
    }
    PumpLocked();
    if (waiter->left > 0) return;
  }
  if (waiter->ready) waiter->ready();
}

bool PictureCache::Pending(const Picture& picture) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !picture.pixels_ && !picture.failed_;
}

int PictureCache::inFlight() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inFlight_ + static_cast<int>(backlog_.size());
}

void PictureCache::PumpLocked() {
  // A turn on the backlog takes one picture after another until none is left, so it needs
  // turns only for the slots free, and no more than the pictures waiting.
  while (prefetching_ < kPrefetchSlots && prefetching_ < static_cast<int>(backlog_.size())) {
    try {
      WorkerPool::Instance().Run([this] { DecodeNext(true); });
    } catch (const std::exception&) {
      return;  // no worker could take it: tried again at the next frame or prefetch
    }
    ++prefetching_;
  }
}

void PictureCache::Queue(const std::shared_ptr<Picture>& picture, int width, int height) {
  picture->pendingW_ = width;
  picture->pendingH_ = height;
  picture->started_ = false;
  ++inFlight_;
  drawnQueue_.push_back({picture, width, height});
  // One worker's turn for each entry; a turn finding its entry taken by an earlier one (a
  // turn on the backlog takes from this line first) ends.
  try {
    WorkerPool::Instance().Run([this] { DecodeNext(false); });
  } catch (const std::exception& ex) {
    // No worker could take it: said as a failure, so a prefetch still hears back.
    drawnQueue_.pop_back();
    picture->pendingW_ = picture->pendingH_ = 0;
    --inFlight_;
    picture->failed_ = true;
    ++stats_.failures;
    std::vector<std::shared_ptr<Picture::Waiter>> waiters;
    waiters.swap(picture->waiters_);
    const std::string line = "Picture " + picture->Describe() + " cannot be decoded: " + ex.what();
    MainThread::Post([line, waiters = std::move(waiters)] {
      LogError(line);
      for (const auto& w : waiters)
        if (--w->left == 0 && w->ready) w->ready();
    });
  }
}

void PictureCache::DecodeNext(bool ahead) {
  for (;;) {
    std::shared_ptr<Picture> p;
    int width = 0, height = 0;
    std::vector<std::shared_ptr<Picture>> passed;  // let go of outside the lock (a last holder drops it)
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (!p && !drawnQueue_.empty()) {
        Waiting next = std::move(drawnQueue_.front());
        drawnQueue_.pop_front();
        auto held = next.picture.lock();
        // Gone, or taken by a turn before it.
        if (!held || held->started_ || held->pendingW_ != next.width || held->pendingH_ != next.height) {
          if (held) passed.push_back(std::move(held));
          continue;
        }
        p = std::move(held);
        width = next.width, height = next.height;
      }
      while (ahead && !p && !backlog_.empty()) {
        auto held = backlog_.front().lock();
        backlog_.pop_front();
        if (!held) continue;
        const auto [w, h] = DrawSizeLocked(*held);
        // Decoded meanwhile, or already being decoded for a drawing that missed it.
        if (held->failed_ || held->pendingW_ != 0 ||
            (held->pixels_ && held->pixels_->width == w && held->pixels_->height == h)) {
          passed.push_back(std::move(held));
          continue;
        }
        held->pendingW_ = width = w;
        held->pendingH_ = height = h;
        ++inFlight_;
        p = std::move(held);
      }
      if (!p) {
        // Nothing waits: the slot is free again, taken anew by the next prefetch.
        if (ahead) --prefetching_;
        return;
      }
      p->started_ = true;
    }
    Decode(p, width, height);
    if (!ahead) return;
  }
}

void PictureCache::Decode(const std::shared_ptr<Picture>& p, int width, int height) {
  const auto start = std::chrono::steady_clock::now();
  std::string bytes, error;
  std::shared_ptr<PicturePixels> pixels;
  try {
    if (p->ReadFor(width, height, bytes, &error))
      if (auto image = codecs::DecodePngScaled(bytes, width, height, &error)) {
        pixels = std::make_shared<PicturePixels>();
        pixels->width = image->width;
        pixels->height = image->height;
        pixels->argb = std::move(image->argb);
        pixels->shape = PixelShape::Of(pixels->argb.data(), pixels->width, pixels->height);
      }
  } catch (const std::bad_alloc&) {
    pixels.reset();
    bytes.clear();
    bytes.shrink_to_fit();
    // The memory is given back first: what follows allocates a little.
    const int64_t budget = MemoryShort();
    std::vector<std::shared_ptr<Picture::Waiter>> waiters;
    bool say = budget < 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (p->pendingW_ != width || p->pendingH_ != height) return;  // a later ask is under way
      // Its place among the decodings under way is given back; a turn on the backlog goes on
      // to the next.
      p->pendingW_ = p->pendingH_ = 0;
      p->started_ = false;
      --inFlight_;
      waiters.swap(p->waiters_);
      try {
        say = ShortSaid().insert(p.get()).second || say;
      } catch (...) {
        say = true;
      }
      // Decoded again when next drawn, unless there was no memory left to give back: then it
      // is a picture that cannot be decoded.
      if (budget < 0) {
        p->failed_ = true;
        ++stats_.failures;
      }
    }
    try {
      const std::string line =
          !say ? std::string()
               : "Out of memory decoding the picture " + p->Describe() +
                     (budget >= 0 ? "; the pictures' budget is lowered to " + std::to_string(budget >> 20) +
                                        " MB and the decoded pictures not on screen are let go of, to be decoded again "
                                        "when drawn"
                                  : "; it is not drawn (the pictures' budget is at its floor already)");
      MainThread::Post([line, waiters = std::move(waiters)] {
        if (!line.empty()) LogWarning(line);
        for (const auto& w : waiters)
          if (--w->left == 0 && w->ready) w->ready();
      });
    } catch (...) {
      // Not even the line could be queued: a prefetch waiting for this picture waits on, and
      // the picture is asked for again when drawn.
    }
    return;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  Decoded(p, width, height, std::move(pixels), error, ms);
}

void PictureCache::Decoded(const std::shared_ptr<Picture>& picture, int width, int height,
                           std::shared_ptr<PicturePixels> pixels, const std::string& error, double milliseconds) {
  std::vector<std::shared_ptr<Picture::Waiter>> waiters;
  std::shared_ptr<const PicturePixels> replaced;  // let go of outside the lock
  bool failed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Picture& p = *picture;
    stats_.decodeMilliseconds += milliseconds;
    if (p.pendingW_ != width || p.pendingH_ != height) return;  // a later ask is under way
    p.pendingW_ = p.pendingH_ = 0;
    p.started_ = false;
    --inFlight_;
    waiters.swap(p.waiters_);
    if (pixels) {
      ++stats_.decodes;
      ShortSaid().erase(&p);
      if (p.pixels_) {
        stats_.bytes -= p.pixels_->bytes();
        replaced = std::move(p.pixels_);
      }
      p.pixels_ = std::move(pixels);
      stats_.bytes += p.pixels_->bytes();
      stats_.peakBytes = std::max(stats_.peakBytes, stats_.bytes);
      TouchLocked(p);
      MakeRoomLocked();
    } else {
      p.failed_ = true;
      ++stats_.failures;
      failed = true;
    }
  }
  if (!failed && waiters.empty()) return;
  const std::string line = failed ? "Picture " + picture->Describe() + " cannot be decoded: " + error : std::string();
  MainThread::Post([line, waiters = std::move(waiters)] {
    if (!line.empty()) LogError(line);
    for (const auto& w : waiters)
      if (--w->left == 0 && w->ready) w->ready();
  });
}

int64_t PictureCache::MemoryShort() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++stats_.memoryShort;
  const int64_t current = BudgetLocked();
  if (current <= kShortMemoryFloor && lru_.empty()) return -1;  // nothing left to give back
  budget_ = std::max(kShortMemoryFloor, std::min(current, stats_.bytes) / 2);
  // What the last frames drew stays: its drawing holds it anyway, and a frame draws each
  // picture from one decoding.
  for (auto it = lru_.begin(); it != lru_.end();) {
    Picture* p = *it++;
    if (!DrawnLately(*p)) DropLocked(*p);
  }
  return budget_;
}

void PictureCache::TouchLocked(Picture& p) {
  if (!p.pixels_) return;
  if (p.listed_) {
    lru_.splice(lru_.begin(), lru_, p.lru_);
  } else {
    lru_.push_front(&p);
    p.lru_ = lru_.begin();
    p.listed_ = true;
  }
}

void PictureCache::DropLocked(Picture& p) {
  if (p.listed_) {
    lru_.erase(p.lru_);
    p.listed_ = false;
  }
  if (p.pixels_) {
    stats_.bytes -= p.pixels_->bytes();
    ++stats_.released;
    ++releases_;
    p.pixels_.reset();
  }
}

void PictureCache::MakeRoomLocked() {
  // The list runs from the most recently used (drawn, or decoded or asked for ahead of need):
  // its tail is the first to go, passing over what a drawing asked for this frame or the last.
  // What was decoded ahead and not drawn yet counts and goes as any other, so the budget holds
  // whether frames are drawn or not.
  const int64_t budget = BudgetLocked();
  for (auto it = lru_.end(); stats_.bytes > budget && it != lru_.begin();) {
    --it;
    Picture* p = *it;
    if (DrawnLately(*p)) continue;
    const auto after = std::next(it);  // DropLocked erases `it`
    DropLocked(*p);
    it = after;
  }
}

int PictureCache::ReleaseGroup(std::string_view group) {
  std::vector<std::shared_ptr<const PicturePixels>> dropped;  // freed outside the lock
  std::lock_guard<std::mutex> lock(mutex_);
  int count = 0;
  for (auto it = lru_.begin(); it != lru_.end();) {
    Picture* p = *it++;
    if (p->group() != group) continue;
    dropped.push_back(p->pixels_);
    DropLocked(*p);
    ++count;
  }
  return count;
}

void PictureCache::NextFrame() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++frame_;
  MakeRoomLocked();
  PumpLocked();  // in case no worker could take the backlog before
}

uint64_t PictureCache::releaseCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return releases_;
}

PictureCache::Stats PictureCache::stats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  Stats s = stats_;
  s.budget = BudgetLocked();
  s.pictures = static_cast<int>(lru_.size());
  return s;
}

void PictureCache::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  while (!lru_.empty()) DropLocked(*lru_.back());
  backlog_.clear();
  stats_ = Stats{};
  budget_ = -1;
  screenBytes_ = 0;
  scale_ = 0;
  ++releases_;
}

}  // namespace engine
