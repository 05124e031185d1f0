#include "puzzles/locks/lock_sliding.h"

#include <algorithm>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "scenes/window_main.h"
#include "ui/ui_root.h"

namespace {

std::string Board(const std::vector<int>& board, int columns) {
  std::string out;
  for (size_t i = 0; i < board.size(); ++i) {
    out += std::to_string(board[i]);
    out += columns > 0 && (i + 1) % static_cast<size_t>(columns) == 0 ? "\n" : " ";
  }
  return out;
}

void PlaceAtOnce(engine::RectTransform* rect, engine::Vector2 pos) {
  if (!rect) return;
  engine::Tweens::Complete(engine::TweenTarget::Of(rect));
  rect->SetAnchoredPosition(pos);
}

// Cell `cell` of a board numbered row by row: columns go right, rows go down from `origin`.
engine::Vector2 GridPos(engine::Vector2 origin, engine::Vector2 step, int columns, int cell) {
  const int c = std::max(columns, 1);
  return {origin.x + step.x * static_cast<float>(cell % c), origin.y - step.y * static_cast<float>(cell / c)};
}

}  // namespace

// ---- LockChessMoveBase ----

engine::Vector2 LockChessMoveBase::CellPos(int cell) const {
  return GridPos(m_RegionPos, m_Distance, m_ColCount, cell);
}

void LockChessMoveBase::CheckArrays() {
  if (m_ColCount < 1) ReportFault("m_ColCount below 1");
  if (m_MyKey.size() != m_Key.size()) ReportFault("m_MyKey and m_Key differ in length");
}

engine::RectTransform* LockChessMoveBase::Piece(int piece) const {
  return piece >= 1 && static_cast<size_t>(piece) <= m_MoveTrans.size()
             ? m_MoveTrans[static_cast<size_t>(piece) - 1].Get()
             : nullptr;
}

int LockChessMoveBase::Target(int i) const {
  const int c = std::max(m_ColCount, 1);
  const int n = static_cast<int>(m_MyKey.size());
  const int r = i % c, up = i - c, down = i + c;
  std::vector<int> order;
  const auto row = [&](int centre, bool withCentre) {
    if (withCentre) order.push_back(centre);
    if (r == 0) {
      order.push_back(centre + 1);
    } else if (r == c - 1) {
      order.push_back(centre - 1);
    } else {
      order.push_back(centre - 1);
      order.push_back(centre + 1);
    }
  };
  if (r == 0) order.push_back(i + 1);
  else if (r == c - 1) order.push_back(i - 1);
  else {
    order.push_back(i + 1);
    order.push_back(i - 1);
  }
  if (up >= 0) row(up, true);
  if (down < n) row(down, true);
  for (int t : order)
    if (t >= 0 && t < n && m_MyKey[static_cast<size_t>(t)] == 0) return t;
  return -1;
}

void LockChessMoveBase::Btn_TriggerClick(int i) {
  if (!InRange(i, m_MyKey.size(), "m_MyKey")) return;
  const int p = m_MyKey[static_cast<size_t>(i)];
  if (p == 0 || p == -1) return;
  const int target = m_ColCount >= 1 ? Target(i) : -1;
  if (target < 0) return;
  if (engine::RectTransform* piece = Piece(p)) engine::DOAnchorPos(piece, CellPos(target), 0.1f);
  else ReportFault("piece " + std::to_string(p) + " past m_MoveTrans");
  m_MyKey[static_cast<size_t>(target)] = p;
  m_MyKey[static_cast<size_t>(i)] = 0;
  if (m_MyKey == m_Key) {
    Latch();
    LockOpen();
  }
}

void LockChessMoveBase::OpenInit() {
  LockBase::OpenInit();
  for (int j = 0; j < static_cast<int>(m_Key.size()); ++j) {
    const int k = m_Key[static_cast<size_t>(j)];
    if (k != 0 && k != -1) PlaceAtOnce(Piece(k), CellPos(j));
  }
}

// ---- PuzzleGame1 ----

engine::Vector2 PuzzleGame1::CellPos(int x, int y) const {
  const engine::Vector2 o = m_Origin ? m_Origin->anchoredPosition() : engine::Vector2{};
  return {o.x + m_SpacingX * static_cast<float>(y), o.y - m_SpacingY * static_cast<float>(x)};
}

void PuzzleGame1::CheckArrays() {
  const int cells = m_Col * m_Row;
  if (m_Col < 1 || m_Row < 1) ReportFault("a board without cells");
  if (static_cast<int>(m_KeyMap.size()) < cells) ReportFault("m_KeyMap shorter than the board");
  if (static_cast<int>(m_InitMap.size()) > cells) ReportFault("m_InitMap longer than the board");
  if (m_Triggers.size() + 1 < static_cast<size_t>(std::max(cells, 1))) ReportFault("fewer triggers than pieces");
}

void PuzzleGame1::CloseInit() {
  const int cells = std::max(m_Col * m_Row, 0);
  m_MyKey.assign(static_cast<size_t>(cells), -1);
  m_Infos.assign(static_cast<size_t>(std::max(cells - 1, 0)), BPos{});
  Restart();
  LockBase::CloseInit();
}

void PuzzleGame1::Place(int p, int a) {
  if (!InRange(p, m_Infos.size(), "the pieces") || m_Col < 1) return;
  BPos& info = m_Infos[static_cast<size_t>(p)];
  info.x = a / m_Col;
  info.y = a % m_Col;
  if (!info.trans && static_cast<size_t>(p) < m_Triggers.size() && m_Triggers[static_cast<size_t>(p)])
    info.trans = engine::RectTransform::Of(m_Triggers[static_cast<size_t>(p)]->gameObject());
  const engine::Vector2 pos = CellPos(info.x, info.y);
  PlaceAtOnce(info.trans.Get(), pos);
  Log::i("x,y : " + std::to_string(info.x) + "," + std::to_string(info.y) + "   (" + DataMgr::FloatText(pos.x) + ", " +
         DataMgr::FloatText(pos.y) + ")");
}

void PuzzleGame1::Restart() {
  std::fill(m_MyKey.begin(), m_MyKey.end(), -1);
  for (int a = 0; a < static_cast<int>(m_InitMap.size()) && a < static_cast<int>(m_MyKey.size()); ++a) {
    const int p = m_InitMap[static_cast<size_t>(a)];
    m_MyKey[static_cast<size_t>(a)] = p;
    Place(p, a);
  }
}

void PuzzleGame1::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  Restart();
}

bool PuzzleGame1::MoveCheck(int x, int y) {
  const std::string where = std::to_string(x) + "," + std::to_string(y);
  if (x < 0 || y < 0 || x >= m_Row || y >= m_Col) {
    Log::i("检查" + where + "超界");
    return false;
  }
  if (m_MyKey[static_cast<size_t>(x * m_Col + y)] != -1) {
    Log::i("检查" + where + "堵起来了");
    return false;
  }
  return true;
}

void PuzzleGame1::Btn_TriggerClick(int p) {
  if (!InRange(p, m_Infos.size(), "the pieces")) return;
  BPos& info = m_Infos[static_cast<size_t>(p)];
  const int x = info.x, y = info.y;
  Log::i("这是" + std::to_string(x) + "," + std::to_string(y));
  struct Move {
    int x, y;
    engine::Vector2 by;
    std::string log;
  };
  const Move moves[] = {{x, y - 1, {-m_SpacingX, 0}, "1"},
                        {x - 1, y, {0, m_SpacingY}, "2"},
                        {x, y + 1, {m_SpacingX, 0}, "3"},
                        {x + 1, y, {0, -m_SpacingY}, "4 :   " + std::to_string(p)}};
  for (const Move& m : moves) {
    if (!MoveCheck(m.x, m.y)) continue;
    Log::i(m.log);
    m_MyKey[static_cast<size_t>(m.x * m_Col + m.y)] = p;
    m_MyKey[static_cast<size_t>(x * m_Col + y)] = -1;
    info.x = m.x;
    info.y = m.y;
    if (engine::RectTransform* t = info.trans.Get()) engine::DOBlendableLocalMoveBy(t, {m.by.x, m.by.y, 0}, 0.2f);
    break;
  }
  Log::i(Board(m_MyKey, m_Col));
  CheckVictory();
}

void PuzzleGame1::CheckVictory() {
  const size_t cells = static_cast<size_t>(std::max(m_Col * m_Row, 0));
  if (m_KeyMap.size() < cells || m_MyKey.size() < cells) return;
  for (size_t i = 0; i < cells; ++i)
    if (m_MyKey[i] != m_KeyMap[i]) return;
  DeferSolve(0.5f, Blocker::UI, [this] { LockOpen(); });
}

void PuzzleGame1::LockOpen() {
  // The finished picture, also when the puzzle is skipped.
  for (int a = 0; a < static_cast<int>(m_KeyMap.size()) && a < static_cast<int>(m_MyKey.size()); ++a) {
    const int p = m_KeyMap[static_cast<size_t>(a)];
    m_MyKey[static_cast<size_t>(a)] = p;
    if (p >= 0) Place(p, a);
  }
  LockBase::LockOpen();
}

// ---- LockMazeBase ----

engine::Vector2 LockMazeBase::CellPos(int cell) const { return GridPos(m_RegionPos, m_OffsetDis, m_ColDount, cell); }

void LockMazeBase::CheckArrays() {
  if (m_ColDount < 1) ReportFault("m_ColDount below 1");
  if (m_MazeInfos.empty()) ReportFault("a maze without cells");
  for (const MazePointInfo& info : m_MazeInfos)
    if (info.m_CanMove.size() < 4) {
      ReportFault("a cell with fewer than four directions");
      break;
    }
}

void LockMazeBase::PlaceItem(int cell) {
  if (!m_ItemTrans && m_ItemImage) m_ItemTrans = engine::RectTransform::Of(m_ItemImage->gameObject());
  PlaceAtOnce(m_ItemTrans.Get(), CellPos(cell));
}

bool LockMazeBase::ItemPlaced() const { return GameDataManager::GetOpreationData(m_OpreationName + "SetItem"); }

void LockMazeBase::CloseInit() {
  if (m_NeedToSet) {
    if (ItemPlaced()) {
      if (m_SetTrigger) m_SetTrigger->raycastTarget = false;
      Extension::Visiable(m_ItemImage.Get());
    } else if (engine::Button* button = m_SetTrigger ? m_SetTrigger->GetComponent<engine::Button>() : nullptr) {
      if (!setWired_) {
        setWired_ = true;
        engine::Ref<LockMazeBase> self(this);
        button->onClick.AddListener(self, [self] {
          if (self) self->Btn_SetItem();
        });
      }
    } else {
      ReportFault("m_SetTrigger has no button");
    }
  }
  m_NowIndex = GameDataManager::GetMissionData(m_OpreationName + "Pos", 0);
  if (m_NowIndex < 0 || static_cast<size_t>(m_NowIndex) >= m_MazeInfos.size()) {
    Log::Fault(FaultKind::Input, *this, "Lock", m_OpreationName,
               "saved cell " + std::to_string(m_NowIndex) + " is outside the maze; cell 0");
    m_NowIndex = 0;
  }
  PlaceItem(m_NowIndex);
  LockBase::CloseInit();
}

void LockMazeBase::Btn_TriggerClick(int d) {
  if (d < 0 || d > 3 || !InRange(m_NowIndex, m_MazeInfos.size(), "m_MazeInfos")) return;
  // The item moves only once it stands in the maze.
  if (m_NeedToSet && !ItemPlaced()) return;
  const MazePointInfo& here = m_MazeInfos[static_cast<size_t>(m_NowIndex)];
  if (here.m_CanMove.size() <= static_cast<size_t>(d) || !here.m_CanMove[static_cast<size_t>(d)]) return;
  const int c = std::max(m_ColDount, 1);
  int row = m_NowIndex / c, col = m_NowIndex % c;
  switch (d) {
    case 0: --row; break;
    case 1: ++row; break;
    case 2: --col; break;
    default: ++col; break;
  }
  const int next = row * c + col;
  if (row < 0 || col < 0 || col >= c || static_cast<size_t>(next) >= m_MazeInfos.size()) {
    ReportFault("cell " + std::to_string(m_NowIndex) + " leads off the board in direction " + std::to_string(d));
    return;
  }
  m_NowIndex = next;
  if (!m_ItemTrans && m_ItemImage) m_ItemTrans = engine::RectTransform::Of(m_ItemImage->gameObject());
  if (engine::RectTransform* item = m_ItemTrans.Get()) {
    engine::Tweens::Complete(engine::TweenTarget::Of(item));
    engine::DOAnchorPos(item, CellPos(m_NowIndex), 0.1f);
  }
  GameDataManager::SaveMissionData(m_OpreationName + "Pos", std::to_string(m_NowIndex));
  if (m_NowIndex == m_FinishIndex) {
    Latch();
    LockOpen();
  }
}

void LockMazeBase::Btn_SetItem() {
  if (InputLocked()) return;
  Window_Main* main = Window_Main::GetWindow();
  if (main && main->IsSelect(m_SetItemName)) {
    GameDataManager::SaveOperationData(m_OpreationName + "SetItem");
    main->UseItem(true);
    Extension::Show(m_ItemImage.Get(), 1.0f);
    if (m_SetTrigger) m_SetTrigger->raycastTarget = false;
  } else if (!m_SetFloatingTextId.empty()) {
    if (UIRoot* root = UIRoot::Instance()) root->ShowTop(m_SetFloatingTextId);
  }
}

void LockMazeBase::OpenInit() {
  if (m_SetTrigger) m_SetTrigger->raycastTarget = false;
  PlaceItem(m_FinishIndex);
  Extension::Visiable(m_ItemImage.Get());
  LockBase::OpenInit();
}

QUORVAN_RECORD(MazePointInfo, FIELD(m_CanMove));
QUORVAN_COMPONENT(LockChessMoveBase, LockBase, FIELD(m_MoveTrans), FIELD(m_ColCount), FIELD(m_RegionPos),
                  FIELD(m_Distance), FIELD(m_Key), FIELD(m_MyKey));
QUORVAN_COMPONENT(PuzzleGame1, LockBase, FIELD(m_Origin), FIELD(m_Col), FIELD(m_Row), FIELD(m_SpacingX),
                  FIELD(m_SpacingY), FIELD(m_KeyMap), FIELD(m_InitMap), METHOD(Restart), METHOD(Btn_ReStart));
QUORVAN_COMPONENT(LockMazeBase, LockBase, FIELD(m_ItemImage), FIELD(m_ItemTrans), FIELD(m_MazeInfos), FIELD(m_ColDount),
                  FIELD(m_FinishIndex), FIELD(m_NowIndex), FIELD(m_RegionPos), FIELD(m_OffsetDis), FIELD(m_NeedToSet),
                  FIELD(m_SetTrigger), FIELD(m_SetItemName), FIELD(m_SetFloatingTextId), METHOD(Btn_SetItem));
