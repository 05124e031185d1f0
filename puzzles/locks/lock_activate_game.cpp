/*
 * Lets tokens be dropped on the free cells of a grid and lights each lamp that has a token beside
 * it. m_KeyMap holds the state: 0 is a free cell, 1 a dark lamp, 2 a lit lamp and 3 a token.
 * BeginTrigger notes where a token came from, SetTrigger lands it or sends it back, and LightLamps
 * works out the lamps afresh before CheckVictory reads them. Once all are lit, LockOpen plays the
 * ending and RunCompletions starts the completion operations.
 */
#include "puzzles/locks/lock_activate_game.h"

#include <cmath>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "gamedata/extension.h"
#include "puzzles/locks/drag_support.h"
#include "scenes/operation_base.h"
#include "ui/pop_mgr.h"
#include "ui/sound_manager.h"

engine::RectTransform* LockActivateGame::Token(size_t j) const {
  engine::Image* t = j < m_Triggers.size() ? m_Triggers[j].Get() : nullptr;
  return t ? engine::RectTransform::Of(t->gameObject()) : nullptr;
}

DragBtn* LockActivateGame::TokenDrag(size_t j) const {
  engine::Image* t = j < m_Triggers.size() ? m_Triggers[j].Get() : nullptr;
  return t ? t->GetComponent<DragBtn>() : nullptr;
}

// Here x is the column and y the row. Off the grid the outputs may hold numbers out of range, or
// stay untouched when a cell size is not positive, so callers must go by the result.
bool LockActivateGame::CellOf(engine::Vector2 p, int& x, int& y) const {
  const engine::Vector2 s = m_StartPos ? m_StartPos->anchoredPosition() : engine::Vector2{};
  if (m_ColDis <= 0 || m_RowDis <= 0) return false;
  x = static_cast<int>(std::floor((p.x - s.x) / m_ColDis));
  // Rows run downward from the start point: with cells 100 high, 150 below it gives -ceil(-1.5),
  // row 1, and anything above it gives a negative row.
  y = -static_cast<int>(std::ceil((p.y - s.y) / m_RowDis));
  return x >= 0 && x < m_Col && y >= 0 && y < m_Row;
}

engine::Vector2 LockActivateGame::CellCentre(int x, int y) const {
  const engine::Vector2 s = m_StartPos ? m_StartPos->anchoredPosition() : engine::Vector2{};
  // The inverse of CellOf: with cells of 100 by 100, column 2 and row 1 give 250 right and 150
  // below the start point.
  return s + engine::Vector2{m_ColDis * static_cast<float>(x) + m_ColDis / 2,
                             -(m_RowDis * static_cast<float>(y) + m_RowDis / 2)};
}

// The map is indexed row first, the reverse of the argument order. The -1 for a place off the grid
// differs from every cell state, so callers can compare without a range test.
int LockActivateGame::At(int x, int y) const {
  if (y < 0 || x < 0 || static_cast<size_t>(y) >= m_KeyMap.size() || static_cast<size_t>(x) >= m_KeyMap[y].size())
    return -1;
  return m_KeyMap[y][x];
}

void LockActivateGame::NewMap() {
  m_KeyMap.assign(static_cast<size_t>(std::max(0, m_Row)),
                  std::vector<int>(static_cast<size_t>(std::max(0, m_Col)), 0));
  for (const KeyInfo& lamp : m_Key) {
    if (At(lamp.Posx, lamp.Posy) < 0) {
      // Such a lamp gets no cell, reads -1 in CheckVictory and so keeps the lock from opening.
      ReportFault("a lamp off the grid");
      continue;
    }
    m_KeyMap[lamp.Posy][lamp.Posx] = 1;
  }
}

void LockActivateGame::SetLight(int token, const std::shared_ptr<engine::Sprite>& sprite) {
  if (token >= 0 && static_cast<size_t>(token) < m_TriggersImg.size() && m_TriggersImg[token])
    m_TriggersImg[token]->sprite = sprite;
}

void LockActivateGame::CloseInit() {
  CheckArrays();
  if (m_Key.empty()) ReportFault("no lamps");
  NewMap();
  m_Camera = drag_math::InterfaceCamera();
  m_RectTrans = engine::RectTransform::Of(gameObject());
  m_TriggerInfo = TriggerInfo();
  // The tray places are the tokens' places when the lock first builds.
  if (m_InitPos.size() != m_Triggers.size()) {
    // Filled only while the counts differ, so a later build does not take moved tokens' places for
    // the tray.
    m_InitPos.clear();
    for (size_t j = 0; j < m_Triggers.size(); ++j) {
      engine::RectTransform* t = Token(j);
      m_InitPos.push_back(t ? t->anchoredPosition() : engine::Vector2{});
    }
  }
  engine::Ref<LockActivateGame> self(this);
  for (size_t j = 0; j < m_Triggers.size(); ++j) {
    DragBtn* drag = TokenDrag(j);
    if (!drag) {
      ReportFault("token " + std::to_string(j) + " has no DragBtn");
      continue;
    }
    // A second listener on the same token would handle each drop twice.
    if (!drag_math::FirstWiring(wired_, drag)) continue;
    const int token = static_cast<int>(j);
    drag->OnBeginDragEvent.AddListener(self, [self, token](engine::Vector2 p) {
      if (self) self->BeginTrigger(token, p);
    });
    drag->onEndDrageEvent.AddListener(self, [self, token](engine::PointerEventData& e) {
      if (self) self->SetTrigger(token, e);
    });
  }
}

void LockActivateGame::BeginTrigger(int token, engine::Vector2 position) {
  (void)token;
  if (InputLocked()) return;
  PlaySound("button");
  // SetTrigger puts the token back here when a drop is refused.
  m_TriggerInfo.LastPos = position;
  int x = -1, y = -1;
  if (CellOf(position, x, y)) {
    m_TriggerInfo.Lastx = x;
    m_TriggerInfo.Lasty = y;
  } else {
    // Marks a token coming from outside the grid, so that SetTrigger has no old cell to free.
    m_TriggerInfo.Lastx = m_TriggerInfo.Lasty = -1;
  }
}

void LockActivateGame::LightLamps() {
  for (const KeyInfo& lamp : m_Key) {
    const int x = lamp.Posx, y = lamp.Posy;
    if (At(x, y) < 0) continue;
    // Left, above, right, below; a lamp on an edge looks at itself instead.
    const int cx[4] = {std::max(x - 1, 0), x, std::min(x + 1, m_Col - 1), x};
    // A lamp's own cell never holds 3, because tokens land only on cells of 0, so looking at
    // itself cannot light it. For a lamp in column 0 the left neighbour is max(-1, 0), its own
    // column.
    const int cy[4] = {y, std::max(y - 1, 0), y, std::min(y + 1, m_Row - 1)};
    bool lit = false;
    for (int k = 0; k < 4 && !lit; ++k) {
      Log::i("现在 x:" + std::to_string(cx[k]) + " y:" + std::to_string(cy[k]));
      lit = At(cx[k], cy[k]) == 3;
    }
    // Set anew in both directions, so a lamp goes dark when its last neighbouring token leaves.
    // Changing it here cannot affect the lamps still to come, as they look only for 3.
    m_KeyMap[y][x] = lit ? 2 : 1;
    if (engine::Image* img = lamp.m_Key.Get()) {
      // A running tween would write over the colour set next.
      engine::Tweens::Kill(img);
      img->color = engine::Color(1, 1, 1, lit ? 1.0f : 0.0f);
    }
  }
}

void LockActivateGame::SetTrigger(int token, engine::PointerEventData& e) {
  if (InputLocked()) return;
  PlaySound("button");
  engine::RectTransform* t = Token(static_cast<size_t>(token));
  if (m_RectTrans)
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(m_RectTrans.Get(), e.position, m_Camera.Get(),
                                                                     m_NowPos);
  int x = -1, y = -1;
  // Only a free cell accepts the token. A drop on its own cell, which still holds 3, is refused
  // too and sends it back to LastPos.
  if (CellOf(m_NowPos, x, y) && At(x, y) == 0) {
    m_KeyMap[y][x] = 3;
    if (m_TriggerInfo.Lastx >= 0 && m_TriggerInfo.Lasty >= 0 && At(m_TriggerInfo.Lastx, m_TriggerInfo.Lasty) == 3)
      m_KeyMap[m_TriggerInfo.Lasty][m_TriggerInfo.Lastx] = 0;
    // Has to follow both map changes, or a lamp would still count the token in its old cell.
    LightLamps();
    if (t) t->SetAnchoredPosition(CellCentre(x, y));
    SetLight(token, m_LightOn);
  } else if (t) {
    t->SetAnchoredPosition(m_TriggerInfo.LastPos);
  }
  CheckVictory();
}

void LockActivateGame::CheckVictory() {
  // Without lamps the loop below would find nothing unlit and open the lock.
  if (InputLocked() || m_Key.empty()) return;
  for (const KeyInfo& lamp : m_Key)
    if (At(lamp.Posx, lamp.Posy) != 2) return;
  Latch();
  LockOpen();
}

void LockActivateGame::LockOpen() {
  for (size_t j = 0; j < m_Triggers.size(); ++j) {
    if (DragBtn* drag = TokenDrag(j)) drag->SetEnabled(false);
    if (engine::RectTransform* t = Token(j)) {
      const engine::Vector2 a = t->anchoredPosition();
      engine::DOLocalMove(t, {a.x, a.y - 900, t->localPosition().z}, 1.0f);
    }
  }
  for (const KeyInfo& lamp : m_Key)
    if (lamp.m_Key) Extension::Visiable(lamp.m_Key.Get());
  // Held through the ending; both ways through RunCompletions have to release it.
  HoldBlocker(Blocker::UI);
  // The base opening comes after 0.6 seconds, while the tokens are still in their fall of 1
  // second.
  After(0.6f, [this] {
    LockBase::LockOpen();
    RunCompletions();
  });
}

void LockActivateGame::RunCompletions() {
  OperationBase* first = m_CompleteOperations.size() > 0 ? m_CompleteOperations[0].Get() : nullptr;
  OperationBase* second = m_CompleteOperations.size() > 1 ? m_CompleteOperations[1].Get() : nullptr;
  engine::Ref<LockActivateGame> self(this);
  auto release = [self] {
    if (self) self->ReleaseBlocker(Blocker::UI);
  };
  // The two run in sequence: when the first completes, the pop-up closes, and 0.5 seconds later
  // the second starts with the release as its callback.
  if (first && second) {
    engine::Ref<OperationBase> next(second);
    first->m_CompleteCall.m_CallBackEvent.AddListener(self, [] { PopMgr::Instance()->ClosePop(false); });
    first->m_CompleteCall.m_CallBackEvent.AddListener(self, [self, next, release] {
      if (self)
        self->After(0.5f, [next, release] {
          // The touch comes back when the chain's last pipeline has run.
          if (next) next->CompleteTween(release);
          else release();
        });
    });
    // Started only after both listeners are added, so a completion that comes at once is still
    // heard.
    first->DoCompleteTween();
    return;
  }
  // With one operation or none there is no chain to wait for: what exists is started, the pop-up
  // closes and the blocker is released straight away.
  ReportFault("fewer than two completion operations");
  for (OperationBase* op : {first, second})
    if (op) op->DoCompleteTween();
  PopMgr::Instance()->ClosePop(false);
  release();
}

void LockActivateGame::ReStart() {
  if (InputLocked()) return;
  // Empties the grid of tokens and sets the lamps to dark; the pictures are brought in line below.
  NewMap();
  m_TriggerInfo = TriggerInfo();
  for (size_t j = 0; j < m_Triggers.size(); ++j) {
    SetLight(static_cast<int>(j), m_LightOff);
    if (engine::RectTransform* t = Token(j); t && j < m_InitPos.size()) t->SetAnchoredPosition(m_InitPos[j]);
  }
  for (const KeyInfo& lamp : m_Key)
    if (lamp.m_Key) Extension::InVisiable(lamp.m_Key.Get());
}

void LockActivateGame::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

engine::Routine LockActivateGame::WaitOpen(float seconds) {
  // Goes straight to LockOpen after the wait, without asking CheckVictory.
  co_await engine::WaitSeconds(seconds);
  LockOpen();
}

// Shows the end state at once, with lamps visible and tokens hidden, and does not go through the
// fall or RunCompletions.
void LockActivateGame::OpenInit() {
  for (const KeyInfo& lamp : m_Key)
    if (lamp.m_Key) Extension::Visiable(lamp.m_Key.Get());
  for (size_t j = 0; j < m_Triggers.size(); ++j)
    if (m_Triggers[j]) m_Triggers[j]->gameObject()->SetActive(false);
  LockBase::OpenInit();
}

QUORVAN_RECORD(LockActivateGame::KeyInfo, FIELD(m_Key), FIELD(Posx), FIELD(Posy));
QUORVAN_COMPONENT(LockActivateGame, LockBase, FIELD(m_StartPos), FIELD(m_Col), FIELD(m_Row), FIELD(m_ColDis),
                  FIELD(m_RowDis), FIELD(m_MaxNum), FIELD(m_TriggersImg), FIELD(m_LightOn), FIELD(m_LightOff),
                  FIELD(m_Key), FIELD(m_CompleteOperations), METHOD(ReStart), METHOD(Btn_ReStart),
                  METHOD(CheckVictory));
