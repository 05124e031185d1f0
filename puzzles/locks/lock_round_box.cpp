/*
 * Runs four tap-driven locks on one pattern: CloseInit builds the working state from the content
 * arrays, a tap changes that state at once, and a short tween or a new colour shows the result.
 * The handlers then test the state, not the animation, and go on to LockOpen when it fits the
 * target. CheckArrays reports content whose sizes do not agree, while the handlers still check
 * their own bounds before indexing. CloseInit must run before the first tap, because it sizes the
 * vectors that the handlers read.
 */
#include "puzzles/locks/lock_round_box.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "gamedata/game_data_manager.h"
#include "puzzles/locks/lock_kit.h"

using lock_kit::Done;

namespace {

std::string ColorText(engine::Color c) {
  using Quorvan::Core::NumberText;
  return "RGBA(" + NumberText::Write(c.r, 3) + ", " + NumberText::Write(c.g, 3) + ", " + NumberText::Write(c.b, 3) +
         ", " + NumberText::Write(c.a, 3) + ")";
}

// Below 1 a modulus reads nothing: the lock names it once.
bool Modulus(LockBase* lock, int value, const char* name) {
  if (value >= 1) return true;
  lock->ReportFault(std::string(name) + " below 1");
  return false;
}

}  // namespace

// ---- LockRoundBox ----

void LockRoundBox::CheckArrays() {
  Modulus(this, m_MaxKey, "m_MaxKey");
  Modulus(this, m_Divide, "m_Divide");
  // A bar's depth runs from 0 to the ring count inclusive, so m_MoveDis needs one entry more than
  // there are rings: three rings give depths 0 to 3 and four distances.
  if (m_MoveDis.size() < m_Key.size() + 1) ReportFault("a depth past m_MoveDis");
  if (m_Trans.size() < m_Key.size()) ReportFault("a ring past m_Trans");
  if (m_Triggers.size() > m_Key.size()) ReportFault("a ring trigger past m_Key");
  if (m_IronBars.size() < m_IronBarsTrigger.size() || m_IronBarsPoint.size() < m_IronBarsTrigger.size())
    ReportFault("a bar past m_IronBars or m_IronBarsPoint");
  // Btn_IronBar reduces a slot modulo m_MaxKey but looks it up among m_Divide entries, so m_MaxKey
  // may be the smaller of the two but not the larger. With 6 steps and 8 slots, slots 6 and 7 are
  // never asked for.
  if (m_MaxKey > m_Divide) ReportFault("a slot past a ring's Pass (m_MaxKey above m_Divide)");
  for (const Key& ring : m_Key)
    for (int pos : ring.Pos)
      if (pos < 0 || pos >= m_Divide) ReportFault("a gap slot past a ring's Pass");
  for (int point : m_IronBarsPoint)
    if (point < 0 || point >= m_MaxKey) ReportFault("a bar point past m_MaxKey");
}

// Sizes the ring state by m_Key and the bar state by m_IronBarsTrigger, with all rings at step 0
// and all bars out. A gap position outside Pass is skipped, since writing it would run past the
// vector.
void LockRoundBox::CloseInit() {
  m_MyKey.assign(m_Key.size(), 0);
  // Eight steps give -45 degrees each. A count below 1 gives 0 instead of a division by zero.
  m_Power = m_MaxKey >= 1 ? -360.0f / static_cast<float>(m_MaxKey) : 0.0f;
  DeepIndex.assign(m_IronBarsTrigger.size(), 0);
  CirInfos.clear();
  for (const Key& ring : m_Key) {
    CirInfo info(m_Divide);
    for (int pos : ring.Pos)
      if (pos >= 0 && static_cast<size_t>(pos) < info.Pass.size()) info.Pass[static_cast<size_t>(pos)] = true;
    CirInfos.push_back(info);
  }
  for (size_t b = 0; b < m_IronBarsTrigger.size(); ++b)
    WireButton(
        m_IronBarsTrigger[b].Get(), [this, b] { Btn_IronBar(static_cast<int>(b)); }, "bar " + std::to_string(b));
  LockBase::CloseInit();
}

// The turn is added to the ring's present rotation, so degrees is a step and not a target angle.
// Callers must change m_MyKey by the same number of steps, or picture and state drift apart.
void LockRoundBox::TurnRing(size_t ring, float degrees) {
  if (ring >= m_Trans.size()) return;
  if (engine::RectTransform* t = m_Trans[ring].Get())
    engine::DOLocalRotate(t, {0, 0, degrees}, 0.1f, engine::RotateMode::LocalAxisAdd);
}

void LockRoundBox::Btn_TriggerClick(int index) {
  PlaySound("button");
  // A bar counts as in from the first ring it passes, so even a half-pushed bar holds all the
  // rings until it is tapped out.
  for (int depth : DeepIndex)
    if (depth != 0) {  // a bar in holds the rings
      if (!m_BlockedTip.empty()) ShowTopTip(m_BlockedTip);
      return;
    }
  if (!Modulus(this, m_MaxKey, "m_MaxKey") || !InRange(index, m_MyKey.size(), "m_Key")) return;
  m_MyKey[index] = (m_MyKey[index] + 1) % m_MaxKey;
  TurnRing(static_cast<size_t>(index), m_Power);
}

bool LockRoundBox::Gap(size_t ring, int slot) {
  if (ring >= CirInfos.size()) return false;
  const std::vector<bool>& pass = CirInfos[ring].Pass;
  if (slot < 0 || static_cast<size_t>(slot) >= pass.size()) {
    ReportFault("a slot past a ring's Pass");
    return false;
  }
  return pass[static_cast<size_t>(slot)];
}

// Places the bar from its DeepIndex entry, so that entry must be final before the call. Depth 2
// puts it at y = -m_MoveDis[2], and a bar that is out rests at -m_MoveDis[0].
void LockRoundBox::MoveBar(size_t bar) {
  if (bar >= m_IronBars.size() || bar >= DeepIndex.size()) return;
  const int depth = DeepIndex[bar];
  if (depth < 0 || static_cast<size_t>(depth) >= m_MoveDis.size()) {
    ReportFault("a depth past m_MoveDis");
    return;
  }
  if (engine::RectTransform* t = m_IronBars[bar].Get())
    engine::DOAnchorPos(t, {0, -m_MoveDis[static_cast<size_t>(depth)]}, 0.1f);
}

// A tap toggles the bar: one with any depth comes fully out, one at depth 0 is pushed in. A push
// stopped by the first ring tried leaves depth 0, so the next tap pushes again.
void LockRoundBox::Btn_IronBar(int index) {
  PlaySound("button");
  if (!InRange(index, DeepIndex.size(), "m_IronBarsTrigger")) return;
  const size_t b = static_cast<size_t>(index);
  bool pushed = false;
  if (DeepIndex[b] != 0) {
    DeepIndex[b] = 0;
  } else if (Modulus(this, m_MaxKey, "m_MaxKey") && InRange(index, m_IronBarsPoint.size(), "m_IronBarsPoint")) {
    pushed = true;
    Log::i("bar " + std::to_string(index));
    // Rings are tried from the last index down, and the first one without a gap ends the push. The
    // depth is therefore an unbroken run of passed rings, not a count of all rings that happen to
    // line up.
    for (size_t i = m_MyKey.size(); i-- > 0;) {
      // Takes the ring's steps off the bar's fixed point to get the slot in the ring's own frame.
      // With m_MaxKey 8, point 2 and the ring at step 3, 8 + 2 - 3 gives slot 7. The second modulo
      // brings a negative remainder back into range.
      const int s = ((m_MaxKey + m_IronBarsPoint[b] - m_MyKey[i]) % m_MaxKey + m_MaxKey) % m_MaxKey;
      if (!Gap(i, s)) break;
      ++DeepIndex[b];
      Log::i("passed slot " + std::to_string(s));
    }
  }
  MoveBar(b);
  // Without rings, depth 0 would equal the ring count and the test below would pass on a tap, so
  // that case leaves here.
  if (DeepIndex.empty() || CirInfos.empty()) return;
  // A push that stops short says so: the bar alone shows nothing when the last ring stops it.
  if (pushed && DeepIndex[b] != static_cast<int>(CirInfos.size()) && !m_FailTip.empty()) ShowTopTip(m_FailTip);
  for (int depth : DeepIndex)
    if (depth != static_cast<int>(CirInfos.size())) return;
  DeferSolve(0.4f, Blocker::UI, [this] { LockOpen(); });
}

// Slides the bars out first and turns the rings back 0.2 s later, when the 0.1 s slides are over.
// The UI blocker spans that gap, so the hold here and the release in the callback must stay
// paired.
void LockRoundBox::ReStart() {
  if (InputLocked()) return;
  HoldBlocker(Blocker::UI);
  for (size_t b = 0; b < m_IronBars.size(); ++b)
    if (engine::RectTransform* t = m_IronBars[b].Get()) engine::DOAnchorPos(t, {0, 0}, 0.1f);
  std::fill(DeepIndex.begin(), DeepIndex.end(), 0);
  After(0.2f, [this] {
    for (size_t i = 0; i < m_MyKey.size(); ++i) {
      // Undoes exactly the steps taken: a ring at step 3 of -45 degrees stands at -135, so it
      // turns by +135. This must come before the step is cleared.
      TurnRing(i, -(m_Power * static_cast<float>(m_MyKey[i])));
      m_MyKey[i] = 0;
    }
    ReleaseBlocker(Blocker::UI);
  });
}

void LockRoundBox::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

// ---- LockRotateBox ----

void LockRotateBox::CheckArrays() {
  if (!Modulus(this, m_CirNum, "m_CirNum")) return;
  // With m_CirNum 4 there are 8 slots, 4 per turntable, and 16 path markers, 8 per turntable.
  const size_t slots = 2 * static_cast<size_t>(m_CirNum);
  if (m_Key.size() != slots) ReportFault("m_Key is not two turntables of m_CirNum slots");
  if (m_KeyTrans.size() != slots) ReportFault("m_KeyTrans is not two turntables of m_CirNum slots");
  if (m_PathTrans.size() != 2 * slots) ReportFault("m_PathTrans is not 4 markers per token pair");
  if (m_Triggers.size() != 2) ReportFault("not two turntables");
}

// Gate for both move handlers, which index these vectors without further checks. An m_CirNum below
// 1 gives 0 slots and fails, which also keeps the ranges passed to std::rotate valid.
bool LockRotateBox::Usable() const {
  const size_t slots = m_CirNum >= 1 ? 2 * static_cast<size_t>(m_CirNum) : 0;
  return slots && m_Key.size() == slots && m_MyKey.size() == slots && m_KeyTrans.size() == slots &&
         m_Path.size() == 2 * slots;
}

engine::Vector3 LockRotateBox::Marker(int index) const {
  if (m_Path.empty()) return {};
  const int n = static_cast<int>(m_Path.size());
  // Wraps in both directions: with 16 markers, index 16 gives 0 and index -1 gives 15.
  return m_Path[static_cast<size_t>(((index % n) + n) % n)];
}

// A missing marker, trigger or token still adds a zero or null entry, so that the parallel vectors
// keep their indices aligned. m_MyKey names each token by its starting slot, and m_Key is compared
// against those numbers.
void LockRotateBox::CloseInit() {
  m_MyKey.clear();
  for (size_t k = 0; k < m_Key.size(); ++k) m_MyKey.push_back(static_cast<int>(k));
  m_Path.clear();
  for (const auto& marker : m_PathTrans) {
    const engine::Vector2 p = marker ? marker->anchoredPosition() : engine::Vector2{};
    m_Path.push_back({p.x, p.y, 0});
  }
  m_TurnPlateTrans.clear();
  for (const auto& trigger : m_Triggers)
    m_TurnPlateTrans.push_back(
        engine::Ref<engine::RectTransform>(trigger ? engine::RectTransform::Of(trigger->gameObject()) : nullptr));
  m_Angle = m_CirNum >= 1 ? 360.0f / static_cast<float>(m_CirNum) : 0.0f;
  m_Sprites.clear();
  for (const auto& token : m_KeyTrans) {
    engine::Image* image = token ? token->gameObject()->GetComponent<engine::Image>() : nullptr;
    m_Sprites.push_back(image ? image->sprite : nullptr);
  }
  WireButton(
      m_ExchangeTrigger.Get(), [this] { Btn_ExchangeTrigger(); }, "the exchange button");
  LockBase::CloseInit();
}

// A negative plate means both turntables. The exchange button is switched on every call, because
// an exchange can touch a token of whichever turntable is moving.
void LockRotateBox::SetButtons(bool interactable, int plate) {
  auto set = [interactable](engine::Image* image) {
    if (auto* button = image ? image->GetComponent<engine::Button>() : nullptr) button->SetInteractable(interactable);
  };
  set(m_ExchangeTrigger.Get());
  for (size_t p = 0; p < m_Triggers.size(); ++p)
    if (plate < 0 || static_cast<int>(p) == plate) set(m_Triggers[p].Get());
}

void LockRotateBox::UnTouch() {
  After(0.2f, [this] { SetButtons(true, -1); });
}

void LockRotateBox::Btn_TriggerClick(int index) {
  PlaySound("button");
  if (!Usable() || (index != 0 && index != 1)) {
    ReportFault("turntable " + std::to_string(index) + " cannot turn");
    return;
  }
  SetButtons(false, index);
  UnTouch();
  if (index < static_cast<int>(m_TurnPlateTrans.size()))
    if (engine::RectTransform* plate = m_TurnPlateTrans[static_cast<size_t>(index)].Get())
      engine::DOLocalRotate(plate, {0, 0, m_Angle}, 0.2f, engine::RotateMode::LocalAxisAdd);
  const int h = m_CirNum;
  const int base = index * h;
  // Tokens rest on even markers and travel through the odd one that follows. For m_CirNum 4,
  // turntable 1 and s = 3, base is 4, so the token leaves marker 14, passes 15 and ends on 8,
  // since (6 + 2) % 8 is 0. That modulo keeps the path on the turntable's own markers.
  for (int s = 0; s < h; ++s) {
    engine::RectTransform* token = m_KeyTrans[static_cast<size_t>(base + s)].Get();
    if (!token) continue;
    std::vector<engine::Vector3> path{Marker(2 * base + 2 * s + 1), Marker(2 * base + (2 * s + 2) % (2 * h))};
    engine::Tweens::Path([token] { return token->anchoredPosition3D(); },
                         [token](engine::Vector3 v) { token->SetAnchoredPosition3D(v); }, std::move(path), 0.2f)
        .SetTarget(engine::TweenTarget(token));
  }
  // Every slot of the turntable moves on by one, the last to the first.
  std::rotate(m_MyKey.begin() + base, m_MyKey.begin() + base + h - 1, m_MyKey.begin() + base + h);
  // The transforms must turn along with the numbers, so that a slot and the token in it keep
  // matching: 0, 1, 2, 3 becomes 3, 0, 1, 2. It happens after the loop above, which needs each
  // token at its old slot.
  std::rotate(m_KeyTrans.begin() + base, m_KeyTrans.begin() + base + h - 1, m_KeyTrans.begin() + base + h);
  std::string text = "现在的密码: ";
  for (int v : m_MyKey) text += std::to_string(v) + ",";
  Log::i(text);
  CheckVictory();
}

void LockRotateBox::Btn_ExchangeTrigger() {
  PlaySound("button");
  if (!Usable()) {
    ReportFault("the exchange cannot run");
    return;
  }
  SetButtons(false, -1);
  UnTouch();
  const size_t h = static_cast<size_t>(m_CirNum);
  // Slot h of the second turntable rests on marker 2h, so with m_CirNum 4 the exchange runs
  // between markers 0 and 8.
  const int far = 2 * m_CirNum;
  if (engine::RectTransform* a = m_KeyTrans[0].Get()) {
    // The token is put on its own marker first, so the exchange starts from the slot wherever the
    // token stood.
    a->SetAnchoredPosition3D(Marker(0));
    engine::DOAnchorPos3D(a, Marker(far), 0.2f);
  }
  if (engine::RectTransform* b = m_KeyTrans[h].Get()) {
    b->SetAnchoredPosition3D(Marker(far));
    engine::DOAnchorPos3D(b, Marker(0), 0.2f);
  }
  // No test here: an arrangement completed by an exchange waits for a turntable tap.
  std::swap(m_MyKey[0], m_MyKey[h]);
  std::swap(m_KeyTrans[0], m_KeyTrans[h]);
}

// An empty state is never a solution, though it would equal an empty m_Key.
void LockRotateBox::CheckVictory() {
  if (InputLocked() || m_MyKey.empty() || m_MyKey != m_Key) return;
  Latch();
  LockOpen();
}

// Resets by repainting, not by moving: tokens stay where play left them, and the one now in slot k
// gets the sprite that slot k had at CloseInit. m_KeyTrans therefore keeps its order while m_MyKey
// goes back to 0, 1, 2 and so on.
void LockRotateBox::ResetTest() {
  if (InputLocked()) return;
  for (size_t k = 0; k < m_MyKey.size(); ++k) {
    m_MyKey[k] = static_cast<int>(k);
    engine::RectTransform* token = k < m_KeyTrans.size() ? m_KeyTrans[k].Get() : nullptr;
    engine::Image* image = token ? token->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (image && k < m_Sprites.size()) image->sprite = m_Sprites[k];
  }
  for (const auto& plate : m_TurnPlateTrans)
    if (engine::RectTransform* t = plate.Get()) {
      // A turn still running would go on writing the rotation, so it is killed before the plate is
      // set straight.
      engine::Tweens::Kill(engine::TweenTarget(t), false);
      t->SetLocalRotation(engine::Quaternion::identity());
    }
}

void LockRotateBox::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ResetTest();
}

// ---- LockCenser ----

size_t LockCenser::SliderCount() const {
  return m_HorMoveTrans.size() + m_VerMoveTrans.size() + m_ObliqueMoveTrans0.size() + m_ObliqueMoveTrans1.size();
}

// Takes each group's size off the index in turn. With sizes 2, 3, 1 and 1, trigger 4 becomes 4 - 2
// = 2, which is below 3, so it is group 1, place 2. Trigger 7 falls past all four groups and is
// the first ring.
bool LockCenser::Slider(int index, int& group, int& place) const {
  const size_t sizes[4] = {m_HorMoveTrans.size(), m_VerMoveTrans.size(), m_ObliqueMoveTrans0.size(),
                           m_ObliqueMoveTrans1.size()};
  int t = index;
  for (int g = 0; g < 4; ++g) {
    if (t < static_cast<int>(sizes[g])) {
      group = g;
      place = t;
      return true;
    }
    t -= static_cast<int>(sizes[g]);
  }
  return false;
}

void LockCenser::CheckArrays() {
  Modulus(this, m_LineMaxKey, "m_LineMaxKey");
  Modulus(this, m_CirMaxKey, "m_CirMaxKey");
  if (m_Distances.size() < 4) ReportFault("fewer than four step vectors in m_Distances");
  if (m_Key.size() < m_Triggers.size()) ReportFault("a trigger past m_Key");
  if (SliderCount() + m_CirMoveTrans.size() < m_Triggers.size()) ReportFault("a trigger past the parts");
}

// Wires the triggers itself, because those from SliderCount() on need the ring handler. The
// triggers must therefore list the sliders group by group and then the rings. Start positions are
// recorded here because later taps place the sliders relative to them.
void LockCenser::CloseInit() {
  m_MyKey.assign(m_Key.size(), 0);
  auto starts = [](const std::vector<engine::Ref<engine::RectTransform>>& parts, std::vector<engine::Vector2>& out) {
    out.clear();
    for (const auto& part : parts) out.push_back(part ? part->anchoredPosition() : engine::Vector2{});
  };
  starts(m_HorMoveTrans, m_HorRegionPos);
  starts(m_VerMoveTrans, m_VerRegionPos);
  starts(m_ObliqueMoveTrans0, m_ObliqueRegionPos0);
  starts(m_ObliqueMoveTrans1, m_ObliqueRegionPos1);
  starts(m_CirMoveTrans, m_CirRegionPos);
  CheckArrays();
  const int sliders = static_cast<int>(SliderCount());
  for (int t = 0; t < static_cast<int>(m_Triggers.size()); ++t) {
    if (t < sliders) WireTrigger(t, [this, t] { Btn_TriggerClick(t); });
    else WireTrigger(t, [this, t] { Btn_CirTriggerClick(t); });
  }
}

void LockCenser::Btn_TriggerClick(int index) {
  PlaySound("button");
  int group = 0, place = 0;
  if (!Modulus(this, m_LineMaxKey, "m_LineMaxKey") || !Slider(index, group, place) ||
      !InRange(index, m_MyKey.size(), "m_Key"))
    return;
  m_MyKey[index] = (m_MyKey[index] + 1) % m_LineMaxKey;
  const std::vector<engine::Ref<engine::RectTransform>>* parts[4] = {&m_HorMoveTrans, &m_VerMoveTrans,
                                                                     &m_ObliqueMoveTrans0, &m_ObliqueMoveTrans1};
  const std::vector<engine::Vector2>* starts[4] = {&m_HorRegionPos, &m_VerRegionPos, &m_ObliqueRegionPos0,
                                                   &m_ObliqueRegionPos1};
  engine::RectTransform* part = (*parts[group])[static_cast<size_t>(place)].Get();
  // The target is the start plus the step vector times the new value, not the present position
  // plus a step, so quick taps cannot add up an error. With m_LineMaxKey 4, start x 10 and step
  // 20, four taps give 30, 50, 70 and 10.
  if (part && static_cast<size_t>(group) < m_Distances.size() && static_cast<size_t>(place) < starts[group]->size())
    engine::DOAnchorPos(part,
                        (*starts[group])[static_cast<size_t>(place)] +
                            m_Distances[static_cast<size_t>(group)] * static_cast<float>(m_MyKey[index]),
                        0.1f);
  // Rings are part of the comparison, so they must already be right when the slider is tapped. The
  // second test keeps an empty m_Key from matching an empty state.
  if (m_MyKey != m_Key || m_Key.empty()) return;
  for (const auto& trigger : m_Triggers)
    if (trigger) trigger->SetEnabled(false);
  DeferSolve(0.5f, Blocker::None, [this] { LockOpen(); });
}

void LockCenser::Btn_CirTriggerClick(int index) {
  PlaySound("button");
  if (!Modulus(this, m_CirMaxKey, "m_CirMaxKey") || !InRange(index, m_MyKey.size(), "m_Key")) return;
  // Ring parts count from 0 while m_MyKey stays indexed by trigger: with 7 sliders, trigger 8 is
  // ring 1 but still uses m_MyKey[8].
  const int ring = index - static_cast<int>(SliderCount());
  if (!InRange(ring, m_CirMoveTrans.size(), "m_CirMoveTrans")) return;
  m_MyKey[index] = (m_MyKey[index] + 1) % m_CirMaxKey;
  // No test: only a slider tap decides.
  const float angle = -360.0f / static_cast<float>(m_CirMaxKey) * static_cast<float>(m_MyKey[index]);
  Log::i(std::to_string(angle));
  if (engine::RectTransform* t = m_CirMoveTrans[static_cast<size_t>(ring)].Get())
    engine::DOLocalRotate(t, {0, 0, angle}, 0.1f);
}

// ---- LockColorBox ----

engine::Color LockColorBox::Mix(engine::Color x, engine::Color y) {
  const engine::Color d = x - y;
  // The limit applies to the squared distance, so colours less than about 0.00001 apart count as
  // the same. Red (1, 0, 0, 1) and blue (0, 0, 1, 1) mix to (0.5, 0, 0.5, 1).
  if (d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 9.99999944e-11f) return x;
  return x * 0.5f + y * 0.5f;
}

bool LockColorBox::PaletteColor(int index, engine::Color& out) const {
  if (index < 0 || static_cast<size_t>(index) >= m_SelectColors.size()) return false;
  out = m_SelectColors[static_cast<size_t>(index)];
  return true;
}

void LockColorBox::CheckArrays() {
  Modulus(this, static_cast<int>(m_SelectColors.size()), "the palette");
  Modulus(this, m_Col, "m_Col");
  // std::max keeps a negative m_Col from becoming a huge size_t.
  if (m_MixImgs.size() < static_cast<size_t>(std::max(m_Col, 0))) ReportFault("a column past m_MixImgs");
  if (m_Key.size() < static_cast<size_t>(std::max(m_Col, 0))) ReportFault("a column past m_Key");
  for (const NeedColor& need : m_Key)
    if (need.a < 0 || need.b < 0 || static_cast<size_t>(std::max(need.a, need.b)) >= m_SelectColors.size())
      ReportFault("a target past the palette");
}

// Both buttons of a column start on the same palette colour: six buttons in three columns get 0,
// 1, 2, 0, 1, 2. Window j can then be painted with colour j directly, since two equal colours mix
// to themselves.
void LockColorBox::CloseInit() {
  const int c = m_Col;
  m_ColorIndex.assign(m_Triggers.size(), 0);
  for (size_t i = 0; i < m_Triggers.size(); ++i) {
    m_ColorIndex[i] = c >= 1 ? static_cast<int>(i) % c : 0;
    engine::Color color;
    if (m_Triggers[i] && PaletteColor(m_ColorIndex[i], color)) m_Triggers[i]->color = color;
  }
  m_MixColors.clear();
  for (const NeedColor& need : m_Key) {
    engine::Color a, b;
    // A target outside the palette never matches.
    if (PaletteColor(need.a, a) && PaletteColor(need.b, b)) m_MixColors.push_back(Mix(a, b));
    else m_MixColors.push_back({-1, -1, -1, -1});
  }
  for (int j = 0; j < c && static_cast<size_t>(j) < m_MixImgs.size(); ++j) {
    engine::Color color;
    if (m_MixImgs[static_cast<size_t>(j)] && PaletteColor(j, color)) m_MixImgs[static_cast<size_t>(j)]->color = color;
  }
  LockBase::CloseInit();
}

void LockColorBox::Btn_TriggerClick(int index) {
  if (!Done(m_Pre)) {
    if (!m_ChatID.empty()) StartChat(m_ChatID, nullptr, true);
    return;
  }
  PlaySound("button");
  const int n = static_cast<int>(m_Triggers.size());
  if (!Modulus(this, static_cast<int>(m_SelectColors.size()), "the palette") || !Modulus(this, m_Col, "m_Col") ||
      !InRange(index, m_ColorIndex.size(), "m_Triggers"))
    return;
  const size_t i = static_cast<size_t>(index);
  m_ColorIndex[i] = (m_ColorIndex[i] + 1) % static_cast<int>(m_SelectColors.size());
  engine::Image* button = m_Triggers[i].Get();
  if (!button) return;
  button->color = m_SelectColors[static_cast<size_t>(m_ColorIndex[i])];
  // Adding m_Col modulo the button count finds the other row from either side: with three columns
  // and six buttons, 1 gives 4, and 4 gives 7 % 6 = 1. Both belong to column 1.
  engine::Image* partner = m_Triggers[static_cast<size_t>((index + m_Col) % n)].Get();
  const size_t column = static_cast<size_t>(index % m_Col);
  if (column < m_MixImgs.size() && m_MixImgs[column])
    m_MixImgs[column]->color = Mix(button->color, partner ? partner->color : button->color);
  // Compares the colours the windows show, not the palette indices, so different pairs with the
  // same mixture also count. A missing window or target ends the test unsolved.
  for (size_t j = 0; j < static_cast<size_t>(m_Col); ++j) {
    if (j >= m_MixImgs.size() || j >= m_MixColors.size() || !m_MixImgs[j]) return;
    const engine::Color shown = m_MixImgs[j]->color;
    Log::i(" 1111" + ColorText(shown) + "  :  " + ColorText(m_MixColors[j]));
    if (!(shown == m_MixColors[j])) return;
  }
  for (const auto& trigger : m_Triggers)
    if (trigger) trigger->SetEnabled(false);
  DeferSolve(0.5f, Blocker::None, [this] { LockOpen(); });
}

QUORVAN_RECORD(Key, FIELD(Pos));
QUORVAN_RECORD(NeedColor, FIELD(a), FIELD(b));
// CirInfos is not listed; CloseInit rebuilds it from m_Key and m_Divide. DeepIndex, m_MyKey and
// m_Power are listed, yet CloseInit overwrites them.
QUORVAN_COMPONENT(LockRoundBox, LockBase, FIELD(m_IronBarsTrigger), FIELD(m_IronBars), FIELD(m_IronBarsPoint),
                  FIELD(m_MoveDis), FIELD(DeepIndex), FIELD(m_Trans), FIELD(m_MaxKey), FIELD(m_Key), FIELD(m_Divide),
                  FIELD(m_MyKey), FIELD(m_Power), FIELD(m_FailTip), FIELD(m_BlockedTip), METHOD(Btn_IronBar),
                  METHOD(ReStart), METHOD(Btn_ReStart));
QUORVAN_COMPONENT(LockRotateBox, LockBase, FIELD(m_ExchangeTrigger), FIELD(m_CirNum), FIELD(m_Key), FIELD(m_MyKey),
                  FIELD(m_KeyTrans), FIELD(m_ChangePoint), FIELD(m_PathTrans), METHOD(Btn_ExchangeTrigger),
                  METHOD(CheckVictory), METHOD(ResetTest), METHOD(Btn_ReStart));
QUORVAN_COMPONENT(LockCenser, LockBase, FIELD(m_HorMoveTrans), FIELD(m_VerMoveTrans), FIELD(m_ObliqueMoveTrans0),
                  FIELD(m_ObliqueMoveTrans1), FIELD(m_CirMoveTrans), FIELD(m_LineMaxKey), FIELD(m_CirMaxKey),
                  FIELD(m_Key), FIELD(m_Distances), METHOD(Btn_CirTriggerClick));
// m_MixColors and m_ColorIndex are left out, as CloseInit derives both from the listed fields and
// the triggers.
QUORVAN_COMPONENT(LockColorBox, LockBase, FIELD(m_SelectColors), FIELD(m_Key), FIELD(m_Col), FIELD(m_MixImgs),
                  FIELD(m_Pre), FIELD(m_ChatID));
