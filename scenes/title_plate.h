#pragma once
// The plate a place's title stands on, so the title reads on any room's picture.
#include "engine/engine.h"

// On the plate drawn just before a panel's or scene's title: it shows only while its title
// shows (a title hidden behind a scene opened over its panel takes its plate along), and
// stands and scales where the title does, also while a close-up zooms the chapter.
class TitlePlate : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> m_Title;

  void LateUpdate() override;
};
