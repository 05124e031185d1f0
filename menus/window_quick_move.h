#pragma once
// The quick-move map: the chapter's map template "Mission{n}QuickMove" with its places; a
// place can be chosen once its unlock flag is done and no time limit holds it, and a move
// closes every pop-up and the map and opens the chosen panel.
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/templates/references.h"
#include "engine/ui/ui.h"
#include "ui/window_base.h"

struct QuickMoveUnlockInfo {
  int Index = 0;                             // panel number of the place
  std::string Op;                            // done flag that makes it reachable
  engine::Ref<engine::RectTransform> trans;  // its marker on the map
  std::vector<int> Placegroup;               // panel numbers that count as being here
};

struct LockPanel {
  engine::Ref<engine::GameObject> activeObj;    // shown once reachable
  engine::Ref<engine::GameObject> unactiveObj;  // shown while not; may be absent
  std::string UnlockOp;
};

struct QuickMoveLimitInfo {
  std::vector<int> indexs;  // panels held
  std::string StartOp;      // the hold begins when done
  std::string EndOp;        // and ends when done; empty: never
};

class QuickMoveMap : public engine::Behaviour {
 public:
  void Init();
  void RefreMap();
  bool CheckLimit(int panel) const;
  bool CheckMove(int panel) const;
  engine::Vector3 GetPlayerPos() const;
  engine::Vector3 GetForbidPos() const;
  void Btn_Click(int index);
  void Btn_Move();
  // The number after the first "_" of the current panel's name; -1 when there is none.
  static int CurrentPanelNumber();

  std::vector<LockPanel> m_Locks;
  std::vector<QuickMoveUnlockInfo> m_UnlockInfo;
  engine::Ref<engine::RectTransform> m_ForbidTrans;
  std::vector<QuickMoveLimitInfo> m_LimitInfos;
  std::map<int, QuickMoveUnlockInfo> m_panelDic;
  int m_PanelIndex = -1;
};

class Window_QuickMove : public WindowBase {
 public:
  void Init(WindowName Name) override;
  void Open() override;
  void Close() override;
  void InitMap();
  void RefreIcon();
  void CheckForbid();
  void Select(engine::Vector3 position, int index, bool islimit);
  void QuickMoveFail();

  engine::Ref<engine::RectTransform> m_PlayerCursor;
  engine::Ref<engine::RectTransform> m_Cursor;
  engine::Ref<engine::RectTransform> m_Container;
  engine::Ref<engine::Image> m_ForbidImg;
  engine::Ref<QuickMoveMap> m_QuickMove;
  int m_PanelIndex = -1;
  engine::Vector3 m_PointerPos;
  engine::Vector3 m_ForbidPos;
  bool isLimit = false;

 private:
  static void Bob(engine::RectTransform* marker, engine::Vector3 at);
  void FitBetweenTheBars();
};

QUORVAN_RECORD(QuickMoveUnlockInfo, FIELD(Index), FIELD(Op), FIELD(trans), FIELD(Placegroup));
QUORVAN_RECORD(LockPanel, FIELD(activeObj), FIELD(unactiveObj), FIELD(UnlockOp));
QUORVAN_RECORD(QuickMoveLimitInfo, FIELD(indexs), FIELD(StartOp), FIELD(EndOp));
