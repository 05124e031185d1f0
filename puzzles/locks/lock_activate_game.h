#pragma once
// Tokens dragged onto a grid light the lamps next to them; solved when every lamp is lit. The
// tokens then fall away and two scene operations complete.
#include <memory>
#include <vector>

#include "puzzles/lock_base.h"
#include "ui/drag_base.h"

class OperationBase;

class LockActivateGame : public LockBase {
 public:
  struct KeyInfo {
    engine::Ref<engine::Image> m_Key;
    int Posx = 0, Posy = 0;
  };
  struct TriggerInfo {
    engine::Vector2 LastPos;
    int Lastx = -1, Lasty = -1;
  };

  void OpenInit() override;
  void CloseInit() override;
  void LockOpen() override;

  void BeginTrigger(int token, engine::Vector2 position);
  void MoveTrigger(int token, engine::PointerEventData& e) { (void)token, (void)e; }
  void SetTrigger(int token, engine::PointerEventData& e);
  void CheckVictory();
  virtual void ReStart();
  void Btn_ReStart();
  // A timed solve nothing starts.
  engine::Routine WaitOpen(float seconds);

  // The cell of a point of the grid's space; false when it is off the grid.
  bool CellOf(engine::Vector2 p, int& x, int& y) const;
  engine::Vector2 CellCentre(int x, int y) const;
  int At(int x, int y) const;

  engine::Ref<engine::RectTransform> m_StartPos;
  int m_Col = 0, m_Row = 0;
  float m_ColDis = 100, m_RowDis = 100;
  int m_MaxNum = 0;
  // Index [y][x]: 0 empty, 1 unlit lamp, 2 lit lamp, 3 token.
  std::vector<std::vector<int>> m_KeyMap;
  std::vector<engine::Ref<engine::Image>> m_TriggersImg;
  std::shared_ptr<engine::Sprite> m_LightOn;
  std::shared_ptr<engine::Sprite> m_LightOff;
  std::vector<KeyInfo> m_Key;
  std::vector<engine::Ref<OperationBase>> m_CompleteOperations;
  engine::Ref<engine::Camera> m_Camera;
  engine::Ref<engine::RectTransform> m_RectTrans;
  engine::Vector2 m_NowPos;
  TriggerInfo m_TriggerInfo;
  std::vector<engine::Vector2> m_InitPos;

 private:
  void NewMap();
  void LightLamps();
  void SetLight(int token, const std::shared_ptr<engine::Sprite>& sprite);
  engine::RectTransform* Token(size_t j) const;
  DragBtn* TokenDrag(size_t j) const;
  // The effects after the base sequence: the completion chain and the touch given back.
  void RunCompletions();
  std::vector<engine::Ref<DragBtn>> wired_;
};
