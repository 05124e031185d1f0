/*
 * Keeps a pool of reusable render textures, records blits as data instead of drawing them, and
 * runs image hooks once a frame. The pool and the pipeline are services of the current World, each
 * tied to a frame phase by a hook it takes in its constructor and gives back in its destructor. In
 * the Render phase each live hook borrows a source texture from the pool, gets its camera's target
 * as destination, and may call Blit, which appends to the pipeline's list.
 */
#include "engine/media/render.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// ---- render textures ----------------------------------------------------------------------
RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : depth_(depth), format_(format) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

std::shared_ptr<RenderTexture> RenderTexture::Create(std::string name, int width, int height, int depth,
                                                     RenderTextureFormat format) {
  auto t = std::make_shared<RenderTexture>(width, height, depth, format);
  t->SetName(std::move(name));
  return t;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format) {
  return World::Require().Service<RenderTexturePool>().Get(width, height, depth, format);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  World::Require().Service<RenderTexturePool>().Release(texture);
}

RenderTexturePool::RenderTexturePool(World& world) : world_(world) {
  // The lambda holds `this`, so the destructor must take the hook back, and the world must outlive
  // the pool.
  hook_ = world_.AddFrameHook(FramePhase::Draw, [this] {
    heldAtFrameEnd_ = inUse();
    if (heldAtFrameEnd_ > 0)
      LogWarning(std::to_string(heldAtFrameEnd_) + " temporary render texture(s) not released by the end of the frame");
  });
  pool_.reserve(8);
}

RenderTexturePool::~RenderTexturePool() { world_.RemoveFrameHook(hook_); }

std::shared_ptr<RenderTexture> RenderTexturePool::Get(int width, int height, int depth, RenderTextureFormat format) {
  // The same clamp as the constructor's, needed before the search: a request for 0x64 is stored as
  // 1x64, and compared unclamped it would never match, adding a texture on every call.
  width = std::max(1, width);
  height = std::max(1, height);
  for (auto& t : pool_)
    if (!t->inUse_ && t->width() == width && t->height() == height && t->depth() == depth && t->format() == format) {
      t->inUse_ = true;
      return t;
    }
  auto t = RenderTexture::Create(
      "TempBuffer " + std::to_string(++created_) + " " + std::to_string(width) + "x" + std::to_string(height), width,
      height, depth, format);
  t->temporary_ = true;
  t->inUse_ = true;
  pool_.push_back(t);
  return t;
}

// The texture stays in `pool_` and only its flag changes, so the next Get of equal size, depth and
// format hands out the same object, contents and all.
void RenderTexturePool::Release(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  if (!texture->temporary_) {
    LogWarning("RenderTexture.ReleaseTemporary: '" + texture->name() + "' is not a temporary texture");
    return;
  }
  texture->inUse_ = false;
}

size_t RenderTexturePool::inUse() const {
  return static_cast<size_t>(std::count_if(pool_.begin(), pool_.end(), [](const auto& t) { return t->inUse_; }));
}

// ---- blits --------------------------------------------------------------------------------
void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                    const std::shared_ptr<Material>& material, int pass) {
  auto& p = World::Require().Service<RenderPipeline>();
  if (!p.recordBlits) return;
  BlitRecord r;
  r.frame = World::Require().time().frameCount;
  r.source = source;
  r.destination = destination;
  r.material = material;
  // The map is copied, so later changes to the material leave this record as it was; the textures
  // and the material itself are shared.
  if (material) r.properties = material->properties();
  r.pass = pass;
  p.blits.push_back(std::move(r));
}

const std::vector<BlitRecord>& Graphics::blits() { return World::Require().Service<RenderPipeline>().blits; }
void Graphics::ClearBlits() { World::Require().Service<RenderPipeline>().blits.clear(); }

// ---- the camera's image hook --------------------------------------------------------------
RenderPipeline::RenderPipeline(World& world) : world_(world) {
  hook_ = world_.AddFrameHook(FramePhase::Render, [this] { Render(); });
}

RenderPipeline::~RenderPipeline() { world_.RemoveFrameHook(hook_); }

int RenderPipeline::AddImageHook(Behaviour* owner, ImageHook hook) {
  // Ids start at 1, so 0 can stand for no hook.
  hooks_.push_back({++nextId_, Ref<Behaviour>(owner), std::move(hook)});
  return nextId_;
}

void RenderPipeline::RemoveImageHook(int id) {
  // Emptied, not erased: Render may be walking the list by index, and erasing would shift the
  // hooks after this one. Render drops the emptied entries when its loop is done.
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

void RenderPipeline::SetTargetTexture(const GameObject* camera, std::shared_ptr<RenderTexture> target) {
  // Clearing the old entry first keeps at most one per camera; entries whose object is gone leave
  // in the same sweep.
  std::erase_if(targets_, [camera](const auto& e) { return !e.first || e.first == camera; });
  if (target) targets_.emplace_back(Ref<GameObject>(const_cast<GameObject*>(camera)), std::move(target));
}

std::shared_ptr<RenderTexture> RenderPipeline::targetTexture(const GameObject* camera) const {
  for (const auto& e : targets_)
    if (e.first == camera) return e.second;
  return nullptr;
}

void RenderPipeline::Render() {
  const int w = frameWidth > 0 ? frameWidth : world_.facts().screenWidth;
  const int h = frameHeight > 0 ? frameHeight : world_.facts().screenHeight;
  // The count is fixed up front: with three hooks, a fourth added by the first waits for the next
  // Render. Entries are reached by index because such an addition may move the vector's storage.
  const size_t n = hooks_.size();
  for (size_t i = 0; i < n && i < hooks_.size(); ++i) {
    Behaviour* owner = hooks_[i].owner.Get();
    if (!owner || !hooks_[i].fn || !owner->isActiveAndEnabled()) continue;
    auto src = RenderTexture::GetTemporary(w, h, 24);
    auto dst = targetTexture(owner->gameObject());
    ImageHook fn = hooks_[i].fn;  // a hook may remove itself
    Guard("the camera image hook", owner, [&] { fn(src, dst); });
    RenderTexture::ReleaseTemporary(src);
  }
  std::erase_if(hooks_, [](const Hook& hook) { return !hook.fn || !hook.owner; });
}

}  // namespace engine
