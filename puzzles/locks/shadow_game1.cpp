/*
 * Runs two puzzles in which a first tap selects and a second tap swaps. In both, CloseInit lays
 * out the start order, Btn_TriggerClick blocks input for the half-second slide, and a delayed step
 * then unblocks it and calls CheckVictory, which goes on to LockOpen. ShadowGame1 indexes its
 * state by place and swaps it after the slide, while SwitchBookGame indexes by book and swaps it
 * before. The swapping_ flag covers the slide in both, so that no second swap can start on
 * half-moved items.
 */
#include "puzzles/locks/shadow_game1.h"

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "gamedata/game_data_manager.h"
#include "ui/anim_components.h"

namespace {

std::string NameOf(const ShadowGameInfo1& info) { return info.m_Img ? info.m_Img->gameObject()->name() : "(none)"; }

}  // namespace

// ---- ShadowGame1 ----

void ShadowGame1::CheckArrays() {
  // Both arrays are read with the same place number: m_InitPos[p] names the object that starts at
  // place p, and m_InitInfos[p].m_Pos is where that place lies.
  if (m_InitPos.size() != m_InitInfos.size()) ReportFault("m_InitPos and m_InitInfos differ in length");
  if (m_Triggers.size() > m_InitPos.size()) ReportFault("a place trigger past m_InitPos");
  for (int start : m_InitPos)
    if (start < 0 || static_cast<size_t>(start) >= m_InitInfos.size()) ReportFault("a start object past m_InitInfos");
}

// Extends the line from the light through the object to m_Depth. With the light at (0, 0, 0), a
// depth of 10 and an object at (2, 1, 5), dz is 5 and the shadow lands at (4, 2). It reads the
// object's present position, so it is right in the middle of a slide too.
engine::Vector2 ShadowGame1::CalPos2(const ShadowGameInfo1& info) const {
  const engine::Vector3 p = info.m_Img ? info.m_Img->anchoredPosition3D() : engine::Vector3{};
  float dz = p.z - m_LightPos.z;
  // An object level with the light would divide by zero; a distance of 1 stands in.
  if (dz == 0) dz = 1;
  return {m_LightPos.x + (p.x - m_LightPos.x) / dz * m_Depth, m_LightPos.y + m_Depth * (p.y - m_LightPos.y) / dz};
}

engine::Vector2 ShadowGame1::CalPos(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_Indexs.size()) return {};
  const int at = m_Indexs[static_cast<size_t>(index)];
  if (at < 0 || static_cast<size_t>(at) >= m_Infos.size()) return {};
  const engine::Vector3 p = m_Infos[static_cast<size_t>(at)].m_Pos;
  float dz = p.z - m_LightPos.z;
  if (dz == 0) dz = 1;
  return {(p.x - m_LightPos.x) / dz * m_Depth, m_Depth * (p.y - m_LightPos.y) / dz};
}

void ShadowGame1::PlaceShadow(const ShadowGameInfo1& info) {
  if (engine::RectTransform* shadow = info.m_ImgsShadow.Get()) shadow->SetAnchoredPosition(CalPos2(info));
}

// Builds two parallel arrays by place: m_Indexs[p] is the number of the object standing at p, and
// m_Infos[p] is that object's record. With m_InitPos {2, 0, 1}, object 2 starts at place 0, object
// 0 at place 1 and object 1 at place 2.
void ShadowGame1::CloseInit() {
  LockBase::CloseInit();
  m_Indexs.clear();
  m_Infos.clear();
  for (size_t p = 0; p < m_InitPos.size() && p < m_InitInfos.size(); ++p) {
    const int start = m_InitPos[p];
    if (start < 0 || static_cast<size_t>(start) >= m_InitInfos.size()) {
      // The placeholder keeps later places at their own index. As -1 equals no place number,
      // CheckVictory cannot succeed while it is there.
      m_Indexs.push_back(-1);
      m_Infos.emplace_back();
      continue;
    }
    m_Indexs.push_back(start);
    m_Infos.push_back(m_InitInfos[static_cast<size_t>(start)]);
    // The position comes from record p, the place, and not from the object's own record, which
    // holds the place where it belongs.
    if (engine::RectTransform* img = m_Infos.back().m_Img.Get()) img->SetAnchoredPosition3D(m_InitInfos[p].m_Pos);
  }
  // Shadows follow only after the objects have been set down, because the projection reads their
  // live positions.
  for (const ShadowGameInfo1& info : m_Infos) PlaceShadow(info);
  lastClick = -1;
  swapping_ = false;
}

// A selection does not outlive the view, so the first tap after reopening starts a new pair.
void ShadowGame1::OnDisable() {
  LockBase::OnDisable();
  lastClick = -1;
}

// The projection divides by depth, so a shadow need not travel evenly while its object does; it is
// worked out afresh each frame instead of being tweened. The record is taken by value because the
// coroutine runs on while m_Infos is being swapped.
engine::Routine ShadowGame1::Move(ShadowGameInfo1 info, float seconds) {
  float elapsed = 0;
  while (elapsed < seconds) {
    co_await engine::EndOfFrame();
    PlaceShadow(info);
    if (engine::World* w = gameObject()->world()) elapsed += static_cast<float>(w->time().deltaTime);
    co_await engine::NextFrame();
  }
}

void ShadowGame1::Btn_TriggerClick(int index) {
  if (swapping_ || !InRange(index, m_Indexs.size(), "m_InitPos")) return;
  // A second tap on the same place leaves it selected.
  if (index == lastClick) return;
  if (lastClick < 0) {
    lastClick = index;
    return;
  }
  const int q = lastClick;
  const size_t qi = static_cast<size_t>(q), pi = static_cast<size_t>(index);
  Log::i("last " + std::to_string(q) + " " + NameOf(m_Infos[qi]));
  Log::i("index " + std::to_string(index) + " " + NameOf(m_Infos[pi]));
  swapping_ = true;
  HoldBlocker(Blocker::UI);
  // Copies, because the delayed step still needs to know which object left which place. Each
  // object slides to the position of the other's place.
  const ShadowGameInfo1 atQ = m_Infos[qi], atP = m_Infos[pi];
  if (engine::RectTransform* img = atQ.m_Img.Get()) engine::DOAnchorPos3D(img, m_InitInfos[pi].m_Pos, 0.5f);
  if (engine::RectTransform* img = atP.m_Img.Get()) engine::DOAnchorPos3D(img, m_InitInfos[qi].m_Pos, 0.5f);
  // The shadows are animated only while the object is active; the delayed step below places them
  // in either case.
  if (gameObject()->activeInHierarchy()) {
    StartCoroutine(Move(atQ, 0.5f));
    StartCoroutine(Move(atP, 0.5f));
  }
  // Objects and shadows are first set exactly on their new places, whatever point the tweens and
  // coroutines have reached. The arrays are swapped next, and CheckVictory must come last because
  // it reads the new order.
  After(0.5f, [this, q, index, atQ, atP] {
    if (engine::RectTransform* img = atQ.m_Img.Get())
      img->SetAnchoredPosition3D(m_InitInfos[static_cast<size_t>(index)].m_Pos);
    if (engine::RectTransform* img = atP.m_Img.Get())
      img->SetAnchoredPosition3D(m_InitInfos[static_cast<size_t>(q)].m_Pos);
    PlaceShadow(atQ);
    PlaceShadow(atP);
    ReleaseBlocker(Blocker::UI);
    std::swap(m_Indexs[static_cast<size_t>(q)], m_Indexs[static_cast<size_t>(index)]);
    std::swap(m_Infos[static_cast<size_t>(q)], m_Infos[static_cast<size_t>(index)]);
    lastClick = -1;
    swapping_ = false;
    CheckVictory();
  });
}

// Solved when each place holds the object of its own number: {0, 1, 2} passes, {0, 2, 1} fails at
// place 1. An empty order never counts as solved.
void ShadowGame1::CheckVictory() {
  if (InputLocked() || m_Indexs.empty()) return;
  for (size_t p = 0; p < m_Indexs.size(); ++p)
    if (m_Indexs[p] != static_cast<int>(p)) return;
  Latch();
  LockOpen();
}

void ShadowGame1::LockOpen() {
  Latch();
  // Held through the solve animation and released first thing in afterAnim, so every path must
  // reach that callback.
  HoldBlocker(Blocker::UI);
  ActiveObject(m_AnimBeforeFalse, false);
  // The callbacks may run after the lock has gone, so they hold a reference they can test instead
  // of a bare this.
  engine::Ref<ShadowGame1> self(this);
  auto afterAnim = [self] {
    if (!self) return;
    self->ReleaseBlocker(Blocker::UI);
    // The done key is saved only once the end chat has closed.
    if (self->m_EndChat.empty()) {
      // The qualified name matters: a plain LockOpen() would dispatch back to this override and
      // start the animation again.
      self->LockBase::LockOpen();
      return;
    }
    self->StartChat(
        self->m_EndChat,
        [self] {
          if (self) self->LockBase::LockOpen();
        },
        true);
  };
  // Without an animation the callback runs at once, which also releases the blocker.
  if (AnimBase* anim = m_Anim.Get()) anim->PlayAnim(afterAnim);
  else afterAnim();
}

// ---- SwitchBookGame ----

void SwitchBookGame::CheckArrays() {
  // m_Keys sets the number of books. Triggers and start slots must match it exactly, while labels
  // and label sprites may run longer.
  const size_t books = m_Keys.size();
  if (m_Triggers.size() != books || m_InitIndex.size() != books || m_BookInfos.size() < books ||
      m_BookKeyImg.size() < books)
    ReportFault("the book arrays differ in length");
  for (auto* slots : {&m_InitIndex, &m_Keys})
    for (int s : *slots)
      if (s < 0 || static_cast<size_t>(s) >= InitPoss.size()) ReportFault("a slot past InitPoss");
}

// The object that carries a book's trigger is the book itself, so the thing tapped is the thing
// moved.
engine::RectTransform* SwitchBookGame::Book(int book) const {
  if (book < 0 || static_cast<size_t>(book) >= m_Triggers.size() || !m_Triggers[static_cast<size_t>(book)])
    return nullptr;
  return engine::RectTransform::Of(m_Triggers[static_cast<size_t>(book)]->gameObject());
}

// On false, `out` is left as it was, so callers must test the result before using it.
bool SwitchBookGame::SlotPos(int slot, engine::Vector2& out) const {
  if (slot < 0 || static_cast<size_t>(slot) >= InitPoss.size() || !InitPoss[static_cast<size_t>(slot)]) return false;
  out = InitPoss[static_cast<size_t>(slot)]->anchoredPosition();
  return true;
}

// The sprite depends on both numbers: the book picks the set, the slot picks the picture in it. A
// slot without a sprite leaves the old label showing.
void SwitchBookGame::Label(int book, int slot) {
  if (book < 0 || static_cast<size_t>(book) >= m_BookKeyImg.size() || static_cast<size_t>(book) >= m_BookInfos.size())
    return;
  engine::Image* label = m_BookKeyImg[static_cast<size_t>(book)].Get();
  const auto& sprites = m_BookInfos[static_cast<size_t>(book)].m_KeyImg;
  if (label && slot >= 0 && static_cast<size_t>(slot) < sprites.size())
    label->sprite = sprites[static_cast<size_t>(slot)];
}

void SwitchBookGame::Place(const std::vector<int>& slots) {
  for (size_t b = 0; b < slots.size(); ++b) {
    engine::Vector2 at;
    engine::RectTransform* book = Book(static_cast<int>(b));
    if (book && SlotPos(slots[b], at)) {
      // A slide still running would go on moving the book after it has been put down.
      engine::Tweens::Kill(engine::TweenTarget(book), false);
      book->SetAnchoredPosition(at);
    }
    Label(static_cast<int>(b), slots[b]);
  }
}

void SwitchBookGame::OnEnable() {
  LockBase::OnEnable();
  m_LastIndex = -1;
}

void SwitchBookGame::CloseInit() {
  LockBase::CloseInit();
  // Sized by m_Keys, so a shorter m_InitIndex leaves the remaining books at slot 0 and a longer
  // one is cut off.
  m_MyKeys.assign(m_Keys.size(), 0);
  for (size_t b = 0; b < m_MyKeys.size() && b < m_InitIndex.size(); ++b) m_MyKeys[b] = m_InitIndex[b];
  Place(m_MyKeys);
  m_LastIndex = -1;
  swapping_ = false;
}

void SwitchBookGame::OpenInit() {
  LockBase::OpenInit();
  m_MyKeys = m_Keys;
  Place(m_Keys);
}

// Here `index` is a book, and m_MyKeys[book] is its slot. From {2, 0, 1}, tapping books 0 and 1
// sends book 1 to slot 2 and book 0 to slot 0, giving {0, 2, 1}.
void SwitchBookGame::Btn_TriggerClick(int index) {
  if (swapping_) return;
  PlaySound(m_TriggerSound);
  if (!InRange(index, m_MyKeys.size(), "m_Keys")) return;
  if (m_LastIndex < 0) {
    m_LastIndex = index;
    return;
  }
  if (index == m_LastIndex) return;
  const int a = m_LastIndex, b = index;
  const size_t ai = static_cast<size_t>(a), bi = static_cast<size_t>(b);
  Log::i("动了吗");
  swapping_ = true;
  HoldBlocker(Blocker::UI);
  engine::Vector2 slotA, slotB;
  // Both targets are read before the swap below, which is why they cross over: book b goes to
  // slotA and book a to slotB.
  const bool haveA = SlotPos(m_MyKeys[ai], slotA), haveB = SlotPos(m_MyKeys[bi], slotB);
  if (engine::RectTransform* book = Book(b); book && haveA) engine::DOAnchorPos(book, slotA, 0.5f);
  if (engine::RectTransform* book = Book(a); book && haveB) engine::DOAnchorPos(book, slotB, 0.5f);
  std::swap(m_MyKeys[ai], m_MyKeys[bi]);
  Log::i("第" + std::to_string(b) + "位置是" + std::to_string(m_MyKeys[bi]));
  Log::i("第" + std::to_string(a) + "个位置是" + std::to_string(m_MyKeys[ai]));
  Label(b, m_MyKeys[bi]);
  Label(a, m_MyKeys[ai]);
  m_LastIndex = -1;
  After(0.5f, [this] {
    ReleaseBlocker(Blocker::UI);
    swapping_ = false;
    // The first-move chat is offered after any swap until its "WatchChat" entry is set.
    if (!m_FirstMoveChat.empty() && !GameDataManager::GetOpreationData("WatchChat" + m_FirstMoveChat))
      StartChat(m_FirstMoveChat, nullptr, true);
    CheckVictory();
  });
}

void SwitchBookGame::CheckVictory() {
  // The empty test is needed because two empty orders would compare equal.
  if (InputLocked() || m_MyKeys.empty() || m_MyKeys != m_Keys) return;
  Latch();
  LockOpen();
}

// Sets the key order first, so the shelf looks solved even when this is called without a winning
// swap. The end chat is only started here; the base sequence does not wait for it.
void SwitchBookGame::LockOpen() {
  m_MyKeys = m_Keys;
  Place(m_Keys);
  if (!m_EndChat.empty()) StartChat(m_EndChat, nullptr, true);
  LockBase::LockOpen();
}

void SwitchBookGame::ReStart() {
  // Refused during a slide, whose delayed step is still to come.
  if (InputLocked() || swapping_) return;
  m_MyKeys = m_InitIndex;
  Place(m_InitIndex);
  m_LastIndex = -1;
}

void SwitchBookGame::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

QUORVAN_RECORD(ShadowGameInfo1, FIELD(m_Img), FIELD(m_ImgsShadow), FIELD(m_Pos));
QUORVAN_RECORD(BookInfo1, FIELD(m_KeyImg));
QUORVAN_COMPONENT(ShadowGame1, LockBase, FIELD(m_Depth), FIELD(m_LightPos), FIELD(m_InitInfos), FIELD(m_InitPos),
                  FIELD(m_Anim), FIELD(m_EndChat), FIELD(m_AnimBeforeFalse), METHOD(CheckVictory));
QUORVAN_COMPONENT(SwitchBookGame, LockBase, FIELD(InitPoss), FIELD(m_InitIndex), FIELD(m_Keys), FIELD(m_BookKeyImg),
                  FIELD(m_TriggerSound), FIELD(m_BookInfos), FIELD(m_FirstMoveChat), FIELD(m_EndChat),
                  METHOD(CheckVictory), METHOD(ReStart), METHOD(Btn_ReStart));
