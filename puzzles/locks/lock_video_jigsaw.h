#pragma once
// Picture strips moved in groups by push-pull rods: rod r slides its strips with its value
// (-1 to 1); solved, during the drag, once every rod stands within m_MistakeValue of its key.
#include <vector>

#include "puzzles/lock_base.h"
#include "ui/drag_base.h"

// A rod sliding along one axis within its stroke; reports its value after every drag step.
class PushPullRod : public DragBtn {
 public:
  void Awake() override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override { (void)e; }
  void SetStartPos(float v);

  engine::Event<float> OnPushPullEvent;
  bool m_IsHorizontal = true;
  float m_PullDistance = 100;
  float m_SlopePara = 0;
  engine::Vector2 m_ZeroPos;
  float m_Value = 0;

 private:
  bool reported_ = false;
};

class LockVideoJigsaw : public LockBase {
 public:
  void OpenInit() override;
  void CloseInit() override;
  void LockOpen() override;
  virtual void Btn_PullPush(int index, float value);
  void ReStart();

  std::vector<float> m_Key;
  std::vector<float> m_MyKey;
  float m_MistakeValue = 0;
  std::vector<engine::Ref<engine::RectTransform>> m_JigsawParts;
  std::vector<engine::Vector2> m_JigsawPartsZeroPos;
  std::vector<engine::Vector2> m_FinalPos;
  int m_TriggerContrlNum = 1;
  std::vector<engine::Vector2> m_MoveDis;

 protected:
  void CheckArrays() override;

 private:
  PushPullRod* Rod(size_t r) const;
  void RodsEnabled(bool value);
  void PlaceStrip(size_t i, engine::Vector2 p);
  // Rod and strip-in-rod of strip i; false when the arrays do not reach it.
  bool Split(size_t i, size_t& r, size_t& k) const;
  std::vector<engine::Ref<PushPullRod>> wired_;
};
