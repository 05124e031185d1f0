#include "puzzles/locks/lock_text_base.h"

#include "engine/tween/shortcuts.h"
#include "foundation/text_count.h"
#include "puzzles/locks/lock_kit.h"
#include "scenes/operation_base.h"

using lock_kit::At;
using lock_kit::SetText;

namespace {

// One code point as UTF-8; codes outside Unicode show nothing.
std::string Utf8(int code) { return TextCount::FromCodePoint(code); }

std::string LetterOf(int offset) { return Utf8(65 + offset); }

template <class T>
std::vector<engine::RectTransform*> Rects(const std::vector<engine::Ref<T>>& refs) {
  std::vector<engine::RectTransform*> out;
  for (const auto& r : refs) out.push_back(r ? engine::RectTransform::Of(r->gameObject()) : nullptr);
  return out;
}

}  // namespace

// ---- the shared wheel ----

bool LockWheelBase::StepWheel(int index, int modulus) {
  if (modulus < 1) return false;  // logged by the array check
  if (!InRange(index, m_MyKey.size(), "m_Key")) return false;
  m_MyKey[index] = (m_MyKey[index] + 1) % modulus;
  return true;
}

void LockWheelBase::CheckWheels(int modulus, size_t symbols, const char* what) {
  if (modulus < 1) ReportFault("m_MaxKey below 1");
  if (m_Triggers.size() > m_Key.size()) ReportFault("a trigger past m_Key");
  if (m_Triggers.size() > symbols) ReportFault(std::string("a trigger past ") + what);
}

bool LockWheelBase::AllRight() const {
  if (m_MyKey.size() != m_Key.size()) return false;
  for (size_t i = 0; i < m_MyKey.size(); ++i)
    if (m_MyKey[i] != m_Key[i]) return false;
  return true;
}

void LockWheelBase::SetTriggerButton(int index, bool value) {
  if (engine::Image* t = At(m_Triggers, index))
    if (auto* b = t->GetComponent<engine::Button>()) b->interactable = value;
}

void LockWheelBase::SetTriggerButtons(bool value) {
  for (int i = 0; i < static_cast<int>(m_Triggers.size()); ++i) SetTriggerButton(i, value);
}

void LockWheelBase::RecordRests(const std::vector<engine::RectTransform*>& items, std::vector<engine::Vector2>& rests) {
  if (restsRecorded_) return;
  restsRecorded_ = true;
  rests.clear();
  for (engine::RectTransform* r : items) rests.push_back(r ? r->anchoredPosition() : engine::Vector2());
}

void LockWheelBase::RollText(int index, engine::Graphic* front, const std::vector<engine::Vector2>& rests,
                             engine::Vector2 dir, std::function<void()> show) {
  const engine::Vector2 rest = index < static_cast<int>(rests.size()) ? rests[index] : engine::Vector2();
  Roll(index, front ? engine::RectTransform::Of(front->gameObject()) : nullptr, rest, dir, std::move(show));
}

void LockWheelBase::Roll(int index, engine::RectTransform* front, engine::Vector2 rest, engine::Vector2 dir,
                         std::function<void()> show) {
  SetTriggerButton(index, false);
  if (front) engine::DOAnchorPos(front, rest + dir, 0.15f);
  engine::Ref<engine::RectTransform> ref(front);
  // The wheel's button comes back even when the lock opened meanwhile.
  After(0.16f, [this, index, ref, rest, fn = std::move(show)] {
    SetTriggerButton(index, true);
    if (fn) fn();
    if (engine::RectTransform* r = ref.Get()) {
      engine::Tweens::Kill(engine::TweenTarget(r));
      r->SetAnchoredPosition(rest);
    }
  });
}

// ---- the rolling wheels ----

void LockRollingWheelBase::CloseInit() {
  m_MyKey.assign(m_Key.size(), 0);
  if (m_MoveDir != engine::Vector2()) RecordRests(Rects(m_Texts), m_Trans);
  LockBase::CloseInit();
}

void LockRollingWheelBase::OpenInit() {
  for (size_t i = 0; i < m_Key.size(); ++i)
    SetText(m_Texts, static_cast<int>(i), Symbol(static_cast<int>(i), m_Key[i]));
  LockBase::OpenInit();
}

void LockRollingWheelBase::Btn_TriggerClick(int index) {
  PlaySound(TriggerSound());
  if (!StepWheel(index, WheelSize(index))) return;
  if (m_MoveDir == engine::Vector2()) SetText(m_Texts, index, Symbol(index, m_MyKey[index]));
  else RollWheel(index);
  if (AllRight()) DeferSolve(SolveDelay(), SolveBlocker(), [this] { LockOpen(); });
}

void LockRollingWheelBase::RollWheel(int index) {
  RollText(index, At(m_Texts, index), m_Trans, m_MoveDir, [this, index] { ShowRolled(index); });
}

void LockRollingWheelBase::ShowRolled(int index) {
  const int n = WheelSize(index);
  if (!InRange(index, m_MyKey.size(), "m_Key") || n < 1) return;
  SetText(m_Texts, index, Symbol(index, m_MyKey[index]));
  SetText(m_Texts2, index, Symbol(index, (m_MyKey[index] + 1) % n));
}

// ---- LockTextBase ----

void LockTextBase::CheckArrays() { CheckWheels(m_MaxKey, m_Texts.size(), "m_Texts"); }

void M1_LockBox::LockOpen() {
  if (engine::Transform* hook = m_LockHook.Get()) engine::DOLocalMoveY(hook, 255, 0.4f);
  DeferSolve(0.7f, Blocker::UI, [this] { LockBase::LockOpen(); });
}

// ---- LockTextKai ----

void LockTextKai::CheckArrays() { CheckWheels(m_MaxKey, m_Texts.size(), "m_Texts"); }

void LockTextKai::CloseInit() {
  m_MyKey.assign(m_Key.size(), 0);
  LockBase::CloseInit();
}

void LockTextKai::OpenInit() {
  for (size_t i = 0; i < m_Key.size(); ++i) SetText(m_Texts, static_cast<int>(i), std::to_string(m_Key[i]));
  LockBase::OpenInit();
}

void LockTextKai::Btn_TriggerClick(int index) {
  PlaySound("button");
  if (!StepWheel(index, m_MaxKey)) return;
  SetText(m_Texts, index, std::to_string(m_MyKey[index]));
  if (AllRight()) {
    SetTriggerButtons(false);
    DeferSolve(0.5f, Blocker::None, [this] { LockOpen(); });
  }
}

void LockTextKai::LockOpen() {
  LockBase::LockOpen();
  for (const auto& op : m_CompleteOperation)
    if (op) op->CompleteTween(nullptr);
}

// ---- LockAlphabet ----

void LockAlphabet::CheckArrays() { CheckWheels(m_MaxKey, m_Texts.size(), "m_Texts"); }

void LockAlphabet::CloseInit() {
  m_MyKey.assign(m_Key.size(), 0);
  LockBase::CloseInit();
}

void LockAlphabet::OpenInit() {
  for (size_t i = 0; i < m_Key.size(); ++i) SetText(m_Texts, static_cast<int>(i), LetterOf(m_Key[i]));
  LockBase::OpenInit();
}

void LockAlphabet::Btn_TriggerClick(int index) {
  PlaySound("button");
  if (!StepWheel(index, m_MaxKey)) return;
  SetText(m_Texts, index, LetterOf(m_MyKey[index]));
  if (AllRight()) {
    Latch();
    LockOpen();
  }
}

// ---- LockAlphabet2 ----

std::string LockAlphabet2::Letter(int position) const {
  if (position < 0 || static_cast<size_t>(position) >= m_SelectKey.size()) return {};
  return LetterOf(m_SelectKey[position]);
}

void LockAlphabet2::CheckArrays() {
  if (m_SelectKey.empty()) ReportFault("an empty m_SelectKey");
  if (m_Triggers.size() > m_Key.size()) ReportFault("a trigger past m_Key");
  if (m_Triggers.size() > m_Texts.size()) ReportFault("a trigger past m_Texts");
}

// ---- LockMixPassword ----

int LockMixPassword::ListSize(int wheel) const {
  return wheel >= 0 && static_cast<size_t>(wheel) < m_SelectKey.size()
             ? static_cast<int>(m_SelectKey[wheel].m_Index.size())
             : 0;
}

std::string LockMixPassword::Symbol(int wheel, int position) const {
  if (position < 0 || position >= ListSize(wheel)) return {};
  return Utf8(m_SelectKey[wheel].m_Index[position]);
}

void LockMixPassword::CheckArrays() {
  if (m_Triggers.size() > m_Key.size()) ReportFault("a trigger past m_Key");
  if (m_Triggers.size() > m_Texts.size()) ReportFault("a trigger past m_Texts");
  for (int i = 0; i < static_cast<int>(m_Triggers.size()); ++i)
    if (ListSize(i) < 1) ReportFault("an empty symbol list for wheel " + std::to_string(i));
}

// ---- LockDrawer ----

std::shared_ptr<engine::Sprite> LockDrawer::Picture(int position) const {
  return position >= 0 && static_cast<size_t>(position) < PasswordImgs.size() ? PasswordImgs[position] : nullptr;
}

void LockDrawer::CheckArrays() {
  if (m_MaxKey < 1) ReportFault("m_MaxKey below 1");
  if (PasswordImgs.size() < static_cast<size_t>(std::max(m_MaxKey, 0))) ReportFault("fewer PasswordImgs than m_MaxKey");
  if (m_Triggers.size() > m_Key.size()) ReportFault("a trigger past m_Key");
  if (m_Triggers.size() > m_TriggerImgs.size()) ReportFault("a trigger past m_TriggerImgs");
}

void LockDrawer::CloseInit() {
  m_MyKey.assign(m_Key.size(), 0);
  if (m_MoveDir != engine::Vector2()) {
    std::vector<engine::RectTransform*> fronts = Rects(m_TriggerImgs);
    fronts.resize(m_TriggerImgs2.size(), nullptr);
    RecordRests(fronts, m_Trans);
  }
  LockBase::CloseInit();
}

void LockDrawer::Btn_TriggerClick(int index) {
  PlaySound("button");
  if (!StepWheel(index, m_MaxKey)) return;
  auto show = [this, index] {
    if (engine::Image* front = At(m_TriggerImgs, index)) front->sprite = Picture(m_MyKey[index]);
    if (engine::Image* next = At(m_TriggerImgs2, index)) next->sprite = Picture((m_MyKey[index] + 1) % m_MaxKey);
  };
  if (m_MoveDir == engine::Vector2()) {
    if (engine::Image* front = At(m_TriggerImgs, index)) front->sprite = Picture(m_MyKey[index]);
  } else {
    RollText(index, At(m_TriggerImgs, index), m_Trans, m_MoveDir, show);
  }
  if (AllRight()) {
    SetTriggersRaycast(false);
    DeferSolve(0.5f, Blocker::None, [this] { LockOpen(); });
  }
}

// ---- LockSpriteBase ----

void LockSpriteBase::CheckArrays() {
  if (m_Sprites.empty()) ReportFault("an empty m_Sprites");
  if (m_Triggers.size() > m_Key.size()) ReportFault("a trigger past m_Key");
}

void LockSpriteBase::CloseInit() {
  m_MyKey.assign(m_Key.size(), 0);
  LockBase::CloseInit();
}

void LockSpriteBase::OpenInit() {
  for (size_t i = 0; i < m_Key.size() && i < m_Triggers.size(); ++i)
    if (m_Triggers[i] && m_Key[i] >= 0 && static_cast<size_t>(m_Key[i]) < m_Sprites.size())
      m_Triggers[i]->sprite = m_Sprites[m_Key[i]];
  LockBase::OpenInit();
}

void LockSpriteBase::Btn_TriggerClick(int index) {
  if (!StepWheel(index, static_cast<int>(m_Sprites.size()))) return;
  if (engine::Image* t = At(m_Triggers, index)) t->sprite = m_Sprites[m_MyKey[index]];
  if (AllRight()) {
    Latch();
    LockOpen();
  }
}

// ---- LockSliderText ----

void LockSliderText::CheckArrays() { CheckWheels(m_MaxKey, m_ContentTrans.size(), "m_ContentTrans"); }

void LockSliderText::CloseInit() {
  m_MyKey.assign(m_Key.size(), 0);
  LockBase::CloseInit();
}

void LockSliderText::OpenInit() {
  for (size_t i = 0; i < m_Key.size(); ++i)
    if (engine::RectTransform* strip = At(m_ContentTrans, static_cast<int>(i))) {
      engine::Vector2 p = strip->anchoredPosition();
      p.y = m_ItemSpace * static_cast<float>(m_Key[i]);
      strip->SetAnchoredPosition(p);
    }
  LockBase::OpenInit();
}

void LockSliderText::Btn_TriggerClick(int index) {
  if (!StepWheel(index, m_MaxKey)) return;
  engine::RectTransform* strip = At(m_ContentTrans, index);
  const bool right = AllRight();
  if (right) Latch();
  if (!strip) {
    if (right) LockOpen();
    return;
  }
  engine::Tween slide = engine::DOAnchorPosY(strip, m_ItemSpace * static_cast<float>(m_MyKey[index]), 0.1f);
  if (right) {
    engine::Ref<LockSliderText> self(this);
    slide.OnComplete([self] {
      if (self && !self->m_LockOpend) self->LockOpen();
    });
  }
}

// ---- LockMoveBase and LockAlphabetLight ----

std::vector<engine::RectTransform*> LockMoveBase::Sliders() const { return Rects(m_MoveTrans); }

void LockMoveBase::CheckArrays() { CheckWheels(m_MaxKey, m_MoveTrans.size(), "m_MoveTrans"); }

void LockMoveBase::CloseInit() {
  RecordRests(Sliders(), m_RegionPos);
  m_MyKey.assign(m_Key.size(), 0);
  LockBase::CloseInit();
}

void LockMoveBase::OpenInit() {
  RecordRests(Sliders(), m_RegionPos);
  SetTriggersRaycast(false);
  // Placed from the rest, so a second load does not move it twice.
  for (size_t i = 0; i < m_Key.size() && i < m_RegionPos.size(); ++i)
    if (engine::RectTransform* r = At(m_MoveTrans, static_cast<int>(i)))
      r->SetAnchoredPosition(m_RegionPos[i] + m_Distance * static_cast<float>(m_Key[i]));
  LockBase::OpenInit();
}

void LockMoveBase::Slide(int index) {
  engine::RectTransform* r = At(m_MoveTrans, index);
  if (!r || index >= static_cast<int>(m_RegionPos.size())) return;
  engine::DOAnchorPos(r, m_RegionPos[index] + m_Distance * static_cast<float>(m_MyKey[index]), 0.1f);
}

void LockMoveBase::Btn_TriggerClick(int index) {
  if (!StepWheel(index, m_MaxKey)) return;
  Slide(index);
  if (AllRight()) {
    Latch();
    LockOpen();
  }
}

void LockAlphabetLight::Btn_TriggerClick(int index) {
  PlaySound("button");
  if (!StepWheel(index, m_MaxKey)) return;
  Slide(index);
  if (AllRight()) {
    SetTriggerButtons(false);
    DeferSolve(0.8f, Blocker::None, [this] { LockOpen(); });
  }
}

QUORVAN_RECORD(MixPasswordSelectKey, FIELD(m_Index));
QUORVAN_COMPONENT(LockWheelBase, LockBase, FIELD(m_Key), FIELD(m_MyKey));
QUORVAN_COMPONENT(LockRollingWheelBase, LockWheelBase, FIELD(m_Texts), FIELD(m_MoveDir), FIELD(m_Texts2),
                  FIELD(m_Trans));
QUORVAN_COMPONENT(LockTextBase, LockRollingWheelBase, FIELD(m_MaxKey), FIELD(m_TriggerSound), METHOD(MoveAnim),
                  METHOD(ReTouch));
QUORVAN_COMPONENT(M1_LockBox, LockTextBase, FIELD(m_LockHook));
QUORVAN_COMPONENT(LockTextKai, LockWheelBase, FIELD(m_CompleteOperation), FIELD(m_Texts), FIELD(m_MaxKey),
                  FIELD(m_MyKey));
QUORVAN_COMPONENT(LockAlphabet, LockWheelBase, FIELD(m_Texts), FIELD(m_MaxKey), FIELD(test));
QUORVAN_COMPONENT(LockAlphabet2, LockRollingWheelBase, FIELD(m_SelectKey));
QUORVAN_COMPONENT(LockMixPassword, LockRollingWheelBase, FIELD(m_SelectKey));
QUORVAN_COMPONENT(LockDrawer, LockWheelBase, FIELD(PasswordImgs), FIELD(m_TriggerImgs), FIELD(m_MaxKey),
                  FIELD(m_MoveDir), FIELD(m_TriggerImgs2), FIELD(m_Trans));
QUORVAN_COMPONENT(LockSpriteBase, LockWheelBase, FIELD(m_Sprites));
QUORVAN_COMPONENT(LockSliderText, LockWheelBase, FIELD(m_ContentTrans), FIELD(m_MaxKey), FIELD(m_ItemSpace));
QUORVAN_COMPONENT(LockMoveBase, LockWheelBase, FIELD(m_MoveTrans), FIELD(m_MaxKey), FIELD(m_Distance),
                  FIELD(m_RegionPos));
QUORVAN_COMPONENT(LockAlphabetLight, LockMoveBase);
