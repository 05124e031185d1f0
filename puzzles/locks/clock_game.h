#pragma once
// A clock whose hands are turned to a time: each hand snaps to m_Scale steps per turn and the
// clock is judged whenever a drag ends.
#include <string>
#include <vector>

#include "puzzles/lock_base.h"
#include "ui/drag_base.h"

class ClockGame;

class ClockDrag : public DragBase {
 public:
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  // The reading: step 0 reads m_Scale, each step counter-clockwise one less.
  int GetResult() const { return m_Scale - m_CurrentIndex; }

  engine::Vector2 m_Origin;
  engine::Vector2 m_StandardAxis{0, 1};
  int m_Scale = 12;
  engine::Ref<ClockGame> m_Par;
  float m_StandardAngle = 0;
  float m_PerAngle = 30;
  int m_CurrentIndex = 0;

 private:
  bool InputDead() const;
};

class ClockGame : public LockBase {
 public:
  void CloseInit() override;
  void LockOpen() override;
  void CheckVictory();
  // Frees the hands once m_PreOp is done.
  void ActiveGame();

  std::string m_PreOp;
  std::vector<int> m_Key;
  std::vector<engine::Ref<ClockDrag>> m_Drags;
  std::string m_EndChatID;

 protected:
  void CheckArrays() override;

 private:
  void EnableHands(bool value);
};
