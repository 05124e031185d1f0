/*
 * Plays a note for each key press and records it in m_MyKey at CurrentIndex, then compares the
 * whole entry with m_Key when the confirm key is pressed. Initialisation sizes both arrays alike
 * before the keys are wired, with -1 marking an empty slot. Only slots below CurrentIndex count as
 * typed, so moving the index back to 0 is enough to start over. A right entry opens the lock after
 * the light's flash; any other one flashes the failure light and restarts the entry.
 */
#include "puzzles/locks/lock_music_box.h"

#include "engine/tween/shortcuts.h"
#include "gamedata/extension.h"
#include "puzzles/locks/lock_kit.h"

void LockMusicBox::CheckArrays() {
  if (m_SoundNames.empty()) ReportFault("no m_SoundNames");
  if (m_KeyLength < 1) ReportFault("m_KeyLength below 1");
  if (m_Triggers.size() < 2) ReportFault("fewer triggers than a note and the confirm key");
}

void LockMusicBox::DrawMelody() {
  m_Key.assign(static_cast<size_t>(m_KeyLength > 0 ? m_KeyLength : 0), 0);
  for (int& note : m_Key) note = lock_kit::Draw(static_cast<int>(m_SoundNames.size()));
}

void LockMusicBox::CloseInit() {
  CheckArrays();
  DrawMelody();
  m_MyKey.assign(m_Key.size(), -1);
  CurrentIndex = 0;
  ShowEntry();
  if (engine::Text* t = m_BtnText.Get()) Extension::SetText(t, TextID::BtnYes);
  lock_kit::WirePad(*this, [this](int i, std::function<void()> fn) { WireTrigger(i, std::move(fn)); },
                    {[this] { Btn_Confirm(); }});
}

void LockMusicBox::OpenInit() {
  DrawMelody();
  LockBase::OpenInit();
}

void LockMusicBox::Btn_TriggerClick(int index) {
  if (index >= 0 && static_cast<size_t>(index) < m_SoundNames.size())
    PlaySound(m_SoundNames[static_cast<size_t>(index)]);
  // Once the entry is full a note still sounds but is not stored: with four notes CurrentIndex
  // stops at 4, which is what Btn_Confirm takes as full.
  if (CurrentIndex >= 0 && CurrentIndex < static_cast<int>(m_MyKey.size()))
    m_MyKey[static_cast<size_t>(CurrentIndex++)] = index;
  ShowEntry();
  if (!m_FirstChatID.empty() && !IsDo("WatchChat" + m_FirstChatID)) StartChat(m_FirstChatID, nullptr, true);
}

void LockMusicBox::ShowEntry() {
  for (size_t i = 0; i < m_EntryMarks.size(); ++i) {
    engine::Text* mark = m_EntryMarks[i].Get();
    if (!mark) continue;
    // Typing starts over at CurrentIndex 0 even where m_MyKey keeps a short entry.
    const int note = static_cast<int>(i) < CurrentIndex && i < m_MyKey.size() ? m_MyKey[i] : -1;
    mark->SetText(note >= 0 && static_cast<size_t>(note) < m_NoteNames.size()
                      ? lock_kit::NoteName(m_NoteNames[static_cast<size_t>(note)])
                      : m_EmptyMark);
  }
}

void LockMusicBox::Flash(engine::Image* light) {
  if (!light) return;
  engine::Tweens::Complete(engine::TweenTarget(light));
  // The fade in ends 0.4 s later, when the light may be gone, so the callback keeps a Ref and asks
  // it again.
  engine::Ref<engine::Image> ref(light);
  engine::DOFade(light, 1, 0.4f).OnComplete([ref] {
    if (engine::Image* l = ref.Get()) engine::DOFade(l, 0, 0.4f);
  });
}

void LockMusicBox::Btn_Confirm() {
  PlaySound("sound_153");
  const bool full = !m_Key.empty() && CurrentIndex >= static_cast<int>(m_Key.size());
  // A right melody confirmed before m_UnlockPre is done takes the failure path below like a wrong
  // one, and its entry is cleared.
  if (IsDo(m_UnlockPre) && full && m_MyKey == m_Key) {
    Flash(m_TrueLight.Get());
    // The 0.8 s cover both halves of the flash, 0.4 s in and 0.4 s out.
    DeferSolve(0.8f, Blocker::UI, [this] { LockOpen(); });
    return;
  }
  if (full) m_MyKey.assign(m_Key.size(), -1);
  CurrentIndex = 0;
  Flash(m_FalseLight.Get());
  if (const std::string& tip = full ? m_FailTip : m_ShortTip; !tip.empty()) ShowTopTip(tip);
  HoldBlocker(Blocker::UI);
  ShowEntry();
  After(0.8f, [this] { ReleaseBlocker(Blocker::UI); });
}

void LockMusicBox::ReStart() {
  m_MyKey.assign(m_Key.size(), -1);
  CurrentIndex = 0;
  ShowEntry();
}

void LockMusicBox::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

void LockMusicBox::PasswordBackSpace() { lock_kit::StepBack(m_MyKey, CurrentIndex); }

void LockMusicBox::LockOpen() {
  if (m_EndChatID.empty()) return LockBase::LockOpen();
  engine::Ref<LockMusicBox> self(this);
  StartChat(
      m_EndChatID,
      [self] {
        // The base is named explicitly: a plain LockOpen() is virtual, would land here again and
        // restart the chat.
        if (LockMusicBox* box = self.Get()) box->LockBase::LockOpen();
      },
      true);
}

QUORVAN_COMPONENT(LockMusicBox, LockBase, FIELD(m_Key), FIELD(m_KeyLength), FIELD(m_MyKey), FIELD(CurrentIndex),
                  FIELD(m_SoundNames), FIELD(m_TrueLight), FIELD(m_FalseLight), FIELD(m_BtnText), FIELD(m_FirstChatID),
                  FIELD(m_EndChatID), FIELD(m_UnlockPre), FIELD(m_EntryMarks), FIELD(m_NoteNames), FIELD(m_EmptyMark),
                  FIELD(m_FailTip), FIELD(m_ShortTip), METHOD(Btn_Confirm), METHOD(Btn_ReStart),
                  METHOD(PasswordBackSpace));
