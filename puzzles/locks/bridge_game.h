#pragma once
// Bridges between islands on a grid of points: a tap on the water between two islands in a
// row or column builds a bridge there, further taps a second one and then none. Bridges may
// not cross; solved when every island has as many bridges as it needs. The board starts
// empty at every load and nothing of it is saved.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "puzzles/lock_base.h"

class BridgeGame : public LockBase, public engine::IPointerClickHandler {
 public:
  // A point of the grid: water, or an island with its bridges to other islands.
  struct IslandInfo {
    int PosX = 0;  // row
    int PosY = 0;  // column
    int MaxBridge = 0;
    std::map<std::pair<int, int>, int> linkDic;
    bool isroad = true;
    int State = 0;  // water: 0 free, 1 under a vertical bridge, 2 under a horizontal one

    IslandInfo() = default;
    IslandInfo(int x, int y) : PosX(x), PosY(y) {}
    void InitIsland(int x, int y, int b);
    int GetLinkNum(const IslandInfo& island) const;
    void AddLink(const IslandInfo& island);
    void ClearLink(const IslandInfo& island);
    void ClearLinkAll();
    int GetCurrentAllLinkNum() const;
  };

  void CloseInit() override;
  // A tap on the lock's own area: the water between two islands.
  void OnPointerClick(engine::PointerEventData& e) override;
  // One step of a scan along a line; true when it reached an island.
  bool CheckRoad(IslandInfo* point, bool horizontal, bool forward);
  void linkBridge(IslandInfo* a, IslandInfo* b);
  void CheckVictory();
  void ReStart();
  void Btn_ReStart();

  // The point at (row, column); null off the grid.
  IslandInfo* Point(int row, int column);

  engine::RectTransform* m_parent() const { return parent_.Get(); }
  engine::Ref<engine::Camera> m_camera;
  std::vector<IslandInfo> m_Islands;
  int m_col = 0;
  int m_row = 0;
  int PPMaxBridge = 2;
  float m_ImgWidth = 0;
  float m_Spacing = 0;
  std::vector<std::shared_ptr<engine::Sprite>> lineSprs;
  float lineWidth = 0;
  engine::Ref<engine::RectTransform> m_OriginPos;
  std::vector<std::shared_ptr<engine::Sprite>> m_IslandSpr;
  engine::Ref<engine::GameObject> m_IslandObj;
  engine::Ref<engine::GameObject> m_LineObj;
  engine::Ref<engine::Transform> m_Container;
  engine::Ref<engine::Transform> m_LineContainer;
  std::vector<engine::Ref<engine::Image>> m_Imgs;
  std::vector<engine::Ref<engine::Image>> m_LinesHor;
  std::vector<engine::Ref<engine::Image>> m_LinesVer;
  std::vector<engine::Ref<engine::RectTransform>> m_Trans;
  // Sized once per build, so the pointers below stay valid until the next build.
  std::vector<IslandInfo> m_Map;
  // Only the islands taken from m_Islands.
  std::vector<IslandInfo*> m_Key;
  std::vector<IslandInfo*> m_CheckListForWard;
  std::vector<IslandInfo*> m_CheckListBackWard;
  IslandInfo* m_OriginIsland = nullptr;
  IslandInfo* m_EndIsland = nullptr;
  bool ispass = false;

 protected:
  void CheckArrays() override;

 private:
  bool TryLine(int row, int column, bool horizontal);
  bool Scan(IslandInfo* start, bool horizontal, bool forward);
  void ClearBoard();
  engine::Ref<engine::RectTransform> parent_;
  std::vector<engine::Ref<engine::GameObject>> built_;
};
