#pragma once
// The one frame every close-up stands in. A close-up may be a picture on a card, a lock's body
// or a torn note; a navy ground laid under whichever is frontmost, a little larger than it,
// frames it the same way, makes them one family and keeps the dimmed room from showing
// through the close-up's own clear parts.
#include "engine/engine.h"

// On an image drawn just before a close-up holder (the scene close-ups' parent, the bag
// pop-up's): each frame it lies under the frontmost close-up open under `m_Holder`, `m_Margin`
// units beyond its rectangle, and is not drawn while none is open. It sits in the holder's
// scale, so it grows in with a close-up that scales in.
class PopFrame : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> m_Holder;
  float m_Margin = 12;

  void LateUpdate() override;
  // The close-up the frame lies round: the last active child of the holder, or null.
  engine::RectTransform* Framed() const;
};
