#include "engine/media/picture_cache.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <set>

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
  for (size_t i = 0; i < count; ++i) {
    const uint32_t v = argb[i];
    if ((v >> 24) != 255) p.opaque = false;
    if (v != first) p.uniform = false;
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
  // Its decoding, if one runs, finds it gone and reports nothing.
  if (pendingW_ != 0) --cache.inFlight_;
  if (pendingW_ != 0 && prefetch_) {
    --cache.prefetching_;
    cache.PumpLocked();
  }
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

std::pair<int, int> PictureCache::DrawSizeLocked(const Picture& picture) const {
  if (scale_ <= 0) return {picture.width(), picture.height()};
  auto side = [&](float units, int own) {
    return std::clamp(static_cast<int>(std::lround(units * scale_ * picture.drawn_)), 1, std::max(1, own));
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
    if (need > p.drawn_ * 1.02f) {
      // Up in steps of a quarter, so that a picture growing under a tween is decoded again
      // once or twice, not every frame; never past its own size.
      const float own = std::max(static_cast<float>(p.width()) / (units.x * scale_),
                                 static_cast<float>(p.height()) / (units.y * scale_));
      float step = p.drawn_;
      while (step < need && step < own) step *= 1.25f;
      p.drawn_ = std::min(step, std::max(own, p.drawn_));
    }
  }
  const auto [w, h] = DrawSizeLocked(p);
  if (p.pixels_) {
    ++stats_.hits;
    TouchLocked(p);
    // Another size: the old copy draws until the new one is ready (or for good, when the
    // picture could not be decoded again).
    if ((p.pixels_->width != w || p.pixels_->height != h) && p.pendingW_ == 0 && !p.failed_) Queue(picture, w, h);
    return p.pixels_;
  }
  ++stats_.misses;
  if (p.pendingW_ == 0 && !p.failed_) Queue(picture, w, h);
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
        TouchLocked(p);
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
  while (prefetching_ < kPrefetchSlots && !backlog_.empty()) {
    std::shared_ptr<Picture> picture = backlog_.front().lock();
    backlog_.pop_front();
    // Gone, decoded meanwhile, or already being decoded for a drawing that missed it.
    if (!picture || picture->failed_ || picture->pendingW_ != 0) continue;
    const auto [w, h] = DrawSizeLocked(*picture);
    if (picture->pixels_ && picture->pixels_->width == w && picture->pixels_->height == h) continue;
    picture->prefetch_ = true;
    ++prefetching_;
    Queue(picture, w, h);
  }
}

void PictureCache::Queue(const std::shared_ptr<Picture>& picture, int width, int height) {
  picture->pendingW_ = width;
  picture->pendingH_ = height;
  ++inFlight_;
  std::weak_ptr<Picture> weak = picture;
  auto job = [this, weak, width, height] {
    auto p = weak.lock();
    if (!p) return;
    const auto start = std::chrono::steady_clock::now();
    std::string bytes, error;
    std::shared_ptr<PicturePixels> pixels;
    try {
      if (p->Read(bytes, &error))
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
        --inFlight_;
        if (p->pendingW_ != width || p->pendingH_ != height) return;  // a later ask is under way
        p->pendingW_ = p->pendingH_ = 0;
        if (std::exchange(p->prefetch_, false)) {
          --prefetching_;
          PumpLocked();
        }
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
                       (budget >= 0
                            ? "; the pictures' budget is lowered to " + std::to_string(budget >> 20) +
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
  };
  try {
    WorkerPool::Instance().Run(std::move(job));
  } catch (const std::exception& ex) {
    // No worker could take it: said as a failure, so a prefetch still hears back.
    picture->pendingW_ = picture->pendingH_ = 0;
    --inFlight_;
    if (std::exchange(picture->prefetch_, false)) --prefetching_;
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

void PictureCache::Decoded(const std::shared_ptr<Picture>& picture, int width, int height,
                           std::shared_ptr<PicturePixels> pixels, const std::string& error, double milliseconds) {
  std::vector<std::shared_ptr<Picture::Waiter>> waiters;
  std::shared_ptr<const PicturePixels> replaced;  // let go of outside the lock
  bool failed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Picture& p = *picture;
    stats_.decodeMilliseconds += milliseconds;
    --inFlight_;
    if (p.pendingW_ != width || p.pendingH_ != height) return;  // a later ask is under way
    p.pendingW_ = p.pendingH_ = 0;
    if (std::exchange(p.prefetch_, false)) {
      --prefetching_;
      PumpLocked();
    }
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
  while (!lru_.empty() && lru_.back()->lastUse_ + 1 < frame_) DropLocked(*lru_.back());
  return budget_;
}

void PictureCache::TouchLocked(Picture& p) {
  p.lastUse_ = frame_;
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
  // The list runs from the most recently drawn: its tail is the first to go, unless it was
  // drawn this frame or the last (then so was everything before it).
  const int64_t budget = BudgetLocked();
  while (stats_.bytes > budget && !lru_.empty()) {
    Picture* p = lru_.back();
    if (p->lastUse_ + 1 >= frame_) break;
    DropLocked(*p);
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
