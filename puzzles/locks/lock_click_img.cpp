/*
 * Implements locks that are solved by clicking triggers. Each click changes an entry held by the
 * lock, and the entry is compared with the key once it is full or has the right number of picks.
 * The locks differ in what counts as equal: the order of picks, the set of picks, the lit cells of
 * a grid, the arrangement after swaps, or one chosen column per row. A match latches the lock and
 * opens it, except in LockTable, which hands the opening to DeferSolve. CloseInit resets the entry
 * in the classes that define it here.
 */
#include "puzzles/locks/lock_click_img.h"

#include <algorithm>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"

using lock_kit::At;

namespace {
// White with zero alpha, so fading a marker in from it changes only the alpha and shows no other
// tint.
const engine::Color kClear(1, 1, 1, 0);
const engine::Color kWhite(1, 1, 1, 1);
const engine::Color kGrey(0.5f, 0.5f, 0.5f, 1);

void Tint(engine::Image* image, engine::Color color, float duration) {
  if (image) engine::DOColor(image, color, duration);
}
}  // namespace

// ---- LockClickImg ----

const std::vector<int>& LockClickImg::Code() const {
  // Gives the function something lasting to refer to while m_Key is null.
  static const std::vector<int> none;
  return m_Key ? *m_Key : none;
}

void LockClickImg::CheckArrays() {
  // Replaces a missing code with an empty one; the length mismatches below are only reported.
  if (!m_Key) m_Key = std::make_shared<std::vector<int>>();
  if (m_Key->size() != m_Triggers.size()) ReportFault("m_Key and m_Triggers differ in length");
  if (m_TriggerImgs.size() < m_Triggers.size()) ReportFault("fewer m_TriggerImgs than triggers");
}

void LockClickImg::CloseInit() {
  LockBase::CloseInit();
  m_CurrentIndex = 0;
  // -1 marks a free place, since 0 is a valid trigger index.
  m_Mykey.assign(Code().size(), -1);
  ShowOrder();
}

// Writes on each mark the place of its trigger in the entry. With m_Mykey {2, 0, -1}, mark 2 shows
// 1, mark 0 shows 2 and the others are blank.
void LockClickImg::ShowOrder() {
  for (size_t t = 0; t < m_OrderMarks.size(); ++t) {
    auto at = std::find(m_Mykey.begin(), m_Mykey.end(), static_cast<int>(t));
    lock_kit::SetText(m_OrderMarks, static_cast<int>(t),
                      at == m_Mykey.end() ? std::string() : std::to_string(at - m_Mykey.begin() + 1));
  }
}

void LockClickImg::Btn_TriggerClick(int index) {
  PlaySound("button");
  const std::vector<int>& code = Code();
  // The revealer may have drawn a code of another length since the entry was sized.
  if (m_Mykey.size() != code.size()) m_Mykey.assign(code.size(), -1);
  // A trigger can be picked once per entry, so a code that repeats an index could not be entered.
  if (std::find(m_Mykey.begin(), m_Mykey.end(), index) != m_Mykey.end()) return;
  // After a wrong entry m_CurrentIndex stays past the last place until the markers are cleared,
  // which keeps a click in between from writing to the entry.
  if (!InRange(m_CurrentIndex, m_Mykey.size(), "m_Key")) return;
  m_Mykey[static_cast<size_t>(m_CurrentIndex)] = index;
  if (engine::Image* marker = At(m_TriggerImgs, index)) engine::DOFade(marker, 1, 0.2f);
  ShowOrder();
  if (++m_CurrentIndex < static_cast<int>(code.size())) return;
  if (m_Mykey == code) {
    Latch();
    LockOpen();
    return;
  }
  // The last pick's fade gives way to the flash.
  for (const auto& marker : m_TriggerImgs)
    if (marker) {
      engine::Tweens::Complete(engine::TweenTarget(marker.Get()));
      Tint(marker.Get(), engine::Color(1, 0, 0, 1), 0.5f);
    }
  // Kept off for the 0.5 second flash and the fade after it, and turned on again in the inner
  // callback.
  lock_kit::SetButtons(m_Triggers, false);
  if (!m_FailTip.empty()) ShowTopTip(m_FailTip);
  After(0.5f, [this] {
    for (const auto& marker : m_TriggerImgs)
      if (marker) engine::DOFade(marker.Get(), 0, 0.2f);
    // Slightly longer than the 0.2 second fade, so the tween is over when the colour is set. The
    // fade changes only the alpha, so without that step the markers would stay red and the next
    // pick would show it.
    After(0.201f, [this] {
      for (const auto& marker : m_TriggerImgs) lock_kit::SetColor(marker.Get(), kClear);
      m_Mykey.assign(Code().size(), -1);
      ShowOrder();
      lock_kit::SetButtons(m_Triggers, true);
      m_CurrentIndex = 0;
    });
  });
}

// Empties the entry and holds the blocker for as long as the markers take to fade. The hold must
// be paired with the release below.
void LockClickImg::ReStart() {
  HoldBlocker(Blocker::UI);
  std::fill(m_Mykey.begin(), m_Mykey.end(), -1);
  for (const auto& marker : m_TriggerImgs)
    if (marker) engine::DOFade(marker.Get(), 0, 0.2f);
  ShowOrder();
  m_CurrentIndex = 0;
  After(0.2f, [this] { ReleaseBlocker(Blocker::UI); });
}

void LockClickImg::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

// ---- LockClickBase ----

void LockClickBase::Btn_TriggerClick(int index) {
  // The entry is text and its length is counted in characters, so an index of 10 or more takes up
  // two places of m_Key.
  m_MyKey += std::to_string(index);
  if (m_MyKey.size() < m_Key.size()) return;
  if (m_MyKey == m_Key) {
    Latch();
    LockOpen();
    return;
  }
  m_MyKey.clear();
  SetTriggersRaycast(false);
  // Two blinks to black and back, ending at each trigger's own colour.
  for (const auto& trigger : m_Triggers)
    if (trigger) engine::DOColor(trigger.Get(), engine::Color(0, 0, 0, 1), 0.1f).SetLoops(4, engine::LoopType::Yoyo);
  // Matches the blink: four passes of 0.1 seconds. If the lock was opened in the meantime, the
  // triggers stay off.
  After(0.4f, [this] {
    if (!m_LockOpend) SetTriggersRaycast(true);
  });
}

// ---- LockSelectBase ----

void LockSelectBase::OpenInit() {
  for (const auto& trigger : m_Triggers) lock_kit::SetColor(trigger.Get(), kGrey);
  LockBase::OpenInit();
}

// A second click on a trigger takes it back. With m_Key {1, 4}, picking 4 and then 1 opens the
// lock; picking 1 and 2 does nothing, and the player has to deselect one to go on.
void LockSelectBase::Btn_TriggerClick(int index) {
  engine::Image* trigger = At(m_Triggers, index);
  auto at = std::find(m_MyKey.begin(), m_MyKey.end(), index);
  if (at != m_MyKey.end()) {
    m_MyKey.erase(at);
    lock_kit::SetColor(trigger, kWhite);
  } else {
    m_MyKey.push_back(index);
    lock_kit::SetColor(trigger, kGrey);
  }
  // The entry holds no duplicates, so equal size plus every pick being in m_Key means the two sets
  // match, provided m_Key repeats nothing.
  if (m_MyKey.size() != m_Key.size()) return;
  for (int selected : m_MyKey)
    if (std::find(m_Key.begin(), m_Key.end(), selected) == m_Key.end()) return;
  Latch();
  LockOpen();
}

// ---- LockUnorderClick ----

void LockUnorderClick::CheckArrays() {
  if (m_Col < 1 || m_Row < 1) ReportFault("a grid without rows or columns");
  else if (m_Triggers.size() > static_cast<size_t>(m_Col) * static_cast<size_t>(m_Row))
    ReportFault("a trigger past the grid");
  for (const KeyInfo& cell : m_Key)
    if (cell.X < 0 || cell.X >= m_Col || cell.Y < 0 || cell.Y >= m_Row) ReportFault("a key cell past the grid");
}

void LockUnorderClick::CloseInit() {
  CheckArrays();
  // Negative sizes count as 0, which leaves an empty map, and the click handler then refuses every
  // index.
  m_KeyMap.assign(static_cast<size_t>(std::max(m_Col, 0) * std::max(m_Row, 0)), 0);
  m_ClickTimes = 0;
  LockBase::CloseInit();
}

void LockUnorderClick::Btn_TriggerClick(int index) {
  PlaySound("button");
  if (m_Col < 1 || !InRange(index, m_KeyMap.size(), "the grid")) return;
  int& cell = m_KeyMap[static_cast<size_t>(index)];
  cell = cell ? 0 : 1;
  // Counts the cells lit now, not the clicks made.
  m_ClickTimes += cell ? 1 : -1;
  Tint(At(m_Triggers, index), cell ? kWhite : kClear, 0.1f);
  if (m_ClickTimes != static_cast<int>(m_Key.size())) return;
  for (const KeyInfo& key : m_Key) {
    // Cells are numbered row by row: with m_Col 4, the cell X 1, Y 2 is trigger 9. A key cell
    // outside the map keeps the lock closed.
    const int t = key.Y * m_Col + key.X;
    if (t < 0 || static_cast<size_t>(t) >= m_KeyMap.size() || !m_KeyMap[static_cast<size_t>(t)]) return;
  }
  Latch();
  LockOpen();
}

// ---- LockSwapBase ----

void LockSwapBase::CheckArrays() {
  if (m_MyKey.size() < m_Triggers.size()) ReportFault("a trigger past m_MyKey");
}

void LockSwapBase::OpenInit() {
  LockBase::OpenInit();
  // Shows the texts as they are after the fade in LockOpen.
  for (const auto& text : m_Texts) GameBase::SetAlpha(text.Get(), 0);
}

// The first click selects a trigger and the second swaps the two values. Clicking the same trigger
// twice swaps it with itself, which simply drops the selection.
void LockSwapBase::Btn_TriggerClick(int index) {
  if (!InRange(index, m_MyKey.size(), "m_MyKey")) return;
  if (m_NowSelect < 0) {
    m_NowSelect = index;
    lock_kit::SetColor(At(m_Triggers, index), kGrey);
    return;
  }
  const int first = m_NowSelect;
  if (!InRange(first, m_MyKey.size(), "m_MyKey")) {
    m_NowSelect = -1;
    return;
  }
  std::swap(m_MyKey[static_cast<size_t>(first)], m_MyKey[static_cast<size_t>(index)]);
  lock_kit::SetText(m_Texts, first, std::to_string(m_MyKey[static_cast<size_t>(first)]));
  lock_kit::SetText(m_Texts, index, std::to_string(m_MyKey[static_cast<size_t>(index)]));
  lock_kit::SetColor(At(m_Triggers, first), kWhite);
  m_NowSelect = -1;
  // The values are joined into one text, so {3, 1, 2} with the first two swapped becomes "132".
  // Any entry of m_Keys is accepted as a solution.
  std::string arrangement;
  for (int v : m_MyKey) arrangement += std::to_string(v);
  if (std::find(m_Keys.begin(), m_Keys.end(), arrangement) == m_Keys.end()) return;
  Latch();
  LockOpen();
}

void LockSwapBase::LockOpen() {
  LockBase::LockOpen();
  for (const auto& text : m_Texts)
    if (text) engine::DOFade(text.Get(), 0, 1.0f);
}

// ---- LockTable ----

void LockTable::CheckArrays() {
  if (m_KeyNum < 1) ReportFault("m_KeyNum below 1");
  else if (m_Triggers.size() < m_Key.size() * static_cast<size_t>(m_KeyNum)) ReportFault("fewer cells than the rows");
}

void LockTable::CloseInit() {
  CheckArrays();
  // Each row starts at column 0, and the first cell of each row is whitened below to agree with
  // it.
  m_CurrentKey.assign(m_Key.size(), 0);
  m_CurrentSelect = -1;
  m_LastPos = -1;
  if (m_KeyNum > 0)
    for (size_t row = 0; row < m_Key.size(); ++row)
      lock_kit::SetColor(At(m_Triggers, static_cast<int>(row) * m_KeyNum), kWhite);
  LockBase::CloseInit();
}

// Keeps at most one cell enlarged by restoring the previous one before the new one grows.
void LockTable::Pick(int row, int index) {
  if (engine::Image* old = At(m_Triggers, m_LastPos)) old->gameObject()->transform()->SetLocalScale({1, 1, 1});
  m_CurrentSelect = row;
  m_LastPos = index;
  if (engine::Image* cell = At(m_Triggers, index)) cell->gameObject()->transform()->SetLocalScale({1.4f, 1.4f, 1});
}

// A row is changed in two clicks: first its lit cell, then the column to move to. With m_KeyNum 5,
// index 7 is row 1, column 2. Clicking the lit cell of another row moves the selection there, and
// its unlit cells are ignored.
void LockTable::Btn_TriggerClick(int index) {
  PlaySound("button");
  if (m_KeyNum < 1) return;
  const int row = index / m_KeyNum;
  const int column = index % m_KeyNum;
  if (!InRange(row, m_CurrentKey.size(), "the rows")) return;
  const bool lit = m_CurrentKey[static_cast<size_t>(row)] == column;
  if (m_CurrentSelect < 0) {
    if (lit) Pick(row, index);
    return;
  }
  if (row != m_CurrentSelect) {
    if (lit) Pick(row, index);
    return;
  }
  if (engine::Image* old = At(m_Triggers, m_LastPos)) {
    // Cleared before the new cell is whitened, so clicking the selected cell itself leaves it lit.
    lock_kit::SetColor(old, kClear);
    old->gameObject()->transform()->SetLocalScale({1, 1, 1});
  }
  lock_kit::SetColor(At(m_Triggers, index), kWhite);
  m_CurrentKey[static_cast<size_t>(row)] = column;
  m_CurrentSelect = -1;
  m_LastPos = -1;
  bool right = true;
  for (size_t r = 0; r < m_Key.size(); ++r) {
    Log::i("LockTable " + m_OpreationName + ": row " + std::to_string(r) + " at column " +
           std::to_string(m_CurrentKey[r]));
    // The loop goes on after a mismatch so that all rows are logged.
    if (m_CurrentKey[r] != m_Key[r]) right = false;
  }
  if (right) DeferSolve(0.5f, Blocker::UI, [this] { LockOpen(); });
}

QUORVAN_COMPONENT(LockClickImg, LockBase, FIELD(m_Key), FIELD(m_Mykey), FIELD(m_CurrentIndex), FIELD(m_TriggerImgs),
                  FIELD(m_OrderMarks), FIELD(m_FailTip), METHOD(ReStart), METHOD(Btn_ReStart));
// Here the key and the entry are strings of digits; in LockSelectBase the same names hold lists of
// trigger indices.
QUORVAN_COMPONENT(LockClickBase, LockBase, FIELD(m_Key), FIELD(m_MyKey));
QUORVAN_COMPONENT(LockSelectBase, LockBase, FIELD(m_Key), FIELD(m_MyKey));
QUORVAN_COMPONENT(LockUnorderClick, LockBase, FIELD(m_Col), FIELD(m_Row), FIELD(m_KeyMap), FIELD(m_ClickTimes),
                  FIELD(m_Key));
QUORVAN_COMPONENT(LockSwapBase, LockBase, FIELD(m_Texts), FIELD(m_NowSelect), FIELD(m_Keys), FIELD(m_MyKey));
QUORVAN_COMPONENT(LockTable, LockBase, FIELD(m_Key), FIELD(m_KeyNum), FIELD(m_CurrentKey), FIELD(m_LastPos),
                  FIELD(m_CurrentSelect));
