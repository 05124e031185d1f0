#pragma once
// Part-assembly puzzles: parts dragged by the finger until they form the solved arrangement.
// LockJigsawBase: pieces snap into their places (optionally placed from the bag first) and
// are saved piece by piece. LockHanoiTowerBase: the top disc of a column is dropped on
// another column until every column holds its target discs. LockRockerBase: a knob pushed one
// cell at a time over a 3 x 3 grid spells a code.
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/layout.h"
#include "puzzles/lock_base.h"
#include "ui/drag_base.h"

class LockJigsawBase;
class LockHanoiTowerBase;
class LockRockerBase;

class JigsawPart : public DragBase {
 public:
  // Restores the piece from its saved keys (run by the lock's Init, not at creation).
  void Init() override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  bool ChargeCorrect();
  void Complete();
  void ResetPos();
  void Awake() override;

  bool m_Complete() const { return complete_; }
  void Setm_Complete(bool value) { complete_ = value; }

  engine::Ref<engine::Image> m_Trigger;
  engine::Ref<LockJigsawBase> m_Controller;
  engine::Vector2 m_RegionPos;
  float m_MistakeValue = 10;
  std::string m_KeyName;

 private:
  bool complete_ = false;
};

class LockJigsawBase : public LockBase {
 public:
  using LockBase::Init;
  void Init(const std::vector<std::string>& itemName) override;
  void LockOpen() override;
  void Btn_SetPart();
  void ChargeCorrect();
  void ReStart();
  void Btn_ReStart();

  std::vector<engine::Ref<JigsawPart>> m_Parts;
  std::string m_PartName;
  bool m_NeedSetAll = false;
  std::vector<engine::Vector2> m_InitPos;

  // The key prefix of a piece: the lock's object name followed by the piece's.
  std::string KeyOf(const JigsawPart* part) const;
  // A piece that m_NeedSetAll keeps out until it is placed from the bag.
  bool Unplaced(const JigsawPart* part) const;

 private:
  bool startTaken_ = false;
};

class HanoiTowerPart : public DragBase {
 public:
  void Init() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void Awake() override;

  int m_ColIndex = 0;
  int m_Key = 0;
  engine::Ref<engine::LayoutElement> m_LayoutElement;
  engine::Ref<LockHanoiTowerBase> m_Lock;
  engine::Ref<engine::Image> m_Trigger;
};

struct LockHaoiTowerInfo {
  engine::Ref<engine::RectTransform> m_VerticalLayout;
  std::vector<int> m_Key;
  std::vector<engine::Ref<HanoiTowerPart>> m_MyKey;
  engine::Vector2 m_MaxPos;
  engine::Vector2 m_MinPos;
};

class LockHanoiTowerBase : public LockBase {
 public:
  void OpenInit() override;
  void CloseInit() override;
  void LockOpen() override;
  void ChargeMove(HanoiTowerPart* disc);
  void ChargeCorrect();

  std::vector<LockHaoiTowerInfo> m_Infos;
  std::vector<engine::Ref<HanoiTowerPart>> m_Parts;
  engine::Ref<engine::RectTransform> m_Trans;

 private:
  static void SetClicks(HanoiTowerPart* disc, bool value);
};

class RockerPart : public DragBase {
 public:
  void Init() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void Awake() override;
  void CalculateMinMax();
  void ResetRocker();
  // The cell number of (row, column): column + columns x row.
  int CellOf(int row, int column) const { return column + m_ColCount * row; }

  engine::Ref<LockRockerBase> m_Lock;
  int m_RowCount = 3;
  int m_ColCount = 3;
  int m_OffsetDis = 100;
  int m_NowRowIndex = 1;
  int m_NowColIndex = 1;
  engine::Ref<engine::Image> m_Trigger;
  float m_MinMoveDis = 0;
  float m_MoveSpeed = 0;
  int m_DefaultRowIndex = 1;
  int m_DefaultColIndex = 1;
  engine::Vector2 m_DefaultPos;
  engine::Vector2 m_RegionPos;

 private:
  // A knob whose cell distance is below 1 does not move.
  bool Usable() const { return m_OffsetDis >= 1; }
  void SetClicks(bool value);
  void Back(float seconds);
};

class LockRockerBase : public LockBase {
 public:
  void OpenInit() override;
  void CloseInit() override;
  // Adds a cell to the entry; a full entry opens the lock or starts over, and decides what
  // the step's tween does when it ends.
  void AddMyKey(int key, engine::Tween tween);

  engine::Ref<RockerPart> m_Rocker;
  std::string m_Key;
  std::string m_MyKey;
};
