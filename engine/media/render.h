#pragma once
// Render targets, blits and the camera's image hook. Headless nothing is drawn: every blit
// is recorded with the material's properties at that moment, so tests read what was asked.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/media/material.h"
#include "engine/media/texture.h"

namespace engine {

class World;

enum class RenderTextureFormat { ARGB32, Default, RGB565, ARGBHalf, Depth };

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default);
  static std::shared_ptr<RenderTexture> Create(std::string name, int width, int height, int depth = 0,
                                               RenderTextureFormat format = RenderTextureFormat::Default);
  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }
  bool isTemporary() const { return temporary_; }

  // A pooled texture; give it back with ReleaseTemporary, in the same frame.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::Default);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

 private:
  friend class RenderTexturePool;
  int depth_ = 0;
  RenderTextureFormat format_ = RenderTextureFormat::Default;
  bool temporary_ = false;
  bool inUse_ = false;
};

class RenderTexturePool {
 public:
  explicit RenderTexturePool(World& world);
  ~RenderTexturePool();
  std::shared_ptr<RenderTexture> Get(int width, int height, int depth, RenderTextureFormat format);
  void Release(const std::shared_ptr<RenderTexture>& texture);
  size_t inUse() const;
  size_t pooled() const { return pool_.size(); }
  size_t created() const { return created_; }
  // Temporaries still held when the last frame ended (each is logged as a warning).
  size_t heldAtFrameEnd() const { return heldAtFrameEnd_; }

 private:
  World& world_;
  int hook_ = 0;
  std::vector<std::shared_ptr<RenderTexture>> pool_;
  size_t created_ = 0;
  size_t heldAtFrameEnd_ = 0;
};

struct BlitRecord {
  int64_t frame = 0;
  std::shared_ptr<Texture> source;
  std::shared_ptr<RenderTexture> destination;                      // null: the screen
  std::shared_ptr<Material> material;                              // null: a plain copy
  std::map<std::string, Material::Value, std::less<>> properties;  // the material's, at the blit
  int pass = -1;
};

class Graphics {
 public:
  // Draws `source` into `destination` (null: the screen) through `material` (null: a copy).
  static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                   const std::shared_ptr<Material>& material = nullptr, int pass = -1);
  static const std::vector<BlitRecord>& blits();
  static void ClearBlits();
};

// The camera's image hook: after a camera has drawn its frame, each hook on the camera's
// object receives the frame (src) and where the result must go (dst: the camera's target
// texture, null for the screen). With no hook the frame passes unchanged.
class RenderPipeline {
 public:
  using ImageHook =
      std::function<void(const std::shared_ptr<RenderTexture>& src, const std::shared_ptr<RenderTexture>& dst)>;
  explicit RenderPipeline(World& world);
  ~RenderPipeline();

  // `owner` sits on the camera's object; the hook runs while it is active and enabled.
  int AddImageHook(Behaviour* owner, ImageHook hook);
  void RemoveImageHook(int id);
  // Directs a camera (by its object) into a texture; null sends it back to the screen.
  void SetTargetTexture(const GameObject* camera, std::shared_ptr<RenderTexture> target);
  std::shared_ptr<RenderTexture> targetTexture(const GameObject* camera) const;
  // Each camera's frame is drawn into this size (the screen's when 0).
  int frameWidth = 0;
  int frameHeight = 0;

  std::vector<BlitRecord> blits;
  // Stops recording blits (benchmarks).
  bool recordBlits = true;

  void Render();

 private:
  struct Hook {
    int id;
    Ref<Behaviour> owner;
    ImageHook fn;
  };
  World& world_;
  int hook_ = 0;
  int nextId_ = 0;
  std::vector<Hook> hooks_;
  std::vector<std::pair<Ref<GameObject>, std::shared_ptr<RenderTexture>>> targets_;
};

}  // namespace engine
