/*
 * Runs a sliding-piece puzzle on a grid whose cells hold -1 for a wall, 0 for free, or the number
 * of the piece standing there. TapeCaseGame owns the grid; each TapeCaseGameBtn lifts itself off
 * it when a drag begins, picks a direction while dragged, and on release slides and writes itself
 * back. Wait then fires the event that CloseInit has tied to CheckVictory. In all coordinates x is
 * the row, counted from the top, and y is the column.
 */
#include "puzzles/locks/tape_case_game.h"

#include <cmath>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "puzzles/locks/drag_support.h"
#include "ui/sound_manager.h"

// ---- TapeCaseGame ----

const TapeCaseGame::Map& TapeCaseGame::WallMap() {
  // Built once on first use and then copied by ReStart. Row 1, "##...####", for instance, leaves
  // columns 2 to 4 free.
  static const Map map = [] {
    static const char* rows[kRows] = {
        "#########", "##...####", "##.#..###", "##.##.###", "#......##", "#.####.##",
        "#.####..#", "#..#...##", "##...####", "###.#####", "#########",
    };
    Map m{};
    for (int x = 0; x < kRows; ++x)
      for (int y = 0; y < kCols; ++y) m[x][y] = rows[x][y] == '#' ? -1 : 0;
    return m;
  }();
  return map;
}

int TapeCaseGame::At(int x, int y) const {
  // Off the map reads as a wall, so a slide stops there too.
  if (x < 0 || y < 0 || x >= kRows || y >= kCols) return -1;
  return m_Map[x][y];
}

void TapeCaseGame::Set(int x, int y, int value) {
  if (x < 0 || y < 0 || x >= kRows || y >= kCols) {
    ReportFault("a piece off the map");
    return;
  }
  m_Map[x][y] = value;
}

std::vector<TapeCaseGameBtn*> TapeCaseGame::Pieces() const {
  std::vector<TapeCaseGameBtn*> out;
  for (const auto& trigger : m_Triggers)
    if (auto* piece = trigger ? trigger->GetComponent<TapeCaseGameBtn>() : nullptr) out.push_back(piece);
  return out;
}

void TapeCaseGame::ReStart() {
  if (InputLocked()) return;
  // The fresh wall map wipes every old piece cell before the pieces are entered again at their
  // starting cells.
  m_Map = WallMap();
  for (TapeCaseGameBtn* piece : Pieces()) {
    // 0 marks a free cell, so a piece with that number would not stop the others.
    if (piece->m_keyIndex == 0) ReportFault("a piece numbered 0");
    // These starting cells are recorded by the piece's Awake, which must have run by now.
    Set(piece->m_InitPosX, piece->m_InitPosY, piece->m_keyIndex);
    piece->InitPos();
  }
}

void TapeCaseGame::Btn_Reset() {
  if (InputLocked()) return;
  SoundManager::PlayBtnClick();
  ReStart();
}

void TapeCaseGame::CloseInit() {
  CheckArrays();
  ReStart();
  engine::Ref<TapeCaseGame> self(this);
  for (TapeCaseGameBtn* piece : Pieces()) {
    // CloseInit can run more than once; a second listener on a piece would repeat the check after
    // each slide.
    if (!drag_math::FirstWiring(wired_, piece)) continue;
    piece->OnEndDragEvent.AddListener(self, [self] {
      if (self) self->CheckVictory();
    });
  }
}

void TapeCaseGame::CheckVictory() {
  if (InputLocked()) return;
  // Each key names a cell and the piece wanted there: {9, 3, 1} asks for piece 1 in the only free
  // cell of row 9.
  for (const Key& key : m_Key)
    if (At(key.x, key.y) != key.m_KeyIndex) return;
  Latch();
  LockOpen();
}

void TapeCaseGame::Open() {
  LockBase::Open();
  // Tested at each opening, so a prerequisite finished since the last one takes effect now.
  if (DataMgr::IsDo(m_PreOp)) {
    ActiveObject(m_PreActiveObj, true);
    ActiveObject(m_PreDisObj, false);
  }
}

// ---- TapeCaseGameBtn ----

void TapeCaseGameBtn::Awake() {
  m_MoveTrans = engine::RectTransform::Of(gameObject());
  if (m_TapeCaseGame) m_MoveDis = m_TapeCaseGame->m_MoveDis;
  myImage = gameObject()->GetComponent<engine::Image>();
  m_Camera = drag_math::InterfaceCamera();
  if (engine::GameObject* parent = gameObject()->parent()) m_Parent = engine::RectTransform::Of(parent);
  m_MoveDir = {};
  m_InitPos = m_MoveTrans->anchoredPosition();
  m_InitPosX = PosX;
  m_InitPosY = PosY;
}

void TapeCaseGameBtn::InitPos() {
  if (engine::RectTransform* t = m_MoveTrans.Get()) {
    engine::Tweens::Kill(t);
    t->SetAnchoredPosition(m_InitPos);
  }
  NowX = PosX = m_InitPosX;
  NowY = PosY = m_InitPosY;
}

void TapeCaseGameBtn::OnBeginDrag(engine::PointerEventData& /*e*/) {
  TapeCaseGame* game = m_TapeCaseGame.Get();
  if (!game || game->InputLocked() || (myImage && !myImage->raycastTarget)) return;
  dragging_ = true;
  // The piece leaves its cell for the length of the drag. Left in the map, its number would stay
  // behind after the slide and block the old cell.
  game->Set(PosX, PosY, 0);
  if (m_MoveTrans) m_OldPos = m_MoveTrans->anchoredPosition();
  NowX = PosX;
  NowY = PosY;
  if (myImage) myImage->sprite = m_SelectImg;
  SoundManager::PlayBtnClick();
}

void TapeCaseGameBtn::OnDrag(engine::PointerEventData& e) {
  if (!dragging_ || !m_MoveTrans || !m_Parent) return;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(m_Parent.Get(), e.position, m_Camera.Get(),
                                                                   m_NowPos);
  // The piece does not follow the pointer; only the direction from the piece to the pointer
  // counts. An offset of (10, -4) is longer than the default dead zone of 7 and mostly horizontal,
  // so dir becomes 2.
  m_MoveDir = m_NowPos - m_MoveTrans->anchoredPosition();
  if (m_MoveDir.magnitude() <= DeadZone) return;
  const float x = m_MoveDir.x, y = m_MoveDir.y;
  if (std::fabs(x) > std::fabs(y)) dir = x > 0 ? 2 : 0;
  else dir = y > 0 ? 1 : 3;
}

void TapeCaseGameBtn::CheckPass() {
  TapeCaseGame* game = m_TapeCaseGame.Get();
  if (!game) return;
  // Row and column steps for dir 0 left, 1 up, 2 right and 3 down. From (4, 1), dir 2 runs to (4,
  // 6), because (4, 7) is a wall.
  static const int step[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
  if (dir < 0 || dir > 3) return;
  // The border is walls all round, so a slide always stops on the map.
  while (game->At(NowX + step[dir][0], NowY + step[dir][1]) == 0) {
    NowX += step[dir][0];
    NowY += step[dir][1];
  }
}

void TapeCaseGameBtn::OnEndDrag(engine::PointerEventData& /*e*/) {
  TapeCaseGame* game = m_TapeCaseGame.Get();
  if (!dragging_ || !game) return;
  dragging_ = false;
  // No new drag may begin during the slide; Wait turns this back on after 0.41 s, just past the
  // 0.4 s tween.
  if (myImage) myImage->raycastTarget = false;
  CheckPass();
  if (engine::RectTransform* t = m_MoveTrans.Get()) {
    // Columns grow to the right, but rows grow downwards while the screen's y grows upwards, hence
    // the reversed difference. With m_CellDis 100, going from (4, 2) up to (1, 2) moves the piece
    // by (0, 300).
    const engine::Vector2 by{game->m_CellDis * static_cast<float>(NowY - PosY),
                             game->m_CellDis * static_cast<float>(PosX - NowX)};
    engine::DOAnchorPos(t, t->anchoredPosition() + by, 0.4f);
  }
  // Only now, as the distance above needs the old cell. The map must hold the new cell before Wait
  // runs the check.
  PosX = NowX;
  PosY = NowY;
  game->Set(PosX, PosY, m_keyIndex);
  if (myImage) myImage->sprite = m_NormalImg;
  // Owned by the piece: it dies with the lock's pop-up, never runs into a later chapter.
  if (engine::World* world = gameObject()->world())
    world->Delay(engine::Ref<engine::Object>(this), 0.41f, [this] { Wait(); });
}

void TapeCaseGameBtn::Wait() {
  // The check comes first, so that a slide which solves the puzzle is already locked when the next
  // test decides about clicks.
  OnEndDragEvent.Invoke();
  TapeCaseGame* game = m_TapeCaseGame.Get();
  if (myImage && !(game && game->InputLocked())) myImage->raycastTarget = true;
  Log::i("end");
}

QUORVAN_RECORD(TapeCaseGame::Key, FIELD(x), FIELD(y), FIELD(m_KeyIndex));
QUORVAN_COMPONENT(TapeCaseGame, LockBase, FIELD(m_Key), FIELD(m_CellDis), FIELD(m_MoveDis), FIELD(m_ZeroPoint),
                  FIELD(m_PreOp), FIELD(m_PreActiveObj), FIELD(m_PreDisObj), METHOD(ReStart), METHOD(Btn_Reset),
                  METHOD(CheckVictory));
QUORVAN_COMPONENT(TapeCaseGameBtn, engine::Behaviour, FIELD(m_keyIndex), FIELD(DeadZone), FIELD(PosX), FIELD(PosY),
                  FIELD(m_TapeCaseGame), FIELD(m_NormalImg), FIELD(m_SelectImg), FIELD(OnEndDragEvent));
