#pragma once
// Two jointed figures, red and green, whose limbs are turned about their joints to match a
// sequence of poses; each confirmed pose lights one light, a wrong one darkens them all.
#include <vector>

#include "puzzles/lock_base.h"
#include "ui/drag_base.h"

class FigureGame;

struct FigureKey {
  float leftHand = 0;
  float rightHand = 0;
  float leftFoot = 0;
  float RightFoot = 0;
  // The target of limb `i` (0 left hand, 1 right hand, 2 left foot, 3 right foot).
  float Limb(int i) const;
};

// A limb turned about its joint within limits relative to its rest direction.
class DragFigure : public DragBase {
 public:
  void Init() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void ReInitPos();
  // The limb's z angle, 0 to 360.
  float Result() const;

  float MinRotateLimit = -180;
  float MaxRotateLimit = 180;
  engine::Vector2 m_Origin;
  engine::Vector2 m_StandardAxis{0, 1};
  bool isleft = false;
  float m_StandardAngle = 0;
  engine::Ref<FigureGame> m_FigureGame;

 private:
  float Angle(engine::Vector2 v) const;
};

class FigureGame : public LockBase {
 public:
  // The confirm button.
  void InputKey();
  // True when `t` lies within `r` degrees of `a0` around the circle, either way.
  static bool In360(float a0, float t, float r);
  virtual void ReStart();
  void Btn_ReStart();

  float range = 0;
  std::vector<engine::Ref<DragFigure>> RedFigure;
  std::vector<engine::Ref<DragFigure>> GreenFigure;
  std::vector<FigureKey> m_RedFigureKey;
  std::vector<FigureKey> m_GreenFigureKey;
  std::vector<engine::Ref<engine::Image>> m_Light;
  int m_currentIndex = 0;

 protected:
  void CheckArrays() override;

 private:
  // The poses that can be read: no further than the shortest of the keys and the lights.
  int PoseCount();
  bool Matches(const std::vector<engine::Ref<DragFigure>>& figure, const FigureKey& key, const char* which);
};
