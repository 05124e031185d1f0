#pragma once
// A place's title, shown over its panel or scene: one title on the screen, outside the zoom of
// a close-up, on a plate that reads on any room's picture.
#include "engine/engine.h"
#include "engine/ui/ui.h"

// On the title text of a panel or scene of a chapter. The title shows only while its panel or
// scene is the frontmost one open (a scene opened over a panel shows its own title alone, even
// before its picture has come in), and it stays where it stands while the chapter zooms towards
// a close-up, rather than sliding with the zoomed picture under the close cross, the map
// button and the bag. Its plate (drawn just before it) shows, stands and scales as the title
// does, so a hidden or empty title takes its plate along.
class SceneTitle : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> m_Plate;

  void LateUpdate() override;
  void OnDisable() override;

  // Whether the title's panel or scene is the frontmost open one of its chapter.
  bool Frontmost() const;

 private:
  // Puts the title back where its template places it, before the zoom is looked at again.
  void Restore();
  // Lays the plate under the title as it stands now.
  void FollowWithPlate();
  // Shows the title only where it is frontmost, and keeps it out of a close-up's zoom.
  void PlaceForTheZoom();

  bool moved_ = false;
  engine::Vector2 restPosition_;
  engine::Vector3 restScale_{1, 1, 1};
  bool hidden_ = false;
};
