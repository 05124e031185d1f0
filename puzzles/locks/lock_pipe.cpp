/*
 * Runs two pipe puzzles that open once every route in their key list is connected. Each pipe is
 * four flags, one per direction, and both boards search depth first from a route's start, passing
 * between neighbours whose openings face each other. LockPipe turns the pipes of a fixed 7 by 7
 * map in place, while PipeGame2 keeps the turns and swaps movable pieces between cells. In both,
 * the model changes first and the picture follows, and CheckVictory rebuilds isOpen and the visit
 * marks before each search.
 */
#include "puzzles/locks/lock_pipe.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/templates/template.h"
#include "engine/tween/shortcuts.h"
#include "foundation/engine_extensions.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "puzzles/locks/grid_cells.h"
#include "scenes/operation_base.h"
#include "ui/ui_root.h"

namespace pipe_dirs {

std::array<bool, 4> Turned(const std::array<bool, 4>& pass, int r) {
  // Brings any turn count into 0 to 3, negative ones included: -1 gives (-1 + 4) % 4 = 3.
  r = ((r % 4) + 4) % 4;
  std::array<bool, 4> out{};
  // The opening at d moves to d + r. A straight pipe {true, false, true, false} turned once
  // becomes {false, true, false, true}.
  for (int d = 0; d < 4; ++d) out[static_cast<size_t>((d + r) % 4)] = pass[static_cast<size_t>(d)];
  return out;
}

// Directions two apart face each other: 0 with 2, and 1 with 3.
int Opposite(int d) { return (d + 2) % 4; }

// The neighbour of (x, y) in direction d.
void Step(int d, int& x, int& y) {
  // x counts rows downward and y counts columns, so 0 is left, 1 up, 2 right and 3 down. Counting
  // up therefore runs clockwise, which is why one step in Turned matches -90 degrees in
  // TurnPicture.
  switch (d) {
    case 0: --y; break;
    case 1: --x; break;
    case 2: ++y; break;
    default: ++x; break;
  }
}

std::string Flags(const std::array<bool, 4>& pass) {
  std::string out;
  for (bool b : pass) out += b ? "True " : "False ";
  return out;
}

}  // namespace pipe_dirs

namespace {

using pipe_dirs::Opposite;
using pipe_dirs::Step;

// A quarter turn of the model is -90 degrees of the picture.
void TurnPicture(engine::Image* image, int quarters) {
  if (!image) return;
  engine::Transform* t = image->gameObject()->transform();
  // The turn is added to the present rotation, so repeated calls add up just as PipeRotate does on
  // the flags.
  t->SetLocalRotation(t->localRotation() * engine::Quaternion::Euler(0, 0, -90.0f * static_cast<float>(quarters)));
}

engine::Camera* InterfaceCamera() {
  UIRoot* root = UIRoot::Instance();
  engine::Canvas* canvas = root ? root->m_Canvas.Get() : nullptr;
  return canvas ? canvas->worldCamera.Get() : nullptr;
}

}  // namespace

// ---- PipePointInfo ----

PipePointInfo::PipePointInfo(int routes) : isMark(static_cast<size_t>(std::max(routes, 0)), false) {}

PipePointInfo::PipePointInfo(Type type, int routes) : PipePointInfo(routes) {
  switch (type) {
    case Type::Cross: m_CanPass = {true, true, true, true}; break;
    case Type::OneLine: m_CanPass = {true, false, true, false}; break;
    case Type::L: m_CanPass = {false, false, true, true}; break;
    case Type::no: break;
  }
}

PipePointInfo::PipePointInfo(Type type, int routes, int rotation) : PipePointInfo(type, routes) {
  PipeRotate(rotation);
}

void PipePointInfo::PipeRotate(int r) {
  // Changes the flags only. Callers have to turn the picture by the same amount, or the player
  // sees a pipe that differs from the one being checked.
  m_CanPass = pipe_dirs::Turned(m_CanPass, r);
  Log::i("通路情况 " + pipe_dirs::Flags(m_CanPass));
}

// ---- LockPipe ----

const int LockPipe::m_PipeMap[7][7] = {
    {0, 1, 2, 2, 1, 1, 2}, {1, 2, 0, 1, 2, 0, 2}, {0, 1, 2, 2, 1, 2, 1}, {2, 2, 1, 1, 2, 2, 2},
    {0, 1, 2, 1, 2, 2, 1}, {2, 2, 1, 2, 2, 0, 1}, {2, 2, 1, 0, 1, 1, 1},
};

engine::Image* LockPipe::TriggerAt(int x, int y) const {
  // Board coordinates run from 1 to 7 and the list from 0 to 48: (1, 1) is 0, (3, 5) is 2 * 7 + 4
  // = 18 and (7, 7) is 48. The range test comes first in the return, so an index computed from a
  // bad coordinate is not used.
  const size_t i = static_cast<size_t>((x - 1) * 7 + (y - 1));
  return x >= 1 && x <= 7 && y >= 1 && y <= 7 && i < m_Triggers.size() ? m_Triggers[i].Get() : nullptr;
}

void LockPipe::CloseInit() {
  isOpen.assign(m_key.size(), false);
  engine::GameObject* bg = EngineExtensions::FindChild_ByName(gameObject(), "PipeGameBg");
  if (!bg) ReportFault("no PipeGameBg");
  // Built afresh at every initialisation; an earlier build goes first.
  grid_cells::Clear(built_);
  m_Triggers.assign(49, engine::Ref<engine::Image>());
  for (int x = 0; x < kSize; ++x) {
    for (int y = 0; y < kSize; ++y) {
      // The outer ring gets a cell without a pipe type, picture or click; m_PipeMap covers only
      // the cells inside it.
      if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1) {
        Pipes[x][y] = PipePointInfo(Routes());
        continue;
      }
      const int cell = (x - 1) * 7 + (y - 1);
      const int type = m_PipeMap[x - 1][y - 1];
      Pipes[x][y] = PipePointInfo(static_cast<PipePointInfo::Type>(type), Routes());
      engine::GameObject* go = grid_cells::Build("Pipe", bg, cell, 7, 7);
      // Without a picture object the cell keeps its unturned pipe in the model and gets no click.
      if (!go) continue;
      built_.emplace_back(go);
      auto* image = go->GetComponent<engine::Image>();
      m_Triggers[static_cast<size_t>(cell)] = image;
      if (image && InRange(type, PipeImages.size(), "PipeImages"))
        image->sprite = PipeImages[static_cast<size_t>(type)];
      // Two numberings are in use: `cell` finds the trigger, while `input` packs both coordinates
      // for the click. For (3, 5) they are 18 and 9 * 3 + 5 = 32, and Btn_TriggerClick unpacks 32
      // / 9 = 3 and 32 % 9 = 5.
      const int input = 9 * x + y;
      WireTrigger(cell, [this, input] { Btn_TriggerClick(input); });
      InitRotatePipe(x, y, engine::Random::Range(0, 4));
    }
  }
  Path.assign(m_key.size(), {});
  // The random turns may already connect every route, so the fresh board is checked at once.
  CheckVictory();
}

void LockPipe::InitRotatePipe(int x, int y, int r) {
  if (!OnModel(x, y)) return;
  r %= 4;
  // Model and picture take the same r, reduced to 0 to 3 above, without animation.
  Pipes[x][y].PipeRotate(r);
  TurnPicture(TriggerAt(x, y), r);
}

void LockPipe::Btn_TriggerClick(int index) {
  PlaySound("button");
  RotatePipe(index / 9, index % 9);
  // The model has already turned, so the check need not wait for the 0.2 s animation.
  CheckVictory();
}

void LockPipe::RotatePipe(int x, int y) {
  if (x < 1 || x > 7 || y < 1 || y > 7) return;
  Pipes[x][y].PipeRotate(1);
  engine::Image* trigger = TriggerAt(x, y);
  if (!trigger) return;
  // The pipe takes no clicks while its picture turns, so a second relative turn cannot start from
  // a half-finished one. Other pipes stay clickable.
  trigger->raycastTarget = false;
  engine::Ref<engine::Image> ref(trigger);
  engine::DOLocalRotate(trigger->gameObject()->transform(), {0, 0, -90}, 0.2f, engine::RotateMode::LocalAxisAdd)
      .OnComplete([ref] {
        if (ref) ref->raycastTarget = true;
      });
}

void LockPipe::ReStart() {
  for (int x = 1; x <= 7; ++x)
    for (int y = 1; y <= 7; ++y) InitRotatePipe(x, y, engine::Random::Range(0, 4));
  CheckVictory();
}

void LockPipe::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

bool LockPipe::isLastPos(int x, int y, const std::vector<Pos>& list) const {
  if (list.size() < 2) return false;
  const Pos& p = list[list.size() - 2];
  return p.x() == x && p.y() == y;
}

void LockPipe::CheckVictory() {
  // Sized from the routes on every check, so routes changed after the build read nothing past.
  isOpen.assign(m_key.size(), false);
  Path.resize(m_key.size());
  for (auto& row : Pipes)
    for (PipePointInfo& cell : row) cell.isMark.assign(m_key.size(), false);
  for (int k = 0; k < Routes(); ++k) {
    const Key& key = m_key[static_cast<size_t>(k)];
    Path[static_cast<size_t>(k)].clear();
    // A route that starts off the board is reported and skipped. Its isOpen entry stays false, so
    // the lock cannot open through this check.
    if (!OnModel(key.KeyStartX, key.KeyStartY)) {
      ReportFault("route " + std::to_string(k) + " starts off the board");
      continue;
    }
    // CheckPass expects its current cell to be already at the end of the path and marked, so the
    // start is entered here.
    Path[static_cast<size_t>(k)].emplace_back(key.KeyStartX, key.KeyStartY);
    Pipes[key.KeyStartX][key.KeyStartY].isMark[static_cast<size_t>(k)] = true;
    CheckPass(Path[static_cast<size_t>(k)], k);
  }
  // Every route must be open in the same check. With no routes both sides are 0, so the test
  // passes. While input is locked a finished board opens nothing.
  if (std::count(isOpen.begin(), isOpen.end(), true) == static_cast<long>(m_key.size()) && !InputLocked()) {
    LockOpen();
    Log::i("成了!");
  }
}

void LockPipe::CheckPass(std::vector<Pos>& path, int route) {
  if (path.empty() || route < 0 || route >= Routes()) return;
  const size_t k = static_cast<size_t>(route);
  // Copied, not referenced, because the recursive calls add to the path and may move its storage.
  const Pos c = path.back();
  // Every call that gets this far removes exactly the cell its caller added. The path is thus
  // restored after each branch, and a cell given up on one branch can be used by another.
  const auto unmarkAndPop = [&] {
    Pipes[c.x()][c.y()].isMark[k] = false;
    path.pop_back();
  };
  if (path.size() == 1) {
    // The start steps only to its right, whatever its own openings.
    const int tx = c.x(), ty = c.y() + 1;
    // The step goes in direction 2, so the neighbour needs opening 0, the one facing back. A path
    // of length 1 identifies the start, since deeper calls have at least two entries.
    if (OnModel(tx, ty) && Pipes[tx][ty].m_CanPass[0]) {
      path.emplace_back(tx, ty);
      Pipes[tx][ty].isMark[k] = true;
      CheckPass(path, route);
    }
    unmarkAndPop();
    return;
  }
  const Key& key = m_key[k];
  for (int d = 0; d < 4; ++d) {
    if (!Pipes[c.x()][c.y()].m_CanPass[static_cast<size_t>(d)]) continue;
    int tx = c.x(), ty = c.y();
    Step(d, tx, ty);
    // The end counts only when entered by a step to the right, and its own openings are not asked.
    // The test comes before OnModel, so an end outside the board's pipes can be reached. StartDir
    // and EndDir play no part in this search.
    if (d == 2 && tx == key.KeyEndX && ty == key.KeyEndY) {
      isOpen[k] = true;
      // Only this call ends here. The callers go on trying their other directions, which cannot
      // undo isOpen[k].
      unmarkAndPop();
      Log::i("第" + std::to_string(route) + "条路通了");
      return;
    }
    if (!OnModel(tx, ty)) continue;
    PipePointInfo& t = Pipes[tx][ty];
    // Both pipes must open toward each other: going down with 3 needs opening 1 in the cell below.
    // The mark keeps a route from running in a circle, and being kept per route it lets two routes
    // share a cell.
    if (t.m_CanPass[static_cast<size_t>(Opposite(d))] && !t.isMark[k]) {
      path.emplace_back(tx, ty);
      t.isMark[k] = true;
      CheckPass(path, route);
    }
  }
  unmarkAndPop();
}

void LockPipe::LockOpen() {
  // A skip during the wait of a solve does not run the effects twice.
  if (pending_) return;
  Latch();
  // Set before the waits so that a second call within the 1.2 s returns at the top; cleared just
  // before the base sequence runs.
  pending_ = true;
  After(0.2f, [this] {
    for (const auto& water : m_PassWater) EngineExtensions::SetActive(water.Get(), true);
  });
  After(1.2f, [this] {
    pending_ = false;
    LockBase::LockOpen();
    OperationBase* first = m_Operations.empty() ? nullptr : m_Operations[0].As<OperationBase>();
    if (!first) {
      ReportFault("no operation in m_Operations: its steps are skipped");
      return;
    }
    if (DataMgr::IsDo(m_Pre)) {
      // The end chat is removed before the operation completes below, and only when m_Pre is done.
      first->m_EndChat = "";
      if (OperationBase* pool = m_PoolOp.Get()) pool->DoCompleteTween();
    }
    first->DoCompleteTween();
  });
}

// ---- PipeGame2 ----

PipeGame2::PipeInfo::PipeInfo(int i, int type, int r, bool isfix, int routes)
    : isMark(static_cast<size_t>(std::max(routes, 0)), false), isFix(isfix), index(i) {
  // The types have one, two opposite, two adjacent and three openings. Another type, such as the
  // -1 given to cells beyond m_InitPipe, sets none here. The turn follows: type 2 with r = 1 goes
  // from {true, true, false, false} to {false, true, true, false}.
  switch (type) {
    case 0: m_Pass = {true, false, false, false}; break;
    case 1: m_Pass = {true, false, true, false}; break;
    case 2: m_Pass = {true, true, false, false}; break;
    case 3: m_Pass = {true, true, true, false}; break;
    default: break;
  }
  Rotate(r);
}

void PipeGame2::PipeInfo::Rotate(int r) { m_Pass = pipe_dirs::Turned(m_Pass, r); }

engine::Vector2 PipeGame2::CellPos(int x, int y) const {
  const engine::Vector2 origin = m_Origin ? m_Origin->anchoredPosition() : engine::Vector2{};
  // The row moves down and the column right: with the origin at (0, 0) and a spacing of 100, cell
  // (2, 1) lies at (100, -200).
  return {origin.x + m_Spacing * static_cast<float>(y), origin.y - m_Spacing * static_cast<float>(x)};
}

void PipeGame2::CheckArrays() {
  if (m_Col < 1 || m_Row < 1) ReportFault("a board without cells");
  // Clamped at 0, because a negative count cast to size_t would become huge.
  if (m_InitPipe.size() < static_cast<size_t>(std::max(Cells(), 0))) ReportFault("m_InitPipe shorter than the board");
  if (m_InitRotate.size() < static_cast<size_t>(std::max(Cells(), 0)))
    ReportFault("m_InitRotate shorter than the board");
  if (!m_Obj || !m_Container) ReportFault("no piece template or container");
}

void PipeGame2::CloseInit() {
  CheckArrays();
  const int routes = static_cast<int>(m_Key.size());
  isOpen.assign(m_Key.size(), false);
  m_parent = gameObject()->parent() ? engine::RectTransform::Of(gameObject()->parent()) : nullptr;
  m_camera = InterfaceCamera();
  LastClick = -1;
  grid_cells::Clear(built_);
  // pieces_ owns the pieces, while m_MyMap and m_MoveList hold plain pointers into them. Both
  // lists are refilled below before anything reads them.
  pieces_.clear();
  const int cells = std::max(Cells(), 0);
  m_MyMap.assign(static_cast<size_t>(cells), nullptr);
  m_Imgs.assign(static_cast<size_t>(cells), engine::Ref<engine::Image>());
  m_MoveList.clear();
  std::vector<int> fixed;
  for (int j = 0; j < static_cast<int>(m_FixPos.size()); ++j) fixed.push_back(j);
  for (int i = 0; i < cells; ++i) {
    const int x = i / m_Col, y = i % m_Col;
    const size_t si = static_cast<size_t>(i);
    const int type = si < m_InitPipe.size() ? m_InitPipe[si] : -1;
    const int turns = si < m_InitRotate.size() ? m_InitRotate[si] : 0;
    pieces_.push_back(std::make_unique<PipeInfo>(i, type, turns, false, routes));
    // Every cell first gets a piece of its own. Fixed cells keep it; on movable cells ReStart
    // replaces it in the map with the piece added to m_MoveList.
    m_MyMap[si] = pieces_.back().get();
    engine::Image* image = nullptr;
    if (m_Obj && m_Container) {
      engine::GameObject* go = engine::Instantiate(m_Obj.Get(), m_Container.Get(), false);
      go->SetActive(true);
      built_.emplace_back(go);
      image = go->GetComponent<engine::Image>();
      m_Imgs[si] = image;
      if (image && type >= 0 && static_cast<size_t>(type) < m_Sprs.size())
        image->sprite = m_Sprs[static_cast<size_t>(type)];
      TurnPicture(image, turns);
    }
    int found = -1;
    // `fixed` holds positions in m_FixPos that are not used up yet, so each entry there can fix
    // one cell at most.
    for (int w = static_cast<int>(fixed.size()) - 1; w >= 0; --w)
      if (m_FixPos[static_cast<size_t>(fixed[static_cast<size_t>(w)])] == i) {
        found = w;
        break;
      }
    if (found >= 0) {
      Log::i("障碍 : " + std::to_string(x) + "," + std::to_string(y));
      // Fixed pictures are placed here because ReStart places only the pieces in m_MoveList.
      if (image) engine::RectTransform::Of(image->gameObject())->SetAnchoredPosition(CellPos(x, y));
      m_MyMap[si]->isFix = true;
      fixed.erase(fixed.begin() + found);
    } else {
      pieces_.push_back(std::make_unique<PipeInfo>(i, type, turns, false, routes));
      pieces_.back()->m_Img = image;
      m_MoveList.push_back(pieces_.back().get());
    }
  }
  // Has to come before the check, since it puts the movable pieces into m_MyMap.
  ReStart();
  Path.assign(m_Key.size(), {});
  CheckVictory();
}

void PipeGame2::ReStart() {
  const int m = static_cast<int>(m_MoveList.size());
  std::vector<int> remaining;
  for (int s = 0; s < m; ++s) remaining.push_back(s);
  for (int i = 0; i < m; ++i) {
    // The last remaining place is never drawn while another remains.
    const int j = engine::Random::Range(0, static_cast<int>(remaining.size()) - 1);
    const int s = remaining[static_cast<size_t>(j)];
    // `index` is the cell a piece was created for and is not changed by swaps, so every shuffle
    // uses the same set of cells and leaves the fixed ones alone.
    const int c = m_MoveList[static_cast<size_t>(s)]->index;
    PipeInfo* piece = m_MoveList[static_cast<size_t>(i)];
    if (engine::Image* image = piece->m_Img.Get())
      engine::RectTransform::Of(image->gameObject())->SetAnchoredPosition(CellPos(c / m_Col, c % m_Col));
    m_MyMap[static_cast<size_t>(c)] = piece;
    // A used place is removed, so each cell gets exactly one piece. With three pieces, drawing 1
    // then 0 sends piece 0 to place 1, piece 1 to place 0 and piece 2 to the remaining place 2.
    remaining.erase(remaining.begin() + j);
  }
}

void PipeGame2::OnPointerClick(engine::PointerEventData& e) {
  if (InputLocked() || m_Spacing <= 0 || m_Col < 1) return;
  engine::RectTransform* space = m_parent.Get();
  if (!space) return;
  engine::Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(space, e.position, m_camera.Get(), local))
    return;
  const engine::Vector2 v = local - (m_Origin2 ? m_Origin2->anchoredPosition() : engine::Vector2{});
  // Rows count downward from the reference point; a tap above it is off the board.
  const int row = static_cast<int>(std::floor(-v.y / m_Spacing));
  const int column = static_cast<int>(std::floor(v.x / m_Spacing));
  if (row < 0 || column < 0 || column >= m_Col || row >= m_Row) return;
  PlaySound(m_TriggerSoundName);
  const int index = row * m_Col + column;
  PipeInfo* piece = m_MyMap[static_cast<size_t>(index)];
  if (!piece || piece->isFix) return;
  // The first tap only selects a piece, and tapping it again keeps the selection; a tap on another
  // movable piece makes the swap.
  if (LastClick == -1 || LastClick == index) {
    LastClick = index;
    return;
  }
  const int last = LastClick;
  // Swapped before the animations, because PipeMoveAnim looks up the piece now belonging to a cell
  // and moves its picture there.
  std::swap(m_MyMap[static_cast<size_t>(index)], m_MyMap[static_cast<size_t>(last)]);
  HoldBlocker(Blocker::UI);
  PipeMoveAnim(index, row, column, nullptr);
  // Only the second animation carries the follow-up, as both last 0.8 s when they have pictures.
  // The blocker is released before the check, which opens nothing while InputLocked() holds.
  PipeMoveAnim(last, last / m_Col, last % m_Col, [this] {
    ReleaseBlocker(Blocker::UI);
    CheckVictory();
  });
  LastClick = -1;
}

void PipeGame2::PipeMoveAnim(int index, int x, int y, std::function<void()> done) {
  PipeInfo* piece =
      index >= 0 && static_cast<size_t>(index) < m_MyMap.size() ? m_MyMap[static_cast<size_t>(index)] : nullptr;
  engine::Image* image = piece ? piece->m_Img.Get() : nullptr;
  if (!image) {
    // Without a picture the follow-up still has to run, or the blocker held by the click would
    // stay.
    if (done) done();
    return;
  }
  auto* rect = engine::RectTransform::Of(image->gameObject());
  engine::Sequence seq = engine::Tweens::NewSequence();
  seq.Append(engine::DOScale(rect, engine::Vector3{1.25f, 1.25f, 1}, 0.2f));
  seq.Append(engine::DOAnchorPos(rect, CellPos(x, y), 0.4f));
  seq.Append(engine::DOScale(rect, engine::Vector3{1, 1, 1}, 0.2f));
  seq.SetTarget(engine::TweenTarget::Of(rect));
  if (done) seq.OnComplete(std::move(done));
}

void PipeGame2::CheckVictory() {
  isOpen.assign(m_Key.size(), false);
  Path.resize(m_Key.size());
  for (PipeInfo* piece : m_MyMap)
    if (piece) piece->isMark.assign(m_Key.size(), false);
  for (size_t k = 0; k < m_Key.size(); ++k) {
    const KeyInfo& key = m_Key[k];
    int x = key.KeyStartX, y = key.KeyStartY;
    Log::i("初始" + std::to_string(x) + "," + std::to_string(y));
    int need = -1;  // the opening the first piece must have
    // A StartDir from 0 to 3 makes the start a point beside the first cell. Start (0, -1) with
    // direction 2 enters (0, 0), whose pipe needs opening 0. With another value the start is
    // itself the first cell and any opening will do.
    if (key.StartDir >= 0 && key.StartDir <= 3) {
      Step(key.StartDir, x, y);
      need = Opposite(key.StartDir);
    }
    // The first cell is tested against both bounds of the board.
    if (!OnBoard(x, y)) return;
    PipeInfo* first = m_MyMap[static_cast<size_t>(x * m_Col + y)];
    if (!first) return;
    if (need >= 0) {
      // A route that cannot enter its first pipe ends the whole check: one closed route is enough
      // to keep the lock shut, so the later ones are not searched.
      if (!first->m_Pass[static_cast<size_t>(need)]) return;
      Log::i("初始" + std::to_string(key.StartDir));
    }
    Path[k].clear();
    Path[k].emplace_back(x, y);
    first->isMark[k] = true;
    CheckPass(Path[k], static_cast<int>(k));
  }
  // all_of is also true for an empty list, so a board without routes passes this test.
  if (std::all_of(isOpen.begin(), isOpen.end(), [](bool b) { return b; }) && !InputLocked()) {
    Latch();
    LockOpen();
  }
}

void PipeGame2::CheckPass(std::vector<Pos>& path, int route) {
  if (path.empty() || route < 0 || static_cast<size_t>(route) >= m_Key.size()) return;
  const size_t k = static_cast<size_t>(route);
  const Pos c = path.back();
  Log::i("这算是第" + std::to_string(route) + "条到达了:" + std::to_string(c.x()) + "," + std::to_string(c.y()));
  PipeInfo* here = m_MyMap[static_cast<size_t>(c.x() * m_Col + c.y())];
  const KeyInfo& key = m_Key[k];
  const auto unmarkAndPop = [&] {
    here->isMark[k] = false;
    path.pop_back();
  };
  for (int d = 0; d < 4; ++d) {
    if (!here->m_Pass[static_cast<size_t>(d)]) continue;
    int tx = c.x(), ty = c.y();
    Step(d, tx, ty);
    // The end must be entered from the side EndDir names: leaving a pipe by 2 needs EndDir 0. As
    // the test precedes OnBoard, the end may lie outside the board.
    if (tx == key.KeyEndX && ty == key.KeyEndY && key.EndDir == Opposite(d)) {
      isOpen[k] = true;
      unmarkAndPop();
      Log::i("第" + std::to_string(route) + "条路通了");
      return;
    }
    if (!OnBoard(tx, ty)) continue;
    PipeInfo* t = m_MyMap[static_cast<size_t>(tx * m_Col + ty)];
    if (t && t->m_Pass[static_cast<size_t>(Opposite(d))] && !t->isMark[k]) {
      path.emplace_back(tx, ty);
      t->isMark[k] = true;
      // The called search removes the cell added above, so the loop goes on with the path as it
      // was.
      CheckPass(path, route);
    }
  }
  unmarkAndPop();
}

void PipeGame2::LockOpen() {
  LockBase::LockOpen();
  // The chat starts after the base sequence has been called, not before it.
  if (!m_CompleteChatID.empty()) StartChat(m_CompleteChatID, nullptr, true);
}

QUORVAN_RECORD(LockPipe::Key, FIELD(KeyStartX), FIELD(KeyStartY), FIELD(StartDir), FIELD(KeyEndX), FIELD(KeyEndY),
               FIELD(EndDir));
QUORVAN_RECORD(PipeGame2::KeyInfo, FIELD(KeyEndX), FIELD(KeyEndY), FIELD(EndDir), FIELD(KeyStartX), FIELD(KeyStartY),
               FIELD(StartDir));
QUORVAN_COMPONENT(LockPipe, LockBase, FIELD(m_PassWater), FIELD(PipeImages), FIELD(m_Row), FIELD(m_Col), FIELD(m_key),
                  FIELD(m_Pre), FIELD(m_PoolOp), METHOD(Btn_ReStart), METHOD(ReStart));
QUORVAN_COMPONENT(PipeGame2, LockBase, FIELD(m_Col), FIELD(m_Row), FIELD(m_Obj), FIELD(m_Container), FIELD(m_Origin),
                  FIELD(m_Origin2), FIELD(m_Spacing), FIELD(m_Sprs), FIELD(m_Key), FIELD(m_FixPos), FIELD(m_InitPipe),
                  FIELD(m_InitRotate), FIELD(m_TriggerSoundName), FIELD(m_CompleteChatID), METHOD(ReStart));
