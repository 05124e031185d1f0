/*
 * Turns the end of a drag into a puzzle move and tests the puzzle after it. A part reports its own
 * release to its lock, and the lock compares its parts with the target, then latches and opens.
 * Jigsaw pieces keep their progress in saved data under a key built from lock and piece names, so
 * the key must exist before any of it is read or written. Hanoi discs are moved between the column
 * lists that ChargeMove keeps, while the knob sends its lock a cell number together with the tween
 * of the step.
 */
#include "puzzles/locks/lock_assembly.h"

#include <cmath>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "scenes/bag_item.h"
#include "scenes/window_main.h"
#include "ui/ui_root.h"

// ---- JigsawPart ----

void JigsawPart::Awake() {
  // Only the rectangles at creation: the saved state is restored by the lock's Init, after
  // it has taken the start positions.
  if (!m_Init) DragBase::Init();
}

// Restores a piece in one of three states: complete pieces go to their region with the image
// hidden, unplaced ones are left untouched, and the others are shown at their saved position.
// Without a lock no key can be built, so the piece keeps an empty m_KeyName and later saves are
// skipped.
void JigsawPart::Init() {
  DragBase::Init();
  m_Trigger = gameObject()->GetComponent<engine::Image>();
  LockJigsawBase* lock = m_Controller.Get();
  if (!lock) {
    Log::Fault(FaultKind::Template, *this, "JigsawPart", "", "no lock");
    return;
  }
  // Must come before the reads below, since Unplaced also builds its key from m_KeyName.
  m_KeyName = lock->KeyOf(this);
  engine::Image* image = m_Trigger.Get();
  engine::RectTransform* t = m_trans();
  if (GameDataManager::GetOpreationData(m_KeyName + "Complete")) {
    Extension::Visiable(image, false);
    complete_ = true;
    if (t) t->SetAnchoredPosition(m_RegionPos);
    return;
  }
  if (lock->Unplaced(this)) return;
  Extension::Visiable(image, true);
  if (t) {
    const engine::Vector2 now = t->anchoredPosition();
    t->SetAnchoredPosition({GameDataManager::GetMissionData(m_KeyName + "PosX", now.x),
                            GameDataManager::GetMissionData(m_KeyName + "PosY", now.y)});
  }
}

// A completed piece ignores the drag, so it cannot be pulled out of its region.
void JigsawPart::OnDrag(engine::PointerEventData& e) {
  if (complete_) return;
  DragBase::OnDrag(e);
  gameObject()->transform()->SetAsLastSibling();
}

// Saves the release position first and tests it afterwards. If the piece then snaps, the saved
// coordinates are stale, but Init does not read them once the Complete key is set.
void JigsawPart::OnEndDrag(engine::PointerEventData&) {
  engine::RectTransform* t = m_trans();
  if (!t || complete_ || m_KeyName.empty()) return;
  const engine::Vector2 p = t->anchoredPosition();
  GameDataManager::SaveMissionData(m_KeyName + "PosX", DataMgr::FloatText(p.x));
  GameDataManager::SaveMissionData(m_KeyName + "PosY", DataMgr::FloatText(p.y));
  // The piece is tested before the lock, because the lock only looks at the completion flags of
  // its pieces.
  ChargeCorrect();
  if (LockJigsawBase* lock = m_Controller.Get()) lock->ChargeCorrect();
}

// The tolerance is a square, tested on each axis with the limit included. With m_RegionPos (100,
// 50) and m_MistakeValue 10, a release at (108, 44) completes the piece and one at (111, 50) does
// not.
bool JigsawPart::ChargeCorrect() {
  engine::RectTransform* t = m_trans();
  if (!t) return false;
  const engine::Vector2 p = t->anchoredPosition();
  if (std::fabs(p.x - m_RegionPos.x) <= m_MistakeValue && std::fabs(p.y - m_RegionPos.y) <= m_MistakeValue) {
    Complete();
    return true;
  }
  return false;
}

// Does nothing for a piece without a key, so neither the flag nor the position changes before Init
// or Btn_SetPart has named it.
void JigsawPart::Complete() {
  if (m_KeyName.empty()) return;
  GameDataManager::SaveOperationData(m_KeyName + "Complete");
  if (m_Trigger) m_Trigger->raycastTarget = false;
  if (engine::RectTransform* t = m_trans()) engine::DOAnchorPos(t, m_RegionPos, 0.1f);
  // Set at once, not when the 0.1 second move ends, so the lock's check right after the drop
  // already counts this piece.
  complete_ = true;
}

// Saves the position the piece has now, so the caller must move it back to its start first, as
// ReStart does.
void JigsawPart::ResetPos() {
  complete_ = false;
  LockJigsawBase* lock = m_Controller.Get();
  // A piece not yet placed from the bag stays hidden.
  if (!lock || !lock->Unplaced(this)) Extension::Visiable(m_Trigger.Get(), true);
  GameDataManager::DeleteMissionData(m_KeyName + "Complete");
  if (engine::RectTransform* t = m_trans()) {
    GameDataManager::SaveMissionData(m_KeyName + "PosX", DataMgr::FloatText(t->anchoredPosition().x));
    GameDataManager::SaveMissionData(m_KeyName + "PosY", DataMgr::FloatText(t->anchoredPosition().y));
  }
}

// ---- LockJigsawBase ----

std::string LockJigsawBase::KeyOf(const JigsawPart* part) const {
  // A lock "Jig" with a piece "P3" gives "JigP3"; a null part gives the lock's name alone.
  return gameObject()->name() + (part ? part->gameObject()->name() : std::string());
}

bool LockJigsawBase::Unplaced(const JigsawPart* part) const {
  // Relies on m_KeyName being filled in already; with an empty one the lookup would be for "Set"
  // alone.
  return m_NeedSetAll && part && !GameDataManager::GetOpreationData("Set" + part->m_KeyName);
}

void LockJigsawBase::Init(const std::vector<std::string>& itemName) {
  // The start positions are those of the template: a second Init must not take the
  // restored ones.
  if (!startTaken_) {
    startTaken_ = true;
    m_InitPos.clear();
    for (const auto& part : m_Parts) {
      engine::RectTransform* t = part ? engine::RectTransform::Of(part->gameObject()) : nullptr;
      // A missing piece still takes a slot, which keeps m_InitPos and m_Parts on the same indices
      // for ReStart.
      m_InitPos.push_back(t ? t->anchoredPosition() : engine::Vector2{});
    }
  }
  for (const auto& part : m_Parts)
    if (part) part->Init();
  LockBase::Init(itemName);
}

// Opens the lock once each existing piece is complete; empty references in m_Parts do not hold it
// back.
void LockJigsawBase::ChargeCorrect() {
  if (InputLocked()) return;
  for (const auto& part : m_Parts)
    if (part && !part->m_Complete()) return;
  Latch();
  LockOpen();
}

// Also completes pieces the player has not finished, so the picture is whole whichever way the
// lock is opened.
void LockJigsawBase::LockOpen() {
  Latch();
  for (const auto& part : m_Parts)
    if (part) part->Complete();
  LockBase::LockOpen();
}

// Places the selected bag item as a piece. The item name must be m_PartName followed by a number
// counted from 1: with m_PartName "Piece", the item "Piece3" places m_Parts[2]. Text that does not
// read as a number becomes 0 and is refused by the range check, before the item is used up.
void LockJigsawBase::Btn_SetPart() {
  if (InputLocked() || m_PartName.empty()) return;
  Window_Main* main = Window_Main::GetWindow();
  BagItem* selected = main ? main->m_SelectedItem() : nullptr;
  if (!selected || !selected->m_Info()) return;
  const std::string& name = selected->m_Info()->m_ItemName;
  if (name.rfind(m_PartName, 0) != 0) return;
  const int n =
      Quorvan::Core::NumberText::Read<int32_t>(name.substr(m_PartName.size()), Quorvan::Core::kSavedNumber).value_or(0);
  if (n < 1 || static_cast<size_t>(n) > m_Parts.size()) return;
  JigsawPart* part = m_Parts[static_cast<size_t>(n) - 1].Get();
  if (!part) return;
  // The key the piece reads at its Init.
  if (part->m_KeyName.empty()) part->m_KeyName = KeyOf(part);
  // This is the key Unplaced looks for, so from now on Init restores the piece as a placed one.
  GameDataManager::SaveOperationData("Set" + part->m_KeyName);
  main->UseItem(true);
  Extension::Show(part->gameObject()->GetComponent<engine::Image>(), true);
  part->gameObject()->transform()->SetAsLastSibling();
}

void LockJigsawBase::ReStart() {
  for (size_t i = 0; i < m_Parts.size(); ++i) {
    JigsawPart* part = m_Parts[i].Get();
    if (!part) continue;
    if (engine::RectTransform* t = engine::RectTransform::Of(part->gameObject())) {
      // A snap tween still running is finished first; otherwise it would go on pulling the piece
      // to its region after the reset.
      engine::Tweens::Complete(engine::TweenTarget::Of(t));
      if (i < m_InitPos.size()) t->SetAnchoredPosition(m_InitPos[i]);
    }
    part->ResetPos();
  }
}

void LockJigsawBase::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

// ---- HanoiTowerPart ----

void HanoiTowerPart::Awake() {
  if (!m_Init) DragBase::Init();
}

void HanoiTowerPart::Init() {
  DragBase::Init();
  m_LayoutElement = gameObject()->GetComponent<engine::LayoutElement>();
  m_Trigger = gameObject()->GetComponent<engine::Image>();
}

void HanoiTowerPart::OnBeginDrag(engine::PointerEventData& e) {
  DragBase::OnBeginDrag(e);
  // Takes the disc out of the column's layout while it follows the finger, or a layout pass would
  // put it back in its slot.
  if (m_LayoutElement) m_LayoutElement->ignoreLayout = true;
}

// ChargeMove runs first because it may change the parent. The rebuild then settles the disc in
// whichever column it now belongs to, which also returns a refused disc to its old place.
void HanoiTowerPart::OnEndDrag(engine::PointerEventData&) {
  if (LockHanoiTowerBase* lock = m_Lock.Get()) lock->ChargeMove(this);
  if (m_LayoutElement) m_LayoutElement->ignoreLayout = false;
  if (engine::Transform* parent = gameObject()->transform()->parent())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(engine::RectTransform::Cast(parent));
}

// ---- LockHanoiTowerBase ----

void LockHanoiTowerBase::SetClicks(HanoiTowerPart* disc, bool value) {
  if (!disc) return;
  // Falls back to a component lookup for a disc whose Init has not filled m_Trigger yet.
  if (engine::Image* image =
          disc->m_Trigger ? disc->m_Trigger.Get() : disc->gameObject()->GetComponent<engine::Image>())
    image->raycastTarget = value;
}

// Computes the drop area of each column around its layout's position: the full width, and three
// quarters of the height both up and down. At scale 1, a 200 x 300 layout at (0, 0) accepts x from
// -100 to 100 and y from -225 to 225.
void LockHanoiTowerBase::CloseInit() {
  m_Trans = engine::RectTransform::Of(gameObject());
  UIRoot* root = UIRoot::Instance();
  const engine::Vector3 s = root ? root->gameObject()->transform()->localScale() : engine::Vector3::one();
  for (LockHaoiTowerInfo& column : m_Infos) {
    if (engine::RectTransform* layout = column.m_VerticalLayout.Get()) {
      const engine::Vector3 c = layout->position();
      const engine::Vector2 size = layout->rect().size();
      const engine::Vector2 h{s.x * size.x * 0.5f, s.y * size.y * 0.75f};
      column.m_MinPos = {c.x - h.x, c.y - h.y};
      column.m_MaxPos = {c.x + h.x, c.y + h.y};
    } else {
      ReportFault("a column without its layout");
    }
    for (const auto& disc : column.m_MyKey)
      if (disc) disc->Init();
  }
  LockBase::CloseInit();
}

// Moves a dropped disc to the column under it. An early return leaves lists and parent as they
// were. Dropping the top disc on its own column also works: it is taken off the list and added
// again at the end.
void LockHanoiTowerBase::ChargeMove(HanoiTowerPart* disc) {
  if (!disc || InputLocked()) return;
  const engine::Vector3 p = disc->gameObject()->transform()->position();
  int target = -1;
  for (int i = 0; i < static_cast<int>(m_Infos.size()); ++i) {
    const LockHaoiTowerInfo& column = m_Infos[static_cast<size_t>(i)];
    // The scan stops at the first column that begins to the right of the disc, so m_Infos must run
    // from left to right. Where two areas overlap, the later column wins.
    if (column.m_MinPos.x > p.x) break;
    if (column.m_MaxPos.x >= p.x) target = i;
  }
  if (target < 0) return;
  LockHaoiTowerInfo& to = m_Infos[static_cast<size_t>(target)];
  if (p.y < to.m_MinPos.y || p.y > to.m_MaxPos.y) return;
  if (!InRange(disc->m_ColIndex, m_Infos.size(), "the columns")) return;
  LockHaoiTowerInfo& from = m_Infos[static_cast<size_t>(disc->m_ColIndex)];
  auto& list = from.m_MyKey;
  list.erase(std::remove(list.begin(), list.end(), engine::Ref<HanoiTowerPart>(disc)), list.end());
  // The back of the list is the top disc; the one just uncovered becomes draggable.
  if (!list.empty()) SetClicks(list.back().Get(), true);
  to.m_MyKey.emplace_back(disc);
  disc->m_ColIndex = target;
  if (engine::RectTransform* layout = to.m_VerticalLayout.Get()) {
    disc->gameObject()->transform()->SetParent(layout, true);
    disc->gameObject()->transform()->SetAsFirstSibling();
  }
  // The disc now covered loses its clicks. After a drop on the same column this undoes the release
  // made above.
  if (to.m_MyKey.size() > 1) SetClicks(to.m_MyKey[to.m_MyKey.size() - 2].Get(), false);
  ChargeCorrect();
}

// Compares each column from the bottom up. A target of {2, 1, 0} needs the disc with m_Key 2 at
// the bottom and the one with m_Key 0 on top, and a column with an empty target must be empty.
void LockHanoiTowerBase::ChargeCorrect() {
  if (InputLocked()) return;
  for (const LockHaoiTowerInfo& column : m_Infos) {
    if (column.m_MyKey.size() != column.m_Key.size()) return;
    for (size_t j = 0; j < column.m_Key.size(); ++j)
      if (!column.m_MyKey[j] || column.m_MyKey[j]->m_Key != column.m_Key[j]) return;
  }
  Latch();
  LockOpen();
}

void LockHanoiTowerBase::LockOpen() {
  for (const auto& disc : m_Parts) SetClicks(disc.Get(), false);
  LockBase::LockOpen();
}

// Builds the solved arrangement directly from the targets. Here a target number is an index into
// m_Parts, while ChargeCorrect compares it with the disc's m_Key, so the two agree only if
// m_Parts[k] has m_Key k.
void LockHanoiTowerBase::OpenInit() {
  for (const auto& disc : m_Parts)
    if (disc) {
      disc->Init();
      SetClicks(disc.Get(), false);
    }
  for (int c = 0; c < static_cast<int>(m_Infos.size()); ++c) {
    LockHaoiTowerInfo& column = m_Infos[static_cast<size_t>(c)];
    engine::RectTransform* layout = column.m_VerticalLayout.Get();
    // Starting from an empty list keeps a repeated call from adding the discs twice.
    column.m_MyKey.clear();
    for (int key : column.m_Key) {
      if (!InRange(key, m_Parts.size(), "m_Parts")) continue;
      HanoiTowerPart* disc = m_Parts[static_cast<size_t>(key)].Get();
      if (!disc) continue;
      column.m_MyKey.emplace_back(disc);
      disc->m_ColIndex = c;
      // Each placed disc becomes the first child, as in play, so both looks stack alike.
      if (layout) {
        disc->gameObject()->transform()->SetParent(layout, false);
        disc->gameObject()->transform()->SetAsFirstSibling();
      }
    }
    if (layout) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(layout);
  }
  LockBase::OpenInit();
}

// ---- RockerPart ----

void RockerPart::Awake() {
  if (!m_Init) DragBase::Init();
}

void RockerPart::SetClicks(bool value) {
  if (m_Trigger) m_Trigger->raycastTarget = value;
}

void RockerPart::Init() {
  DragBase::Init();
  if (!Usable()) Log::Fault(FaultKind::Template, *this, "RockerPart", "", "m_OffsetDis below 1; the knob stays");
  // Both values scale with the cell distance: at 100, a push below 15 springs back and the knob
  // settles at 200 units per second.
  m_MinMoveDis = 0.15f * static_cast<float>(m_OffsetDis);
  m_MoveSpeed = 2.0f * static_cast<float>(m_OffsetDis);
  engine::RectTransform* t = m_trans();
  // The position and cell the knob has at this moment become the ones ResetRocker returns to.
  m_DefaultPos = m_RegionPos = t ? t->anchoredPosition() : engine::Vector2{};
  m_DefaultRowIndex = m_NowRowIndex;
  m_DefaultColIndex = m_NowColIndex;
  m_Trigger = gameObject()->GetComponent<engine::Image>();
  CalculateMinMax();
}

// Allows one cell of travel from the resting place in each direction that has a neighbour. Rows
// count downwards while y grows upwards. For row 0, column 2 of a 3 x 3 grid at (100, 100) with
// distance 100, the range is (0, 0) to (100, 100).
void RockerPart::CalculateMinMax() {
  const float d = static_cast<float>(m_OffsetDis);
  m_Min = m_Max = m_RegionPos;
  if (m_NowColIndex < m_ColCount - 1) m_Max.x += d;
  if (m_NowColIndex > 0) m_Min.x -= d;
  if (m_NowRowIndex < m_RowCount - 1) m_Min.y -= d;
  if (m_NowRowIndex > 0) m_Max.y += d;
}

void RockerPart::OnBeginDrag(engine::PointerEventData& e) {
  if (!Usable()) return;
  DragBase::OnBeginDrag(e);
  if (engine::RectTransform* t = m_trans()) m_RegionPos = m_NowPos = t->anchoredPosition();
  // Stays off until the settling tween ends, so the knob cannot be grabbed again between two
  // cells.
  SetClicks(false);
}

void RockerPart::OnDrag(engine::PointerEventData& e) {
  if (!Usable()) return;
  DragBase::OnDrag(e);
  engine::RectTransform* t = m_trans();
  if (!t) return;
  engine::Vector2 p = t->anchoredPosition();
  const engine::Vector2 d = p - m_RegionPos;
  // Past the dead zone the knob keeps to the stronger axis; with a distance of 100, an offset of
  // (40, 12) becomes (40, 0). A tie counts as vertical.
  if (std::fabs(d.x) > m_MinMoveDis || std::fabs(d.y) > m_MinMoveDis) {
    if (std::fabs(d.x) > std::fabs(d.y)) p.y = m_RegionPos.y;
    else p.x = m_RegionPos.x;
    t->SetAnchoredPosition(p);
  }
}

void RockerPart::Back(float seconds) {
  engine::RectTransform* t = m_trans();
  if (!t) return;
  engine::Ref<RockerPart> self(this);
  engine::DOAnchorPos(t, m_RegionPos, seconds).OnComplete([self] {
    if (self) self->SetClicks(true);
  });
}

// Settles the knob on its old cell or on the next one. With a distance of 100, a release 60 to the
// right adds one column and covers the remaining 40 in 0.2 seconds.
void RockerPart::OnEndDrag(engine::PointerEventData&) {
  engine::RectTransform* t = m_trans();
  if (!Usable() || !t) return;
  const engine::Vector2 d = m_NowPos - m_RegionPos;
  const float a = std::fabs(d.x), b = std::fabs(d.y);
  const float s = m_MoveSpeed;
  if ((a > b && a < m_MinMoveDis) || (a <= b && b < m_MinMoveDis)) {
    Back((a > b ? a : b) / s);
    return;
  }
  const float dist = static_cast<float>(m_OffsetDis);
  float seconds = 0;
  if (a > b) {
    const int step = d.x > 0 ? 1 : -1;
    m_NowColIndex += step;
    m_RegionPos.x += dist * static_cast<float>(step);
    seconds = (dist - a) / s;
  } else {
    const int step = d.y > 0 ? -1 : 1;  // up is a row less
    m_NowRowIndex += step;
    m_RegionPos.y -= dist * static_cast<float>(step);
    seconds = (dist - b) / s;
  }
  engine::Ref<RockerPart> self(this);
  // A drag longer than a full cell would give a negative time, hence the floor at 0.
  engine::Tween tween = engine::DOAnchorPos(t, m_RegionPos, std::max(seconds, 0.0f)).OnComplete([self] {
    if (self) self->SetClicks(true);
  });
  CalculateMinMax();
  // Sent after the indices have changed, so the lock receives the cell being entered. The tween
  // goes along because the lock may replace what happens at its end.
  if (LockRockerBase* lock = m_Lock.Get()) lock->AddMyKey(CellOf(m_NowRowIndex, m_NowColIndex), tween);
}

void RockerPart::ResetRocker() {
  SetClicks(true);
  m_NowRowIndex = m_DefaultRowIndex;
  m_NowColIndex = m_DefaultColIndex;
  if (engine::RectTransform* t = m_trans()) t->SetAnchoredPosition(m_DefaultPos);
  // Region and indices must both be back at their defaults before the limits are computed from
  // them.
  m_RegionPos = m_DefaultPos;
  CalculateMinMax();
}

// ---- LockRockerBase ----

void LockRockerBase::CloseInit() {
  LockBase::CloseInit();
  if (RockerPart* rocker = m_Rocker.Get()) rocker->Init();
  else ReportFault("no m_Rocker");
}

void LockRockerBase::OpenInit() {
  LockBase::OpenInit();
  if (RockerPart* rocker = m_Rocker.Get()) {
    rocker->Init();
    // Init leaves the knob ready for use, so its clicks are turned off afterwards.
    if (rocker->m_Trigger) rocker->m_Trigger->raycastTarget = false;
  }
}

void LockRockerBase::AddMyKey(int key, engine::Tween tween) {
  if (InputLocked()) return;
  // The starting cell is not part of the entry. On a 3 x 3 grid starting from cell 4, moving up,
  // right and down enters "125".
  m_MyKey += std::to_string(key);
  if (m_MyKey.size() < m_Key.size()) return;
  if (m_MyKey == m_Key) {
    // The knob stays where it is, without clicks.
    tween.OnComplete(nullptr);
    Latch();
    LockOpen();
    return;
  }
  // A wrong entry is cleared at once, but the knob jumps back only when its last step has
  // finished.
  m_MyKey.clear();
  engine::Ref<RockerPart> rocker = m_Rocker;
  tween.OnComplete([rocker] {
    if (rocker) rocker->ResetRocker();
  });
}

QUORVAN_COMPONENT(JigsawPart, DragBase, FIELD(m_Controller), FIELD(m_RegionPos), FIELD(m_MistakeValue));
QUORVAN_COMPONENT(LockJigsawBase, LockBase, FIELD(m_Parts), FIELD(m_PartName), FIELD(m_NeedSetAll), METHOD(Btn_SetPart),
                  METHOD(ReStart), METHOD(Btn_ReStart));
QUORVAN_COMPONENT(HanoiTowerPart, DragBase, FIELD(m_ColIndex), FIELD(m_Key), FIELD(m_Lock));
// The column's limits are not listed here; CloseInit computes them from the layout.
QUORVAN_RECORD(LockHaoiTowerInfo, FIELD(m_VerticalLayout), FIELD(m_Key), FIELD(m_MyKey));
QUORVAN_COMPONENT(LockHanoiTowerBase, LockBase, FIELD(m_Infos), FIELD(m_Parts));
QUORVAN_COMPONENT(RockerPart, DragBase, FIELD(m_Lock), FIELD(m_RowCount), FIELD(m_ColCount), FIELD(m_OffsetDis),
                  FIELD(m_NowRowIndex), FIELD(m_NowColIndex));
QUORVAN_COMPONENT(LockRockerBase, LockBase, FIELD(m_Rocker), FIELD(m_Key));
