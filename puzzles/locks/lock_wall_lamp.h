#pragma once
// The wall lamps: every lamp tapped once, in an order drawn afresh at each load and at every
// restart; a butterfly's wings point at the lamp to tap next. A wrong tap shakes the wings and
// draws a new order.
#include <memory>
#include <vector>

#include "puzzles/locks/lock_click_img.h"

class LockWallLamp : public LockClickImg {
 public:
  void OpenInit() override;
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  // A new order; the wings shake and show its first lamp.
  void ReStart() override;
  void LockOpen() override;

  // A uniform random order of all lamps, into the shared code array.
  void InitKey();
  void LightOn();
  void ReTouch();
  void ChangeWings(int k);
  void WaveWings(int k);
  void ShakeWings(int k);
  void Twinkle(int index);

  // Sprite k points at lamp k; N and N + 1 are the neutral frames.
  std::vector<std::shared_ptr<engine::Sprite>> m_ButterflySpr;
  engine::Ref<engine::Image> m_ButterflyWings;
  float m_WaitTime = 0;
  std::vector<int> m_RandomList;

 protected:
  void CheckArrays() override;

 private:
  int Lamps() const { return static_cast<int>(m_Triggers.size()); }
  // The wings show sprite `k` after `seconds` (owned by the lock).
  void WingsAfter(float seconds, int k);
};
