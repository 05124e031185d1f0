#pragma once
// Sliding pieces on a fixed wall map: a flicked piece slides on release until the next cell is
// a wall or another piece; solved when every listed piece stands on its target.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "puzzles/lock_base.h"

class TapeCaseGame;

// A piece: reads the flick's direction while dragged and slides when released.
class TapeCaseGameBtn : public engine::Behaviour,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
 public:
  void Awake() override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  // Slides (NowX, NowY) in `dir` while the next cell is free.
  void CheckPass();
  // Back on the starting cell at once.
  void InitPos();
  // The end of a slide: the puzzle's check, then the piece takes clicks again unless solved.
  void Wait();

  int m_keyIndex = 1;
  float DeadZone = 7;
  int PosX = 0, PosY = 0;
  engine::Ref<TapeCaseGame> m_TapeCaseGame;
  std::shared_ptr<engine::Sprite> m_NormalImg;
  std::shared_ptr<engine::Sprite> m_SelectImg;
  engine::Ref<engine::RectTransform> m_MoveTrans;
  engine::Vector2 m_MoveDir;
  engine::Vector2 m_OldPos;
  float m_MoveDis = 0;
  int NowX = 0, NowY = 0;
  bool isFirst = false, isHorizontal = false;
  int dir = 0;
  engine::Ref<engine::Image> myImage;
  engine::Ref<engine::Camera> m_Camera;
  engine::Ref<engine::RectTransform> m_Parent;
  engine::Vector2 m_NowPos;
  engine::Event<> OnEndDragEvent;
  engine::Vector2 m_InitPos;
  int m_InitPosX = 0, m_InitPosY = 0;

 private:
  bool dragging_ = false;
};

class TapeCaseGame : public LockBase {
 public:
  static constexpr int kRows = 11;
  static constexpr int kCols = 9;
  using Map = std::array<std::array<int, kCols>, kRows>;

  struct Key {
    int x = 0, y = 0;
    int m_KeyIndex = 0;
  };

  // The constant walls (-1) and free cells (0).
  static const Map& WallMap();

  void Open() override;
  void CloseInit() override;
  virtual void ReStart();
  void Btn_Reset();
  void CheckVictory();
  // The map's value at (row, column); -1 off the map.
  int At(int x, int y) const;
  void Set(int x, int y, int value);

  std::vector<Key> m_Key;
  Map m_Map{};
  float m_CellDis = 0;
  float m_MoveDis = 0;
  engine::Ref<engine::RectTransform> m_ZeroPoint;
  std::string m_PreOp;
  std::vector<engine::Ref<engine::GameObject>> m_PreActiveObj;
  std::vector<engine::Ref<engine::GameObject>> m_PreDisObj;

 private:
  std::vector<TapeCaseGameBtn*> Pieces() const;
  std::vector<engine::Ref<TapeCaseGameBtn>> wired_;
};
