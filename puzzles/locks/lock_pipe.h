#pragma once
// Pipe puzzles: water routes must run from their starts to their ends through pieces that
// open toward each other. LockPipe turns the pieces of a fixed 7 x 7 field a quarter turn per
// tap; PipeGame2 swaps the movable pieces of a board two at a time. Both search every route
// depth first after each move, start afresh at every build, and keep nothing but the done key.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "puzzles/lock_base.h"

class OperationBase;

// Directions: 0 left (y - 1), 1 up (x - 1), 2 right (y + 1), 3 down (x + 1); x is the row.
namespace pipe_dirs {
// The openings turned by r quarter turns: entry (d + r) mod 4 takes the old entry d.
std::array<bool, 4> Turned(const std::array<bool, 4>& pass, int r);
}  // namespace pipe_dirs

// A cell of LockPipe's model.
class PipePointInfo {
 public:
  enum class Type { Cross = 0, OneLine = 1, L = 2, no = 3 };

  // A cell without openings (the border).
  explicit PipePointInfo(int routes);
  PipePointInfo(Type type, int routes);
  PipePointInfo(Type type, int routes, int rotation);
  PipePointInfo() : PipePointInfo(0) {}

  void PipeRotate(int r);

  int m_RotateIndex = 0;
  std::array<bool, 4> m_CanPass{};
  std::vector<bool> isMark;
};

class LockPipe : public LockBase {
 public:
  struct Key {
    int KeyStartX = 0, KeyStartY = 0, StartDir = 0, KeyEndX = 0, KeyEndY = 0, EndDir = 0;
  };
  class Pos {
   public:
    Pos() = default;
    Pos(int x, int y) : x_(x), y_(y) {}
    int x() const { return x_; }
    int y() const { return y_; }

   private:
    int x_ = 0, y_ = 0;
  };

  static constexpr int kSize = 9;
  static const int m_PipeMap[7][7];

  void CloseInit() override;
  void LockOpen() override;
  void Btn_TriggerClick(int index) override;

  void RotatePipe(int x, int y);
  void InitRotatePipe(int x, int y, int r);
  void CheckVictory();
  void CheckPass(std::vector<Pos>& path, int route);
  void ReStart();
  void Btn_ReStart();
  bool isLastPos(int x, int y, const std::vector<Pos>& list) const;

  std::vector<engine::Ref<engine::Image>> m_PassWater;
  std::vector<std::shared_ptr<engine::Sprite>> PipeImages;
  int m_Row = 0;
  int m_Col = 0;
  PipePointInfo Pipes[kSize][kSize];
  std::vector<Key> m_key;
  std::string m_Pre;
  engine::Ref<OperationBase> m_PoolOp;
  std::vector<std::vector<Pos>> Path;
  std::vector<bool> isOpen;

 private:
  engine::Image* TriggerAt(int x, int y) const;
  int Routes() const { return static_cast<int>(m_key.size()); }
  bool OnModel(int x, int y) const { return x >= 0 && x < kSize && y >= 0 && y < kSize; }
  std::vector<engine::Ref<engine::GameObject>> built_;
  bool pending_ = false;
};

class PipeGame2 : public LockBase, public engine::IPointerClickHandler {
 public:
  struct KeyInfo {
    int KeyEndX = 0, KeyEndY = 0, EndDir = 0, KeyStartX = 0, KeyStartY = 0, StartDir = 0;
  };
  using Pos = LockPipe::Pos;
  class PipeInfo {
   public:
    PipeInfo() = default;
    PipeInfo(int i, int type, int r, bool isfix, int routes);
    void Rotate(int r);

    std::array<bool, 4> m_Pass{};
    int RotateIndex = 0;
    std::vector<bool> isMark;
    bool isFix = false;
    int index = 0;
    engine::Ref<engine::Image> m_Img;
  };

  void CloseInit() override;
  void LockOpen() override;
  void OnPointerClick(engine::PointerEventData& e) override;

  void ReStart();
  void CheckVictory();
  void CheckPass(std::vector<Pos>& path, int route);
  void PipeMoveAnim(int index, int x, int y, std::function<void()> done);
  // The anchored position of cell (x, y).
  engine::Vector2 CellPos(int x, int y) const;

  int m_Col = 0;
  int m_Row = 0;
  engine::Ref<engine::GameObject> m_Obj;
  engine::Ref<engine::RectTransform> m_Container;
  engine::Ref<engine::RectTransform> m_Origin;
  engine::Ref<engine::RectTransform> m_Origin2;
  float m_Spacing = 0;
  std::vector<std::shared_ptr<engine::Sprite>> m_Sprs;
  std::vector<KeyInfo> m_Key;
  std::vector<engine::Ref<engine::Image>> m_Imgs;
  std::vector<PipeInfo*> m_MyMap;
  std::vector<PipeInfo*> m_MoveList;
  int LastClick = -1;
  engine::Ref<engine::RectTransform> m_parent;
  engine::Ref<engine::Camera> m_camera;
  std::vector<bool> isOpen;
  std::vector<std::vector<Pos>> Path;
  std::vector<int> m_FixPos;
  std::vector<int> m_InitPipe;
  std::vector<int> m_InitRotate;
  std::string m_TriggerSoundName;
  std::string m_CompleteChatID;

 protected:
  void CheckArrays() override;

 private:
  int Cells() const { return m_Col * m_Row; }
  bool OnBoard(int x, int y) const { return x >= 0 && x < m_Row && y >= 0 && y < m_Col; }
  // The pieces live here; m_MyMap and m_MoveList point into it.
  std::vector<std::unique_ptr<PipeInfo>> pieces_;
  std::vector<engine::Ref<engine::GameObject>> built_;
};
