#pragma once
// A place's title, shown over its panel or scene: one title on the screen, and outside the
// zoom of a close-up.
#include "engine/engine.h"

// On the title text of a panel or scene of a chapter. The title shows only while its panel or
// scene is the frontmost one open (a scene opened over a panel shows its own title alone, even
// before its picture has come in), and it stays where it stands while the chapter zooms towards
// a close-up, rather than sliding with the zoomed picture under the close cross, the map
// button and the bag.
class SceneTitle : public engine::Behaviour {
 public:
  void LateUpdate() override;
  void OnDisable() override;

  // Whether the title's panel or scene is the frontmost open one of its chapter.
  bool Frontmost() const;

 private:
  // Puts the title back where its template places it, before the zoom is looked at again.
  void Restore();

  bool moved_ = false;
  engine::Vector2 restPosition_;
  engine::Vector3 restScale_{1, 1, 1};
  bool hidden_ = false;
};
