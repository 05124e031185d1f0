/*
 * Keeps a board of path segments in m_Map and lets blocks be dragged between its cells. A drag
 * lifts a block with press, steps it along one axis while CheckObs finds the next cell free, and
 * lands it with Move; CheckVictory then follows the segments from the entry cell. Throughout, x is
 * the row, counted downward, and y the column. Each drag remembers its block's cell in startX and
 * startY, which must agree with m_Map, so ReStart resets both together.
 */
#include "puzzles/locks/link_game1.h"

#include <cmath>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"

namespace {

// A step to a neighbouring cell, dx in rows and dy in columns, and the port on which the path
// arrives there.
struct Candidate {
  int dx, dy, port;
};

// For each leaving port, the cells that share it, in the order they are tried, with the port
// by which the path enters each.
const std::vector<Candidate>& Candidates(int port) {
  // Ports run clockwise from 0 at the left: 2 is the top, 4 the right, 6 the bottom, and odd ones
  // are the corners between. A side is shared with one neighbour, a corner with three. Leaving by
  // 4 therefore enters the next column by 0.
  static const std::vector<Candidate> table[8] = {
      {{0, -1, 4}}, {{0, -1, 3}, {-1, -1, 5}, {-1, 0, 7}}, {{-1, 0, 6}}, {{-1, 0, 5}, {-1, 1, 7}, {0, 1, 1}},
      {{0, 1, 0}},  {{0, 1, 7}, {1, 1, 1}, {1, 0, 3}},     {{1, 0, 2}},  {{1, 0, 1}, {1, -1, 3}, {0, -1, 5}},
  };
  return table[port];
}

}  // namespace

// ---- LinkGame1 ----

LinkGame1::BlockInfo* LinkGame1::Cell(int x, int y) {
  if (!OnBoard(x, y)) return nullptr;
  // Row by row: with 5 columns, cell (2, 3) is entry 13. The size test below covers a map that
  // CloseInit has not filled yet.
  const size_t i = static_cast<size_t>(x * m_Col + y);
  return i < m_Map.size() ? &m_Map[i] : nullptr;
}

engine::Vector2 LinkGame1::CellCentre(int x, int y) const {
  // Rows grow downward, hence the minus. With a spacing of 100, cell (1, 2) has its centre 250
  // right of the origin and 150 below it.
  const engine::Vector2 origin = m_OriginPos ? m_OriginPos->anchoredPosition() : engine::Vector2{};
  return origin + engine::Vector2{m_Spacing * static_cast<float>(y) + m_Spacing / 2,
                                  -(m_Spacing * static_cast<float>(x) + m_Spacing / 2)};
}

void LinkGame1::CloseInit() {
  if (m_Col < 1 || m_Row < 1) ReportFault("a board without cells");
  if (m_Spacing <= 0) ReportFault("m_Spacing of 0 or less");
  // Negative sizes become 0 before the cast, which would turn them into huge counts. An empty map
  // also keeps ReStart from dividing by a column count of 0.
  m_Map.assign(static_cast<size_t>(std::max(0, m_Col) * std::max(0, m_Row)), BlockInfo());
  // The blocks' places and the board's pictures are taken once, however often the lock builds.
  if (!built_) {
    // On a later build the blocks may have been moved, and reading them again would make those
    // places the start.
    built_ = true;
    m_TriggerInitPos.clear();
    for (const auto& trigger : m_Triggers) {
      auto* rt = trigger ? engine::RectTransform::Cast(trigger->gameObject()->transform()) : nullptr;
      // A missing block still gets an entry, so the indices stay in step with m_Triggers.
      m_TriggerInitPos.push_back(rt ? rt->anchoredPosition() : engine::Vector2{});
    }
    if (engine::GameObject* obj = m_Obj.Get(); obj && m_Container)
      for (size_t i = 0; i < m_Map.size(); ++i) engine::Instantiate(obj, m_Container.Get());
  }
  ReStart();
}

void LinkGame1::ReStart() {
  if (InputLocked()) return;
  for (size_t i = 0; i < m_Map.size(); ++i) {
    const int n = static_cast<int>(i);
    m_Map[i] = BlockInfo(n / m_Col, n % m_Col);
  }
  for (const BtnInfo& b : m_InitBtn) {
    if (BlockInfo* c = Cell(b.PosX, b.PosY)) c->InitInfo(b.entrance, b.exit);
    else ReportFault("a block's start cell off the board");
  }
  for (const ObsInfo& o : m_InitObs) {
    if (BlockInfo* c = Cell(o.PosX, o.PosY)) c->InitisObstacle();
    else ReportFault("an obstacle off the board");
  }
  for (size_t i = 0; i < m_Triggers.size(); ++i) {
    engine::Image* trigger = m_Triggers[i].Get();
    if (!trigger) continue;
    if (auto* rt = engine::RectTransform::Cast(trigger->gameObject()->transform())) {
      // The landing tween of OnEndDrag may still be running and would pull the block away from its
      // start place.
      engine::Tweens::Kill(rt);
      if (i < m_TriggerInitPos.size()) rt->SetAnchoredPosition(m_TriggerInitPos[i]);
    }
    // The drag returns to its own PosX and PosY, which must name the same cell as the block's
    // entry in m_InitBtn; otherwise press would free the wrong cell.
    if (auto* drag = trigger->GetComponent<LinkGame1Drag>()) drag->ReStart();
  }
}

void LinkGame1::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

int LinkGame1::BlockisPass(int x, int y, int port) {
  const BlockInfo* c = Cell(x, y);
  return c ? c->isPass(port) : -1;
}

bool LinkGame1::CheckObs(int x, int y) {
  const BlockInfo* c = Cell(x, y);
  if (!c) {
    Log::i("2");
    return true;
  }
  return c->isObstacle;
}

void LinkGame1::press(int x, int y) {
  // Only the occupancy is dropped. The segment stays in the cell while the block is lifted, and
  // Move takes it from there.
  if (BlockInfo* c = Cell(x, y)) c->isObstacle = false;
}

void LinkGame1::Move(int oldx, int oldy, int newx, int newy) {
  BlockInfo* from = Cell(oldx, oldy);
  BlockInfo* to = Cell(newx, newy);
  if (!from) return;
  // A block put back into its own cell only occupies it again, without the sound.
  if (!to || to == from) {
    from->isObstacle = true;
    return;
  }
  // The copy has to come before ClearPass, which sets both ends to -1.
  to->InitInfo(from->Enter, from->Exit);
  from->ClearPass();
  PlaySound(m_TriggerSoundName);
}

void LinkGame1::MoveCheck(int port, int x, int y, int& nextX, int& nextY, int& nextPort) {
  nextX = x;
  nextY = y;
  // Stays -2 for a port outside 0 to 7; -1 means that no neighbour carries the path on. CheckPass
  // stops on either.
  nextPort = -2;
  if (port < 0 || port > 7) return;
  const auto& candidates = Candidates(port);
  // The first neighbour with a segment on the shared port wins, and later ones are not tried.
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    nextPort = BlockisPass(x + c.dx, y + c.dy, c.port);
    if (nextPort >= 0) {
      if (port == 7 && i == 0) Log::i("咋回事");
      nextX = x + c.dx;
      nextY = y + c.dy;
      return;
    }
  }
  nextX = nextY = -1;
}

// `port` is the one by which the path leaves `cell`, not the one it came in by.
void LinkGame1::CheckPass(int port, const BlockInfo& cell) {
  CurrentIndex += 1;
  // Ends a chain that closes into a loop, which would otherwise recurse without end: no more cells
  // are followed than there are blocks.
  if (CurrentIndex > static_cast<int>(m_Triggers.size())) return;
  // Overwritten at each step, so the last cell reached remains for CheckVictory.
  endInfo = cell;
  endPosExitDir = port;
  Log::i("现在到了" + std::to_string(cell.PosX) + "," + std::to_string(cell.PosY));
  Log::i("dir : " + std::to_string(port));
  int nx = 0, ny = 0, next = 0;
  MoveCheck(port, cell.PosX, cell.PosY, nx, ny, next);
  Log::i("nextdir : " + std::to_string(next));
  if (nx < 0 || ny < 0 || nx >= m_Row || next < 0 || ny >= m_Col) return;
  if (const BlockInfo* c = Cell(nx, ny)) CheckPass(next, *c);
}

void LinkGame1::CheckVictory() {
  if (InputLocked()) return;
  // CheckPass adds to these as it recurses, so each check has to start from a clean state.
  endInfo.reset();
  CurrentIndex = 0;
  const BlockInfo* enter = Cell(m_EnterPos.PosX, m_EnterPos.PosY);
  if (!enter) {
    ReportFault("the entry cell off the board");
    return;
  }
  CheckPass(m_EnterDir, *enter);
  Log::i("现在的endPosExitDir :" + std::to_string(endPosExitDir));
  // m_ExitDir is the port opposite the leaving one: a path leaving by 4 needs 0, one leaving by 5
  // needs 1.
  if (endInfo && endInfo->PosX == m_ExitPos.PosX && endInfo->PosY == m_ExitPos.PosY &&
      m_ExitDir == (endPosExitDir + 4) % 8)
    DeferSolve(0.5f, Blocker::UI, [this] { LockOpen(); });
}

// ---- LinkGame1Drag ----

void LinkGame1Drag::Init() {
  DragBase::Init();
  ReStart();
}

void LinkGame1Drag::ReStart() {
  isfirst = true;
  dragging_ = false;
  startX = oldx = PosX;
  startY = oldy = PosY;
}

void LinkGame1Drag::OnBeginDrag(engine::PointerEventData& e) {
  LinkGame1* game = m_Game.Get();
  if (!game || game->InputLocked()) return;
  // Set only when the lock accepts input, so the later events of a refused drag are ignored.
  dragging_ = true;
  isfirst = true;
  game->press(startX, startY);
  startPos = LocalPointer(e);
}

void LinkGame1Drag::OnDrag(engine::PointerEventData& e) {
  LinkGame1* game = m_Game.Get();
  engine::RectTransform* t = m_trans();
  if (!dragging_ || !game || !t || game->InputLocked()) return;
  const engine::Vector2 v = LocalPointer(e) - t->anchoredPosition();
  Log::i("1");
  if (v.magnitude() < game->DeadZone) return;
  // The first event beyond the dead zone only chooses the axis; movement starts with the next one.
  if (isfirst) {
    isfirst = false;
    m_dis = 0;
    ishor = std::fabs(v.x) > std::fabs(v.y);
    return;
  }
  const float spacing = game->m_Spacing > 0 ? game->m_Spacing : 1;
  const float speed = game->m_Speed;
  // Whole cells travelled from the start, with the sign of m_dis. At 150 with a spacing of 100
  // this is 1, so a move to the right tests the column two past the start.
  const int c = static_cast<int>(std::floor(std::fabs(m_dis) / spacing)) * (m_dis > 0 ? 1 : m_dis < 0 ? -1 : 0);
  engine::Vector2 pos = t->anchoredPosition();
  if (ishor) {
    if (v.x > 0 && !game->CheckObs(startX, startY + c + 1)) {
      pos.x += speed;
      m_dis += speed;
    } else if (v.x < 0 && !game->CheckObs(startX, startY + c - 1)) {
      pos.x -= speed;
      m_dis -= speed;
    }
  } else {
    // m_dis counts in row direction here, so moving up lowers it.
    if (v.y > 0 && !game->CheckObs(startX + c - 1, startY)) {
      pos.y += speed;
      m_dis -= speed;
    } else if (v.y < 0 && !game->CheckObs(startX + c + 1, startY)) {
      pos.y -= speed;
      m_dis += speed;
    }
  }
  t->SetAnchoredPosition(pos);
  const engine::Vector2 origin = game->m_OriginPos ? game->m_OriginPos->anchoredPosition() : engine::Vector2{};
  const engine::Vector2 p = pos - origin;
  // Above the board's top edge reads as a row before the first, so it lands nowhere.
  oldx = static_cast<int>(std::floor(-p.y / spacing));
  // The inverse of CellCentre: 250 right and 150 below the origin gives row 1, column 2.
  oldy = static_cast<int>(std::floor(p.x / spacing));
}

void LinkGame1Drag::OnEndDrag(engine::PointerEventData& /*e*/) {
  LinkGame1* game = m_Game.Get();
  // InputLocked is not asked here, so a block lifted before the lock closed still lands and
  // occupies a cell.
  if (!dragging_ || !game) return;
  dragging_ = false;
  // Only a free cell of the board takes the block (its own is free while it is lifted);
  // a centre over a taken cell or off the board goes back to where the drag began.
  if (game->CheckObs(oldx, oldy)) {
    oldx = startX;
    oldy = startY;
  }
  // Move needs the old cell, so startX and startY change only afterwards.
  game->Move(startX, startY, oldx, oldy);
  startX = oldx;
  startY = oldy;
  if (engine::RectTransform* t = m_trans()) engine::DOAnchorPos(t, game->CellCentre(oldx, oldy), 0.2f);
  isfirst = true;
  // The check reads m_Map, which is already up to date, and need not wait for the tween.
  game->CheckVictory();
}

QUORVAN_RECORD(LinkGame1::BtnInfo, FIELD(PosX), FIELD(PosY), FIELD(entrance), FIELD(exit));
QUORVAN_RECORD(LinkGame1::ObsInfo, FIELD(PosX), FIELD(PosY));
QUORVAN_COMPONENT(LinkGame1, LockBase, FIELD(m_Col), FIELD(m_Row), FIELD(DeadZone), FIELD(m_Spacing), FIELD(m_Speed),
                  FIELD(m_EnterPos), FIELD(m_ExitPos), FIELD(m_EnterDir), FIELD(m_ExitDir), FIELD(m_InitBtn),
                  FIELD(m_InitObs), FIELD(m_Container), FIELD(m_Obj), FIELD(m_OriginPos), FIELD(m_TriggerSoundName),
                  METHOD(ReStart), METHOD(Btn_ReStart), METHOD(CheckVictory));
QUORVAN_COMPONENT(LinkGame1Drag, DragBase, FIELD(PosX), FIELD(PosY), FIELD(m_Game));
