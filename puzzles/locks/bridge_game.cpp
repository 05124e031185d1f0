/*
 * Builds a grid of points, places the islands of m_Islands on it and turns taps into bridges.
 * OnPointerClick finds the tapped cell, TryLine scans both ways for an island at each end, and
 * linkBridge changes the bridges between them and calls CheckVictory. The two check lists carry
 * the water points from the scans to linkBridge, so they describe a line only just after both
 * scans have succeeded. m_Map, m_Imgs, m_Trans and the two line lists share one index, which is
 * worked out from pointers into m_Map.
 */
#include "puzzles/locks/bridge_game.h"

#include <cmath>

#include "engine/templates/template.h"
#include "foundation/log.h"
#include "ui/ui_root.h"

namespace {

std::string At(const BridgeGame::IslandInfo& p) { return std::to_string(p.PosX) + "," + std::to_string(p.PosY); }
// Links are keyed by grid position, not by address.
std::pair<int, int> Id(const BridgeGame::IslandInfo& p) { return {p.PosX, p.PosY}; }

}  // namespace

// ---- IslandInfo ----

void BridgeGame::IslandInfo::InitIsland(int x, int y, int b) {
  PosX = x;
  PosY = y;
  MaxBridge = b;
  // This is what makes a point an island: CheckRoad ends its scan at the first point with isroad
  // false.
  isroad = false;
  linkDic.clear();
}

int BridgeGame::IslandInfo::GetLinkNum(const IslandInfo& island) const {
  auto it = linkDic.find(Id(island));
  return it == linkDic.end() ? 0 : it->second;
}

// A missing entry starts at 0, so the first link counts 1. Only this side is counted; linkBridge
// calls it on both islands.
void BridgeGame::IslandInfo::AddLink(const IslandInfo& island) { ++linkDic[Id(island)]; }

void BridgeGame::IslandInfo::ClearLink(const IslandInfo& island) {
  auto it = linkDic.find(Id(island));
  // The entry stays with count 0, which adds nothing to the sum.
  if (it != linkDic.end()) it->second = 0;
}

void BridgeGame::IslandInfo::ClearLinkAll() { linkDic.clear(); }

int BridgeGame::IslandInfo::GetCurrentAllLinkNum() const {
  int sum = 0;
  for (const auto& [other, count] : linkDic) sum += count;
  return sum;
}

// ---- BridgeGame ----

void BridgeGame::CheckArrays() {
  // Faults are only reported here. CloseInit repeats the tests a build depends on and stops; too
  // few bridge sprites do not stop it, because linkBridge checks the index itself.
  if (m_row < 1 || m_col < 1) ReportFault("a grid without rows or columns");
  if (m_Spacing <= 0) ReportFault("m_Spacing not above 0");
  if (!m_OriginPos) ReportFault("no m_OriginPos");
  if (!m_IslandObj || !m_LineObj || !m_Container || !m_LineContainer)
    ReportFault("a picture template or container missing");
  if (lineSprs.size() < 2) ReportFault("fewer than two bridge sprites in lineSprs");
}

BridgeGame::IslandInfo* BridgeGame::Point(int row, int column) {
  if (row < 0 || column < 0 || row >= m_row || column >= m_col) return nullptr;
  // Row by row: with 5 columns, (2, 3) is 2 * 5 + 3 = 13. The column test above matters, as (0, 5)
  // would otherwise be read as (1, 0).
  const size_t t = static_cast<size_t>(row) * static_cast<size_t>(m_col) + static_cast<size_t>(column);
  return t < m_Map.size() ? &m_Map[t] : nullptr;
}

void BridgeGame::ClearBoard() {
  for (const auto& go : built_)
    if (go) engine::DestroyImmediate(go.Get());
  built_.clear();
  m_Imgs.clear();
  m_LinesHor.clear();
  m_LinesVer.clear();
  m_Trans.clear();
  m_Map.clear();
  m_Key.clear();
  // These two and m_Key point into m_Map, so they are dropped together with it.
  m_OriginIsland = m_EndIsland = nullptr;
}

void BridgeGame::CloseInit() {
  LockBase::CloseInit();
  if (UIRoot* root = UIRoot::Instance())
    if (engine::Canvas* canvas = root->m_Canvas.Get()) m_camera = canvas->worldCamera;
  parent_ = engine::RectTransform::Of(gameObject());
  // Cleared before the settings are tested, so a faulty setup leaves an empty board, which
  // OnPointerClick ignores.
  ClearBoard();
  if (m_row < 1 || m_col < 1 || m_Spacing <= 0 || !m_OriginPos || !m_IslandObj || !m_LineObj || !m_Container ||
      !m_LineContainer)
    return;
  const engine::Vector2 origin = m_OriginPos->anchoredPosition();
  const int points = m_row * m_col;
  m_Map.reserve(static_cast<size_t>(points));
  for (int t = 0; t < points; ++t) {
    // With 5 columns and a spacing of 100, t = 7 is row 1, column 2, placed 200 right of the
    // origin and 100 below it, since y grows upwards.
    const int r = t / m_col, c = t % m_col;
    const engine::Vector2 at =
        origin + engine::Vector2{m_Spacing * static_cast<float>(c), -m_Spacing * static_cast<float>(r)};
    engine::GameObject* pointGo = engine::Instantiate(m_IslandObj.Get(), m_Container.Get(), false);
    pointGo->SetActive(true);
    built_.emplace_back(pointGo);
    engine::RectTransform* rect = engine::RectTransform::Of(pointGo);
    rect->SetAnchoredPosition(at);
    auto* image = pointGo->GetComponentInChildren<engine::Image>(true);
    if (image) engine::RectTransform::Of(image->gameObject())->SetSizeDelta({m_ImgWidth, m_ImgWidth});
    // Stored even when null, so that the index still matches m_Map.
    m_Imgs.emplace_back(image);
    m_Trans.emplace_back(rect);
    m_Map.emplace_back(r, c);

    engine::GameObject* lineGo = engine::Instantiate(m_LineObj.Get(), m_LineContainer.Get(), false);
    lineGo->SetActive(true);
    built_.emplace_back(lineGo);
    engine::RectTransform::Of(lineGo)->SetAnchoredPosition(at);
    std::vector<engine::Image*> lines = lineGo->GetComponentsInChildren<engine::Image>(true);
    // The template's first image becomes the horizontal bridge starting at this point, the second
    // the vertical one, so their order in the template matters. Both stay hidden until linkBridge
    // shows them.
    m_LinesHor.emplace_back(lines.size() > 0 ? lines[0] : nullptr);
    m_LinesVer.emplace_back(lines.size() > 1 ? lines[1] : nullptr);
    for (engine::Image* line : lines) line->SetEnabled(false);
  }
  for (const IslandInfo& island : m_Islands) {
    // An entry that needs no bridge is left as water.
    if (island.MaxBridge < 1) continue;
    IslandInfo* point = Point(island.PosX, island.PosY);
    if (!point) {
      ReportFault("island " + At(island) + " off the grid");
      continue;
    }
    const size_t t = static_cast<size_t>(point - m_Map.data());
    if (engine::Image* image = m_Imgs[t].Get()) {
      // Sprites start at one bridge: an island that needs 3 takes m_IslandSpr[2]. A number past
      // the list is reported, but the island is still built and judged.
      if (static_cast<size_t>(island.MaxBridge) <= m_IslandSpr.size())
        image->sprite = m_IslandSpr[static_cast<size_t>(island.MaxBridge - 1)];
      else ReportFault("MaxBridge " + std::to_string(island.MaxBridge) + " past m_IslandSpr");
      image->SetEnabled(true);
    }
    point->InitIsland(island.PosX, island.PosY, island.MaxBridge);
    m_Key.push_back(point);
  }
  m_CheckListForWard.clear();
  m_CheckListBackWard.clear();
}

void BridgeGame::OnPointerClick(engine::PointerEventData& e) {
  // A solved lock has no board to read.
  if (InputLocked() || m_Map.empty() || !parent_ || !m_OriginPos) return;
  engine::Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent_.Get(), e.position, m_camera.Get(),
                                                                        local))
    return;
  const engine::Vector2 v = local - m_OriginPos->anchoredPosition();
  // floor and not a bare cast: a tap just left of the origin gives -1, which Point refuses, where
  // a cast would give column 0.
  const int c = static_cast<int>(std::floor(v.x / m_Spacing));
  const int r = static_cast<int>(std::floor(-v.y / m_Spacing));
  Log::i("点击的(x,y) = " + std::to_string(r) + " , " + std::to_string(c));
  // Above the reference point is off the grid, as left of it is.
  if (v.y > 0 || !Point(r, c)) return;
  const float fx = v.x - m_Spacing * static_cast<float>(c);
  const float fy = -v.y - m_Spacing * static_cast<float>(r);
  // fx and fy measure from the cell's upper left point. With a spacing of 100, a tap at (250,
  // -130) falls in row 1, column 2 with fx = 50 and fy = 30: it is nearer to the cell's top edge,
  // so the row is tried first.
  const bool horizontalFirst = fy < fx;
  if (TryLine(r, c, horizontalFirst)) return;
  TryLine(r, c, !horizontalFirst);
}

bool BridgeGame::TryLine(int row, int column, bool horizontal) {
  // The tapped point stands in as origin while the forward scan runs, to fix the row or column;
  // the backward scan then replaces it with the island it finds. With islands in columns 0 and 3
  // and a tap in column 1, the forward scan starts at 2 and ends at 3, and the backward one starts
  // at 1 and ends at 0. Columns 1 and 2 are then listed as water.
  m_OriginIsland = Point(row, column);
  IslandInfo* first = horizontal ? Point(row, column + 1) : Point(row + 1, column);
  if (!Scan(first, horizontal, true)) return false;
  if (!Scan(Point(row, column), horizontal, false)) return false;
  linkBridge(m_OriginIsland, m_EndIsland);
  return true;
}

bool BridgeGame::Scan(IslandInfo* start, bool horizontal, bool forward) {
  std::vector<IslandInfo*>& list = forward ? m_CheckListForWard : m_CheckListBackWard;
  list.clear();
  ispass = false;
  if (!start) return false;
  return CheckRoad(start, horizontal, forward);
}

bool BridgeGame::CheckRoad(IslandInfo* point, bool horizontal, bool forward) {
  // A walk along the line, point by point (a scan is never longer than a row or column).
  for (IslandInfo* p = point; p;) {
    Log::i("检查" + At(*p));
    if (m_OriginIsland) Log::i("此时原点是" + At(*m_OriginIsland));
    Log::i(std::string("是通路吗") + (p->isroad ? "True" : "False"));
    if (!m_OriginIsland || (horizontal ? p->PosX != m_OriginIsland->PosX : p->PosY != m_OriginIsland->PosY))
      return false;
    if (!p->isroad) {
      (forward ? m_EndIsland : m_OriginIsland) = p;
      ispass = true;
      return true;
    }
    // Only a bridge across the scan blocks it. Water under a bridge of the same direction is
    // passed, or a second bridge could not be added.
    if (p->State == (horizontal ? 1 : 2)) {
      Log::i("交叉了");
      return false;
    }
    (forward ? m_CheckListForWard : m_CheckListBackWard).push_back(p);
    const long t = static_cast<long>(p - m_Map.data());
    // One step right is +1 and one step down +m_col, negated when walking back. With 5 columns, a
    // step right from (0, 4) gives index 5, which is (1, 0); the row test at the top of the loop
    // then ends the scan.
    const long next = t + (horizontal ? 1 : m_col) * (forward ? 1 : -1);
    p = next >= 0 && next < static_cast<long>(m_Map.size()) ? &m_Map[static_cast<size_t>(next)] : nullptr;
  }
  return false;
}

void BridgeGame::linkBridge(IslandInfo* a, IslandInfo* b) {
  if (!a || !b) return;
  Log::i("这个是" + At(*a));
  // The count before this tap. With PPMaxBridge at 2, successive taps lead from 0 to 1, to 2 and
  // back to 0.
  const int n = a->GetLinkNum(*b);
  const bool horizontal = a->PosX == b->PosX;
  const size_t ta = static_cast<size_t>(a - m_Map.data());
  const size_t tb = static_cast<size_t>(b - m_Map.data());
  // The picture belongs to a, so a has to be the left or upper island; TryLine passes them in that
  // order.
  engine::Image* line = (horizontal ? m_LinesHor : m_LinesVer)[ta].Get();
  if (n < PPMaxBridge) {
    a->AddLink(*b);
    b->AddLink(*a);
    for (auto* list : {&m_CheckListForWard, &m_CheckListBackWard})
      for (IslandInfo* water : *list) water->State = horizontal ? 2 : 1;
    if (line) {
      engine::RectTransform* from = m_Trans[ta].Get();
      engine::RectTransform* to = m_Trans[tb].Get();
      const float length = from && to ? (to->anchoredPosition() - from->anchoredPosition()).magnitude() : 0;
      engine::RectTransform* rect = engine::RectTransform::Of(line->gameObject());
      rect->SetSizeDelta({length, lineWidth});
      line->SetEnabled(true);
      // The bridge is sized along x, so a vertical one is turned by -90 degrees to point down the
      // column.
      rect->SetLocalEulerAngles({0, 0, horizontal ? 0.0f : -90.0f});
      // The first bridge takes sprite 0 and the second sprite 1; further ones, if PPMaxBridge
      // allows them, keep the sprite shown.
      if (n <= 1 && static_cast<size_t>(n) < lineSprs.size()) line->sprite = lineSprs[static_cast<size_t>(n)];
    }
  } else {
    Log::i("归零");
    a->ClearLink(*b);
    b->ClearLink(*a);
    if (line) line->SetEnabled(false);
    Log::i("forwardlist是" + std::to_string(m_CheckListForWard.size()) + " backwardlist是" +
           std::to_string(m_CheckListBackWard.size()));
    // The water can be freed outright: crossings are refused and scans stop at islands, so no
    // other bridge lies on these points.
    for (auto* list : {&m_CheckListForWard, &m_CheckListBackWard})
      for (IslandInfo* water : *list) water->State = 0;
  }
  CheckVictory();
}

void BridgeGame::CheckVictory() {
  // Without islands the loop below would find nothing wrong and solve the lock at once.
  if (m_Key.empty() || InputLocked()) return;
  for (const IslandInfo* island : m_Key)
    if (island->GetCurrentAllLinkNum() != island->MaxBridge) return;
  DeferSolve(0.5f, Blocker::UI, [this] { LockOpen(); });
}

void BridgeGame::ReStart() {
  if (InputLocked()) return;
  // Islands keep their numbers and pictures. The check lists may stay as they are, since each scan
  // empties its own before use.
  for (IslandInfo& point : m_Map) {
    point.ClearLinkAll();
    point.State = 0;
  }
  for (auto* lines : {&m_LinesHor, &m_LinesVer})
    for (const auto& line : *lines)
      if (line) line->SetEnabled(false);
}

void BridgeGame::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

QUORVAN_RECORD(BridgeGame::IslandInfo, FIELD(PosX), FIELD(PosY), FIELD(MaxBridge));
QUORVAN_COMPONENT(BridgeGame, LockBase, FIELD(m_Islands), FIELD(m_col), FIELD(m_row), FIELD(PPMaxBridge),
                  FIELD(m_ImgWidth), FIELD(m_Spacing), FIELD(lineSprs), FIELD(lineWidth), FIELD(m_OriginPos),
                  FIELD(m_IslandSpr), FIELD(m_IslandObj), FIELD(m_LineObj), FIELD(m_Container), FIELD(m_LineContainer),
                  METHOD(CheckVictory), METHOD(ReStart), METHOD(Btn_ReStart));
