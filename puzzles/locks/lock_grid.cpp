/*
 * Runs two touch puzzles on flat cell numbers, counted row by row. In LockEscape, presses and
 * slides reach Btn_TriggerClick through each cell's PointEner event, and m_PasswordMap records
 * what has been touched; running out of lives leads to ReStart, touching the last safe cell to
 * LockOpen. In GridGame1, taps flip cells of m_Map until it equals m_KeyMap, which CloseInit
 * builds from m_Key. Both put off the base opening with a timer, and pending_ turns away a second
 * LockOpen during that wait.
 */
#include "puzzles/locks/lock_grid.h"

#include "engine/tween/shortcuts.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/engine_extensions.h"
#include "foundation/log.h"
#include "gamedata/game_data_manager.h"
#include "puzzles/locks/grid_cells.h"
#include "scenes/operation_base.h"
#include "ui/pop_mgr.h"

// ---- M1_2GameBtn ----

void M1_2GameBtn::OnPointerDown(engine::PointerEventData&) {
  isPress = true;
  PointEner.Invoke();
}

// isPress is static because the press lands on one cell's component and the slide enters others; a
// flag per cell would still be false there.
void M1_2GameBtn::OnPointerEnter(engine::PointerEventData&) {
  if (isPress) PointEner.Invoke();
}

void M1_2GameBtn::OnPointerUp(engine::PointerEventData&) { isPress = false; }

// ---- LockEscape ----

// 1 safe, 0 trap (the marked traps are 0 too).
const int LockEscape::kField[10][10] = {
    {1, 1, 1, 1, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 0, 0, 0, 0, 0, 1, 1}, {1, 1, 0, 1, 0, 0, 1, 0, 1, 0}, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
    {0, 1, 1, 1, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 0, 1, 0, 1, 1, 1, 0}, {1, 1, 0, 1, 1, 1, 0, 1, 0, 1},
    {1, 0, 1, 1, 1, 1, 0, 0, 1, 1},
};
// Cell numbers are row * 10 + column, so 35 is row 3, column 5. These traps show their cross from
// the start, and touching them costs nothing because Btn_TriggerClick drops them.
const int LockEscape::kForbidZone[8] = {4, 35, 44, 52, 57, 60, 65, 96};

namespace {
std::shared_ptr<engine::Sprite> FieldSprite(const char* name) {
  AssetBundleManager* assets = AssetBundleManager::Instance();
  return assets ? assets->LoadAsset<engine::Sprite>("chapter1_textures", name) : nullptr;
}
void SetSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite) {
  if (image) image->sprite = sprite;
}
}  // namespace

bool LockEscape::Marked(int cell) const {
  for (int z : m_ForbidZone)
    if (z == cell) return true;
  return false;
}

engine::Image* LockEscape::Cross(int cell) const {
  return cell >= 0 && static_cast<size_t>(cell) < crosses_.size() ? crosses_[static_cast<size_t>(cell)].Get() : nullptr;
}

void LockEscape::CloseInit() {
  ButtonOnImg1 = FieldSprite("楼梯口_0006_绿格子亮");
  ButtonOffImg1 = FieldSprite("楼梯口_0007_绿格子");
  ButtonOnImg2 = FieldSprite("楼梯口_0004_黄格子亮");
  ButtonOffImg2 = FieldSprite("楼梯口_0005_黄格子");
  CrossImg = FieldSprite("楼梯口_0007_红叉");
  // m_Life indexes m_LifeImg, so each life needs a picture: with m_MaxLife 5 and 3 pictures, 3
  // lives are left. This must come before PasswordInit, which copies m_MaxLife.
  if (m_MaxLife > static_cast<int>(m_LifeImg.size())) {
    ReportFault("m_MaxLife " + std::to_string(m_MaxLife) + " beyond its " + std::to_string(m_LifeImg.size()) +
                " life pictures; cut to them");
    m_MaxLife = static_cast<int>(m_LifeImg.size());
  }
  PasswordInit();
  engine::GameObject* panel = EngineExtensions::FindChild_ByName(gameObject(), "Panel");
  if (!panel) ReportFault("no Panel");
  m_Life = m_MaxLife;
  grid_cells::Clear(built_);
  // Filled with 100 empty references first, so that an index stays equal to its cell number even
  // when some cell cannot be built.
  m_Triggers.assign(100, engine::Ref<engine::Image>());
  crosses_.assign(100, engine::Ref<engine::Image>());
  for (int i = 0; i < 100; ++i) {
    engine::GameObject* go = grid_cells::Build("EscapeButton", panel, i, 10, 10);
    if (!go) continue;
    built_.emplace_back(go);
    auto images = go->GetComponentsInChildren<engine::Image>(true);
    engine::Image* image = go->GetComponent<engine::Image>();
    m_Triggers[static_cast<size_t>(i)] = image;
    if (image) image->sprite = ButtonOffImg1;
    // The cell's second image is its cross; a cell without one keeps an empty reference, for which
    // Cross returns null.
    if (images.size() > 1) {
      crosses_[static_cast<size_t>(i)] = images[1];
      images[1]->sprite = CrossImg;
    }
    if (auto* input = go->GetComponent<M1_2GameBtn>()) {
      // The listener holds a reference it can test, not a bare this, since the cell's event may
      // fire after the lock is gone.
      engine::Ref<LockEscape> self(this);
      input->PointEner.AddListener(self, [self, i] {
        // No touches once the field is done.
        if (self && !self->InputLocked()) self->Btn_TriggerClick(i);
      });
    }
  }
  for (int z : m_ForbidZone)
    if (engine::Image* cross = Cross(z)) cross->color = engine::Color::white();
}

// Puts the field back to its untouched state, for the first setup and for each restart. In
// m_PasswordMap 0 is a trap, 1 a safe cell not yet touched and 2 a touched one; m_Last counts the
// 1s left, so kSafeCells must equal the number of 1s in kField.
void LockEscape::PasswordInit() {
  std::copy(std::begin(kForbidZone), std::end(kForbidZone), std::begin(m_ForbidZone));
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) m_PasswordMap[r][c] = kField[r][c];
  m_Last = kSafeCells;
  m_Life = m_MaxLife;
  for (const auto& life : m_LifeImg)
    if (life) engine::DOColor(life.Get(), engine::Color::red(), 0.3f);
  After(0.3f, [this] { ReleaseBlocker(Blocker::Scene); });
}

void LockEscape::Btn_TriggerClick(int i) {
  if (i < 0 || i >= 100 || Marked(i)) return;
  int& cell = MapAt(i);
  if (cell == 0) {
    PlaySound(m_FalutSound);
    // Lowered before use, so the new value is the index of the picture to grey: going from 3 lives
    // to 2 greys picture 2. The map keeps its 0, so touching the same trap again costs another
    // life.
    m_Life -= 1;
    if (m_Life >= 0 && static_cast<size_t>(m_Life) < m_LifeImg.size() && m_LifeImg[static_cast<size_t>(m_Life)])
      engine::DOColor(m_LifeImg[static_cast<size_t>(m_Life)].Get(), engine::Color::gray(), 0.3f);
    if (engine::Image* cross = Cross(i)) cross->color = engine::Color::white();
    if (m_Life <= 0) {
      m_Life = m_MaxLife;
      ReStart();
    }
  } else if (cell == 1) {
    PlaySound("button");
    // The value 2 matches neither branch, so sliding back over the cell does not lower m_Last
    // twice.
    cell = 2;
    m_Last -= 1;
    SetSprite(m_Triggers[static_cast<size_t>(i)], ButtonOffImg2);
    if (m_Last <= 0) LockOpen();
  }
}

void LockEscape::ClearCrosses() {
  for (int i = 0; i < 100; ++i)
    if (engine::Image* cross = Cross(i)) cross->color = Marked(i) ? engine::Color::white() : engine::Color::clear();
}

void LockEscape::ReStart() {
  PlaySound(m_FalutSound);
  // The scene stays blocked for about 0.8 s: 0.5 s until the field is reset, then 0.3 s until the
  // timer in PasswordInit releases it.
  HoldBlocker(Blocker::Scene);
  After(0.5f, [this] {
    for (const auto& trigger : m_Triggers) SetSprite(trigger, ButtonOffImg1);
    // Restored before ClearCrosses, which asks Marked which crosses must stay visible.
    std::copy(std::begin(kForbidZone), std::end(kForbidZone), std::begin(m_ForbidZone));
    ClearCrosses();
    PasswordInit();
  });
}

void LockEscape::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

void LockEscape::OpenLockAnim(float seconds, std::function<void()> action) { After(seconds, std::move(action)); }

void LockEscape::LockOpen() {
  // A skip during the wait of a solve does not run the effects twice.
  if (pending_) return;
  Latch();
  pending_ = true;
  for (int i = 0; i < static_cast<int>(m_Triggers.size()) && i < 100; ++i) {
    engine::Image* trigger = m_Triggers[static_cast<size_t>(i)].Get();
    if (!trigger) continue;
    // Safe cells hold 1 or 2 and traps 0, so the whole safe area lights up yellow even when some
    // of its cells were not touched.
    trigger->sprite = MapAt(i) != 0 ? ButtonOnImg2 : ButtonOnImg1;
    if (auto* button = trigger->GetComponent<engine::Button>()) button->SetEnabled(false);
  }
  OpenLockAnim(1.0f, [this] {
    pending_ = false;
    LockBase::LockOpen();
    if (PopMgr* pops = PopMgr::Instance()) pops->ClosePop(false);
    OperationBase* first = m_Operations.empty() ? nullptr : m_Operations[0].As<OperationBase>();
    if (!first) {
      ReportFault("no operation in m_Operations: its step is skipped");
      // Leaves out only the operation; the base opening and the closing of the pop-up have already
      // run.
      return;
    }
    first->DoCompleteTween();
  });
}

// ---- GridGame1 ----

void GridGame1::CheckArrays() {
  if (m_Col < 1 || m_Row < 1) ReportFault("a grid without cells");
  if (m_Colors.size() < 2) ReportFault("fewer than two colours");
  // The product is held at 0 or above before the cast, as a negative one would turn into a huge
  // unsigned count.
  if (m_Triggers.size() < static_cast<size_t>(std::max(m_Col * m_Row, 0))) ReportFault("fewer triggers than cells");
}

engine::Color GridGame1::ColorOf(int value) const {
  // A negative value becomes a huge index here, so the single bound check sends it to white as
  // well.
  const size_t i = static_cast<size_t>(value);
  return i < m_Colors.size() ? m_Colors[i] : engine::Color::white();
}

void GridGame1::PaintMain(int t, int value) {
  if (t >= 0 && static_cast<size_t>(t) < m_MainImgs.size() && m_MainImgs[static_cast<size_t>(t)])
    m_MainImgs[static_cast<size_t>(t)]->color = ColorOf(value);
}

void GridGame1::Paint(int t, int value) {
  if (t >= 0 && static_cast<size_t>(t) < m_Triggers.size() && m_Triggers[static_cast<size_t>(t)])
    m_Triggers[static_cast<size_t>(t)]->color = ColorOf(value);
  PaintMain(t, value);
}

void GridGame1::Open() {
  LockBase::Open();
  if (!m_PreOp.empty() && GameDataManager::GetOpreationData(m_PreOp))
    if (engine::GameObject* pre = m_preobj.Get()) pre->SetActive(true);
}

void GridGame1::OpenInit() {
  const int cells = std::max(m_Col * m_Row, 0);
  for (int t = 0; t < cells; ++t) PaintMain(t, 0);
  for (int t : m_Key) PaintMain(t, 1);
  LockBase::OpenInit();
}

// Does not call the base version, so it runs the array check and wires the triggers itself. Both
// maps must have their size before ReStart, which fills m_Map in place and paints as many cells as
// it holds.
void GridGame1::CloseInit() {
  CheckArrays();
  const int cells = std::max(m_Col * m_Row, 0);
  m_Map.assign(static_cast<size_t>(cells), 0);
  m_KeyMap.assign(static_cast<size_t>(cells), 0);
  cantouch = true;
  for (int t = 0; t < cells && t < static_cast<int>(m_Triggers.size()); ++t) {
    Log::i("初始化第" + std::to_string(t) + "个Trigger");
    WireTrigger(t, [this, t] { Btn_TriggerClick(t); });
  }
  for (int t : m_Key)
    if (InRange(t, m_KeyMap.size(), "the grid (m_Key)")) m_KeyMap[static_cast<size_t>(t)] = 1;
  ReStart();
}

void GridGame1::ReStart() {
  std::fill(m_Map.begin(), m_Map.end(), 0);
  for (int t = 0; t < static_cast<int>(m_Map.size()); ++t) Paint(t, 0);
  for (int t : m_InitMap)
    if (InRange(t, m_Map.size(), "the grid (m_InitMap)")) {
      m_Map[static_cast<size_t>(t)] = 1;
      Paint(t, 1);
    }
}

void GridGame1::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

// Row and column are tested separately, not the flat number: in a grid 4 wide, the right neighbour
// of cell 3 would be number 4, the first cell of the next row.
void GridGame1::Flip(int row, int column) {
  if (row < 0 || column < 0 || row >= m_Row || column >= m_Col) return;
  const int t = row * m_Col + column;
  int& v = m_Map[static_cast<size_t>(t)];
  v = v == 0 ? 1 : 0;
  Paint(t, v);
}

void GridGame1::Btn_TriggerClick(int t) {
  if (!cantouch || m_Col < 1) return;
  // Until the required operation is done, a tap only starts the chat; no cell flips and cantouch
  // stays true.
  if (!m_PreOp.empty() && !GameDataManager::GetOpreationData(m_PreOp)) {
    StartChat(m_PreChat, nullptr, true);
    return;
  }
  PlaySound(m_TriggerSound);
  cantouch = false;
  // In a 3 x 3 grid, cell 4 is row 1, column 1 and flips 4, 1, 3, 7 and 5; corner 0 flips only 0,
  // 3 and 1, because Flip ignores places off the grid.
  const int row = t / m_Col, column = t % m_Col;
  Flip(row, column);
  Flip(row - 1, column);
  Flip(row, column - 1);
  Flip(row + 1, column);
  Flip(row, column + 1);
  CheckVictory();
  After(0.1f, [this] { cantouch = true; });
}

void GridGame1::CheckVictory() {
  // The maps are compared whole, so an extra lit cell prevents the solve just as a missing one
  // does.
  if (m_Map != m_KeyMap || InputLocked()) return;
  DeferSolve(0.5f, Blocker::UI, [this] { LockOpen(); });
}

// Only repaints the cells; m_Map keeps the player's state.
void GridGame1::ShowAnswerThen(std::function<void()> then) {
  HoldBlocker(Blocker::UI);
  for (int t = 0; t < static_cast<int>(m_Map.size()); ++t) Paint(t, 0);
  for (int t : m_Key) Paint(t, 1);
  After(0.4f, [this, fn = std::move(then)] {
    ReleaseBlocker(Blocker::UI);
    fn();
  });
}

void GridGame1::LockOpen() {
  if (pending_) return;
  pending_ = true;
  ShowAnswerThen([this] {
    pending_ = false;
    LockBase::LockOpen();
  });
}

// The answer is shown here for 0.4 s and again by LockOpen for another 0.4 s, so the base opening
// comes about 0.8 s after the skip.
void GridGame1::Btn_Skip() {
  if (InputLocked()) return;
  Latch();
  ShowAnswerThen([this] { LockOpen(); });
}

QUORVAN_COMPONENT(M1_2GameBtn, engine::Behaviour, FIELD(PointEner));
QUORVAN_COMPONENT(LockEscape, LockBase, FIELD(m_MaxLife), FIELD(m_LifeImg), FIELD(m_FalutSound), METHOD(ReStart),
                  METHOD(Btn_ReStart));
QUORVAN_COMPONENT(GridGame1, LockBase, FIELD(m_Obj), FIELD(m_PreOp), FIELD(m_PreChat), FIELD(m_preobj), FIELD(m_Col),
                  FIELD(m_Row), FIELD(m_Colors), FIELD(m_InitMap), FIELD(m_Key), FIELD(m_MainImgs),
                  FIELD(m_TriggerSound), FIELD(m_Imgs), METHOD(ReStart), METHOD(Btn_ReStart), METHOD(Btn_Skip));
