#pragma once
// Sliding path blocks: blocks carrying one path segment each slide along the rows and columns
// of a board; solved when the chain from the entry cell ends in the exit cell, leaving it
// toward the exit.
#include <optional>
#include <string>
#include <vector>

#include "puzzles/lock_base.h"
#include "ui/drag_base.h"

class LinkGame1 : public LockBase {
 public:
  // A cell of the board: an undirected segment between two ports (-1 when none).
  struct BlockInfo {
    int PosX = 0, PosY = 0;
    int Enter = -1, Exit = -1;
    bool isObstacle = false;
    BlockInfo() = default;
    BlockInfo(int x, int y) : PosX(x), PosY(y) {}
    // The other end of the segment when `port` is one of its ends, else -1.
    int isPass(int port) const { return port == Enter ? Exit : port == Exit ? Enter : -1; }
    void ChangePass(int enter, int exit) { InitInfo(enter, exit); }
    void InitInfo(int enter, int exit) {
      Enter = enter;
      Exit = exit;
      isObstacle = true;
    }
    void ClearPass() { Enter = Exit = -1; }
    void InitisObstacle() { isObstacle = true; }
  };
  struct BtnInfo {
    int PosX = 0, PosY = 0;
    int entrance = -1, exit = -1;
  };
  struct ObsInfo {
    int PosX = 0, PosY = 0;
  };

  void CloseInit() override;
  virtual void ReStart();
  void Btn_ReStart();
  void CheckVictory();
  void CheckPass(int port, const BlockInfo& cell);
  void MoveCheck(int port, int x, int y, int& nextX, int& nextY, int& nextPort);
  int BlockisPass(int x, int y, int port);
  // Off the board or occupied.
  bool CheckObs(int x, int y);
  // Frees the cell a block is lifted from.
  void press(int x, int y);
  // Lands a lifted block: occupies the new cell with the old cell's segment.
  void Move(int oldx, int oldy, int newx, int newy);

  // The centre of cell (x, y) in the blocks' space.
  engine::Vector2 CellCentre(int x, int y) const;
  BlockInfo* Cell(int x, int y);
  bool OnBoard(int x, int y) const { return x >= 0 && y >= 0 && x < m_Row && y < m_Col; }

  int m_Col = 0, m_Row = 0;
  float DeadZone = 0;
  float m_Spacing = 100;
  float m_Speed = 10;
  ObsInfo m_EnterPos;
  ObsInfo m_ExitPos;
  int m_EnterDir = 0;
  int m_ExitDir = 0;
  std::vector<BtnInfo> m_InitBtn;
  std::vector<ObsInfo> m_InitObs;
  engine::Ref<engine::Transform> m_Container;
  engine::Ref<engine::GameObject> m_Obj;
  engine::Ref<engine::RectTransform> m_OriginPos;
  std::string m_TriggerSoundName;
  std::vector<BlockInfo> m_Map;
  std::optional<BlockInfo> endInfo;
  int endPosExitDir = 0;
  int CurrentIndex = 0;
  std::vector<engine::Vector2> m_TriggerInitPos;

 private:
  bool built_ = false;
};

// A block's drag: one axis per drag, m_Speed per drag event while the next cell is free, and
// a snap to the cell under its centre on release.
class LinkGame1Drag : public DragBase {
 public:
  void Init() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void ReStart();

  int PosX = 0, PosY = 0;
  engine::Ref<LinkGame1> m_Game;
  int startX = 0, startY = 0;
  int oldx = 0, oldy = 0;
  engine::Vector2 startPos;
  bool ishor = false;
  bool isfirst = true;
  float m_dis = 0;

 private:
  bool dragging_ = false;
};
