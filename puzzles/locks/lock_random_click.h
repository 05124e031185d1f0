#pragma once
// Found by trial: every trigger tapped once, in an order drawn at each load (optionally with
// a fixed first entry). Each right tap lights its trigger; a wrong one clears what was found,
// and the order stays.
#include <vector>

#include "puzzles/lock_base.h"

class LockRandomClick : public LockBase {
 public:
  void OpenInit() override;
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  void LockOpen() override;
  void PlayAnim();
  void CloseAnim();
  void ReStart();
  void Btn_ReStart();

  std::vector<engine::Ref<engine::GameObject>> m_Anims;
  std::vector<engine::Ref<engine::Image>> m_EffectImgs;
  std::vector<engine::Ref<engine::Image>> m_BgEffectImgs;
  std::vector<int> m_Key;
  std::vector<int> m_MyKey;
  int CurrentIndex = 0;
  bool isFix = false;
  int m_FirstPassWord = 0;
  std::vector<int> RandomList;

 protected:
  void CheckArrays() override;

 private:
  void Effects(engine::Color color);
};
