#pragma once
// Sliding puzzles: pieces move between the cells of a board numbered row by row from the top
// left. LockChessMoveBase steps a tapped piece into the first free neighbour; PuzzleGame1 is
// a sliding-tile picture with one empty cell; LockMazeBase walks an item through a maze with
// four direction buttons and keeps its cell (and the placed item) in the chapter archive.
#include <string>
#include <vector>

#include "puzzles/lock_base.h"

class LockChessMoveBase : public LockBase {
 public:
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;
  // Anchored position of cell `cell`.
  engine::Vector2 CellPos(int cell) const;

  std::vector<engine::Ref<engine::RectTransform>> m_MoveTrans;
  int m_ColCount = 1;
  engine::Vector2 m_RegionPos;
  engine::Vector2 m_Distance;
  std::vector<int> m_Key;
  std::vector<int> m_MyKey;

 protected:
  void CheckArrays() override;

 private:
  // The first free cell around `cell` in the fixed order; -1 when none.
  int Target(int cell) const;
  engine::RectTransform* Piece(int piece) const;
};

class PuzzleGame1 : public LockBase {
 public:
  struct BPos {
    int x = 0;
    int y = 0;
    engine::Ref<engine::RectTransform> trans;
  };

  void CloseInit() override;
  void LockOpen() override;
  void Btn_TriggerClick(int index) override;
  void Restart();
  void Btn_ReStart();
  bool MoveCheck(int x, int y);
  void CheckVictory();

  engine::Ref<engine::RectTransform> m_Origin;
  int m_Col = 0;
  int m_Row = 0;
  float m_SpacingX = 0;
  float m_SpacingY = 0;
  std::vector<int> m_KeyMap;
  std::vector<int> m_InitMap;
  std::vector<int> m_MyKey;
  std::vector<BPos> m_Infos;

 protected:
  void CheckArrays() override;

 private:
  engine::Vector2 CellPos(int x, int y) const;
  void Place(int piece, int cell);
};

struct MazePointInfo {
  MazePointInfo() : m_CanMove(4, false) {}
  std::vector<bool> m_CanMove;
};

class LockMazeBase : public LockBase {
 public:
  void OpenInit() override;
  void CloseInit() override;
  // 0 up, 1 down, 2 left, 3 right.
  void Btn_TriggerClick(int index) override;
  void Btn_SetItem();
  engine::Vector2 CellPos(int cell) const;

  engine::Ref<engine::Image> m_ItemImage;
  engine::Ref<engine::RectTransform> m_ItemTrans;
  std::vector<MazePointInfo> m_MazeInfos;
  int m_ColDount = 1;
  int m_FinishIndex = 0;
  int m_NowIndex = 0;
  engine::Vector2 m_RegionPos;
  engine::Vector2 m_OffsetDis;
  bool m_NeedToSet = false;
  engine::Ref<engine::Image> m_SetTrigger;
  std::string m_SetItemName;
  std::string m_SetFloatingTextId;

 protected:
  void CheckArrays() override;

 private:
  void PlaceItem(int cell);
  bool ItemPlaced() const;
  bool setWired_ = false;
};
