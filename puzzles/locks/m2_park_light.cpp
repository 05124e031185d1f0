/*
 * Runs a lamp puzzle in which a trigger steps several lamps at once through a shared list of
 * colours. MyKey holds the colour index of each lamp, ShowLamp turns an index into colour and
 * button height, and a tap compares MyKey with Key. CloseInit sizes MyKey and records the button
 * rests that ShowLamp measures from, so it has to come before any tap.
 */
#include "puzzles/locks/m2_park_light.h"

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "puzzles/locks/lock_kit.h"
#include "scenes/chapter2/m2_5_park1.h"

using lock_kit::At;

void M2ParkLight::CheckArrays() {
  if (m_LightColors.empty()) ReportFault("no m_LightColors");
  if (m_LightInfos.size() < m_Triggers.size()) ReportFault("a trigger past m_LightInfos");
  // MyKey is sized by m_LightImgs and compared whole with Key, so unequal lengths could never
  // match.
  if (Key.size() != m_LightImgs.size()) ReportFault("Key and m_LightImgs differ in length");
}

void M2ParkLight::CloseInit() {
  CheckArrays();
  MyKey.assign(m_LightImgs.size(), 0);
  LockBase::CloseInit();
  if (!restsRecorded_) {
    restsRecorded_ = true;
    m_InitPos.clear();
    // A missing button still gets an entry, which keeps m_InitPos in step with the lamp indices.
    for (const auto& t : m_BtnTrans)
      m_InitPos.push_back(t ? engine::RectTransform::Of(t->gameObject())->anchoredPosition() : engine::Vector2());
  }
}

// Shows colour `state` on both images of lamp k and lifts its button by that many steps of
// m_MoveDis: state 2 with a distance of 10 puts it 20 above its rest. A state outside
// m_LightColors changes nothing, and a duration of 0 applies the change at once.
void M2ParkLight::ShowLamp(int k, int state, float duration) {
  if (state < 0 || static_cast<size_t>(state) >= m_LightColors.size()) return;
  const engine::Color color = m_LightColors[static_cast<size_t>(state)];
  for (engine::Image* image : {At(m_LightImgs, k), At(m_Light2Imgs, k)}) {
    if (!image) continue;
    if (duration > 0) engine::DOColor(image, color, duration);
    else lock_kit::SetColor(image, color);
  }
  engine::Transform* t = At(m_BtnTrans, k);
  if (!t || k >= static_cast<int>(m_InitPos.size())) return;
  const engine::Vector2 to =
      m_InitPos[static_cast<size_t>(k)] + engine::Vector2(0, m_MoveDis * static_cast<float>(state));
  engine::RectTransform* rect = engine::RectTransform::Of(t->gameObject());
  if (duration > 0) {
    engine::DOAnchorPos(rect, to, duration);
  } else {
    // A move still running would overwrite the place set next, so it is finished first.
    engine::Tweens::Complete(engine::TweenTarget(rect));
    rect->SetAnchoredPosition(to);
  }
}

void M2ParkLight::Btn_TriggerClick(int index) {
  PlaySound(m_TriggerSound);
  if (!InRange(index, m_LightInfos.size(), "m_LightInfos") || m_LightColors.empty()) return;
  const int colours = static_cast<int>(m_LightColors.size());
  for (int k : m_LightInfos[static_cast<size_t>(index)].m_ChangeLight) {
    if (!InRange(k, MyKey.size(), "the lamps")) continue;
    int& state = MyKey[static_cast<size_t>(k)];
    // Wraps after the last colour: with three colours, state 2 goes back to 0. A lamp listed twice
    // under one trigger moves two steps.
    state = (state + 1) % colours;
    ShowLamp(k, state, 0.2f);
  }
  // Held for the 0.2 s the lamps take to change; the first chat waits for the same moment.
  HoldBlocker(Blocker::Scene);
  After(0.2f, [this] {
    ReleaseBlocker(Blocker::Scene);
    if (!m_FirstChatID.empty() && !IsDo("WatchChat" + m_FirstChatID)) StartChat(m_FirstChatID, nullptr, true);
  });
  // The wait takes no input: the lamps stay as they are until the sequence runs.
  if (MyKey != Key) return;
  // The right colours open the lock only if m_PreOp is done; otherwise the player gets the tip, if
  // there is one.
  if (IsDo(m_PreOp)) DeferSolve(0.5f, Blocker::None, [this] { LockOpen(); });
  else if (!m_PreTip.empty()) ShowTopTip(m_PreTip);
}

void M2ParkLight::LockOpen() {
  // Shows Key rather than MyKey, so the lamps end on the answer even if the lock is opened without
  // the taps.
  for (size_t k = 0; k < Key.size(); ++k) ShowLamp(static_cast<int>(k), Key[k], 0.2f);
  LockBase::LockOpen();
  if (!m_EndChatID.empty()) StartChat(m_EndChatID, nullptr, true);
}

void M2ParkLight::OpenInit() {
  LockBase::OpenInit();
  for (size_t k = 0; k < Key.size(); ++k)
    if (Key[k] >= 0 && static_cast<size_t>(Key[k]) < m_LightColors.size())
      lock_kit::SetColor(At(m_LightImgs, static_cast<int>(k)), m_LightColors[static_cast<size_t>(Key[k])]);
}

void M2ParkLight::ReStart() {
  MyKey.assign(m_LightImgs.size(), 0);
  for (int k = 0; k < static_cast<int>(m_LightImgs.size()); ++k) ShowLamp(k, 0, 0);
}

void M2ParkLight::Btn_Restart() {
  // The lock test sits here and not in ReStart, which resets the lamps whenever it is called.
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

void M2ParkLight::Close() {
  LockBase::Close();
  if (M2_5_Park1* park = m_Park1.Get()) park->LampstandEventCheck();
  else ReportFault("no m_Park1; the lamp event is not checked");
}

QUORVAN_COMPONENT(M2ParkLight, LockBase, FIELD(m_LightInfos), FIELD(m_LightImgs), FIELD(m_Light2Imgs),
                  FIELD(m_LightColors), FIELD(m_BtnTrans), FIELD(m_MoveDis), FIELD(m_InitPos), FIELD(m_PreOp),
                  FIELD(Key), FIELD(m_FirstChatID), FIELD(m_EndChatID), FIELD(m_TriggerSound), FIELD(MyKey),
                  FIELD(m_Park1), FIELD(m_PreTip), METHOD(Btn_Restart), METHOD(ReStart));
