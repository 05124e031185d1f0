#pragma once
// The soft box beside a picture lock: at each load it draws an order of all its lights into
// the lock's code array (the same array, filled in place) and, while shown, flashes the
// lights in that order, in a loop.
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "puzzles/locks/lock_click_img.h"
#include "ui/game_base.h"

class SoftBoxAnim : public GameBase {
 public:
  using GameBase::Init;
  // Draws the order; a box whose light count differs from its lock's triggers is logged and
  // draws nothing.
  void Init() override;
  void OnEnable() override;
  void OnDisable() override;
  engine::Routine MainCtr();
  engine::Routine MainAnim();
  engine::Routine LightAnim(int i);

  std::vector<engine::Ref<engine::Image>> LightImages;
  SharedCode m_Key = std::make_shared<std::vector<int>>();
  std::vector<int> m_KeyPool;
  engine::Ref<LockClickImg> m_Bro;
  float LightTime = 0.3f;

 private:
  void AllLights(engine::Color color);
  engine::RoutineHandle routine_;
};
