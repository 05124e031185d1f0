/*
 * Runs the keypad locks, which share one scheme: a key writes its value into m_MyKey at
 * CurrentIndex, and the array is compared whole with m_Key. LockPhone and LockBookStoreComputer go
 * through TypeAndCheck, which compares as soon as the last slot is filled; the other pads wait for
 * Btn_Confirm. CloseInit must run before any key, since it gives m_MyKey the size of m_Key and
 * fills it with -1 for empty. A right code latches the lock and leads to LockOpen, where the
 * phones put PhoneSolveSteps ahead of the base sequence.
 */
#include "puzzles/locks/lock_phone.h"

#include "foundation/log.h"
#include "foundation/text_count.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "puzzles/locks/lock_kit.h"
#include "scenes/operation_base.h"
#include "scenes/window_main.h"

using lock_kit::AllDone;
using lock_kit::At;

namespace {

// TypeAndCheck returns its slots to this black after a wrong code, whereas LockPhone2 goes back to
// the colour it read from its first slot.
const engine::Color kBlack(0, 0, 0, 1);

// The phones' solve: the limited item leaves the bag once its keys are done, and the scene
// operations of the lock complete.
void PhoneSolveSteps(LockBase& lock, const std::vector<std::string>& preOps, const std::string& item,
                     const std::vector<engine::Ref<OperationBase>>& openOps) {
  if (AllDone(preOps) && !item.empty())
    if (Window_Main* main = lock.Bag()) main->DeleteItem(item);
  for (const auto& op : openOps)
    if (OperationBase* o = op.Get()) o->CompleteTween(nullptr);
}

// The phones' backspace: the slot before the current one (slot 0 at the start) is emptied and
// becomes current.
void PhoneBack(std::vector<int>& typed, const std::vector<engine::Ref<engine::Text>>& texts, int& current) {
  // An empty entry has no slot to clear, and the modulo below would divide by zero.
  if (typed.empty()) return;
  // With four slots a full entry at 4 goes back to slot 3, and 3 goes back to 2; at 0 the index
  // stays and slot 0 itself is emptied.
  current = current > 0 ? (current - 1) % static_cast<int>(typed.size()) : 0;
  typed[static_cast<size_t>(current)] = -1;
  lock_kit::SetText(texts, current, "");
}

// Confirm on a pad: true when the full entry equals the code; otherwise a wrong full entry is
// cleared and entry starts again at slot 0.
bool Confirmed(std::vector<int>& typed, int& current, const std::vector<int>& key) {
  // Takes a short entry as wrong but leaves its values in place. After 1, 2 and confirm on a
  // four-digit code, typed is still {1, 2, -1, -1} with current at 0; these leftovers cannot count
  // later, because current reaches 4 again only after all four slots have been overwritten.
  const bool full = !key.empty() && current >= static_cast<int>(key.size());
  if (full && typed == key) return true;
  if (full) typed.assign(key.size(), -1);
  current = 0;
  return false;
}

// The confirm keys' two labels.
void ConfirmTexts(const std::vector<engine::Ref<engine::Text>>& texts) {
  if (engine::Text* t = At(texts, 0)) Extension::SetText(t, TextID::BtnYes);
  if (engine::Text* t = At(texts, 1)) Extension::SetText(t, "161");
}

// The triggers as digit keys, then the named keys at the end (last first in `tail`).
void CheckPad(LockBase& lock, size_t triggers, size_t tail, size_t keyLength, size_t slots) {
  // A pad needs its named keys plus at least one digit, so with a tail of 2 three triggers are the
  // minimum.
  if (triggers < tail + 1) lock.ReportFault("fewer triggers than the pad's keys");
  if (keyLength == 0) lock.ReportFault("an empty m_Key");
  if (slots < keyLength) lock.ReportFault("fewer slots than m_Key");
}

// A pad's typed state, by reference into its lock.
struct Entry {
  // The members are references, so a copy of Entry still writes to the lock's own arrays and
  // index. That lets the delayed callback in TypeAndCheck keep a copy, but also ties it to the
  // lock's lifetime.
  std::vector<int>& typed;
  int& current;
  const std::vector<int>& key;
  const std::vector<engine::Ref<engine::Text>>& texts;
};

// How an auto-checked pad answers a wrong code.
struct WrongAnswer {
  bool recolour;
  engine::Color colour;
  float wait;
  LockBase::Blocker blocker;
};

// An entry typed on a pad that checks itself at the last slot. Right: the lock latches and
// opens 0.5 s later (input is not blocked meanwhile). Wrong: the keys stop receiving clicks,
// the slots may take the warning colour, and after the wait (an owned wait, holding the
// blocker) the entry is cleared to empty black slots and the keys come back.
void TypeAndCheck(LockBase& lock, Entry e, int value, const std::string& shown, WrongAnswer wrong) {
  if (!lock.InRange(e.current, e.typed.size(), "m_Key")) return;
  e.typed[static_cast<size_t>(e.current)] = value;
  lock_kit::SetText(e.texts, e.current, shown);
  // With a code of four, slots 0 to 2 only move the index on. At slot 3 the test is 4 < 4, so the
  // comparison runs and current stays at 3 instead of passing the end.
  if (e.current + 1 < static_cast<int>(e.key.size())) {
    ++e.current;
    return;
  }
  if (e.typed == e.key) {
    lock.DeferSolve(0.5f, LockBase::Blocker::None, [&lock] { lock.LockOpen(); });
    return;
  }
  // The index still points at the last slot during the wait, so a key that got through would
  // overwrite that slot and start another check.
  lock_kit::SetRaycasts(lock.m_Triggers, false);
  if (wrong.recolour) lock_kit::SetTextColor(e.texts, wrong.colour);
  lock.HoldBlocker(wrong.blocker);
  // Entry and blocker are captured by value because the parameters are gone when the wait ends.
  lock.After(wrong.wait, [&lock, e, blocker = wrong.blocker] {
    e.current = 0;
    e.typed.assign(e.key.size(), -1);
    lock_kit::ClearTexts(e.texts, kBlack);
    // A skip during the wait leaves the keys of the solved look dead.
    if (!lock.m_LockOpend) lock_kit::SetRaycasts(lock.m_Triggers, true);
    // Released even if the lock was opened meanwhile, to match the HoldBlocker above.
    lock.ReleaseBlocker(blocker);
  });
}

}  // namespace

// ---- LockPhone ----

void LockPhone::CheckArrays() { CheckPad(*this, m_Triggers.size(), 1, m_Key.size(), m_Texts.size()); }

// An empty m_NeedOp means the phone waits for nothing.
bool LockPhone::Waiting() const { return !m_NeedOp.empty() && !IsDo(m_NeedOp); }

void LockPhone::CloseInit() {
  CheckArrays();
  m_MyKey.assign(m_Key.size(), -1);
  CurrentIndex = 0;
  lock_kit::WirePad(*this, [this](int i, std::function<void()> fn) { WireTrigger(i, std::move(fn)); },
                    {[this] { PasswordBackSpace(); }});
}

void LockPhone::Btn_TriggerClick(int index) {
  // Digits are refused before the key sound and before anything is stored, so a waiting phone
  // answers with its chat alone.
  if (Waiting()) {
    StartChat(m_ChatID, nullptr, true);
    return;
  }
  PlaySound(m_BtnSound);
  // The trigger's index is the digit itself: key 7 stores 7 and shows "7". The braces fill Entry
  // and WrongAnswer in the order of their fields.
  TypeAndCheck(*this, {m_MyKey, CurrentIndex, m_Key, m_Texts}, index, std::to_string(index),
               {IsChangeColor, m_ChangeColor, m_WaitTime, Blocker::UI});
}

void LockPhone::PasswordBackSpace() {
  // Backspace is ignored silently while waiting, whereas a digit starts the chat.
  if (Waiting()) return;
  PlaySound(m_BtnSound);
  PhoneBack(m_MyKey, m_Texts, CurrentIndex);
}

void LockPhone::LockOpen() {
  PhoneSolveSteps(*this, m_DeleteItemPreOp, m_LimitDeleteItem, m_OpenOps);
  LockBase::LockOpen();
}

void LockArtRoomHiddenDoor::Btn_TriggerClick(int index) {
  // The first missing key ends the click. When all are done the base click still applies its own
  // m_NeedOp test, which answers with the same m_ChatID. Backspace is not overridden, so it looks
  // at m_NeedOp only.
  for (const std::string& key : m_PreOp)
    if (!IsDo(key)) {
      StartChat(m_ChatID, nullptr, true);
      return;
    }
  LockPhone::Btn_TriggerClick(index);
}

// ---- LockPhone2 ----

void LockPhone2::CheckArrays() { CheckPad(*this, m_Triggers.size(), 2, m_Key.size(), m_Texts.size()); }

bool LockPhone2::Waiting() const { return !m_NeedOp.empty() && !IsDo(m_NeedOp); }

void LockPhone2::Open() {
  ConfirmTexts(m_BtnText);
  LockBase::Open();
}

void LockPhone2::CloseInit() {
  CheckArrays();
  m_MyKey.assign(m_Key.size(), -1);
  CurrentIndex = 0;
  // The first slot's colour stands for all slots: both branches of a failed confirm put it back on
  // the whole row. Without a first slot the field keeps its value.
  if (engine::Text* first = At(m_Texts, 0)) m_OriginColor = first->color;
  lock_kit::WirePad(*this, [this](int i, std::function<void()> fn) { WireTrigger(i, std::move(fn)); },
                    {[this] { Btn_Confirm(); }, [this] { PasswordBackSpace(); }});
}

void LockPhone2::Btn_TriggerClick(int index) {
  if (Waiting()) {
    StartChat(m_ChatID, nullptr, true);
    return;
  }
  PlaySound(m_BtnSound);
  // A digit beyond the last slot sounds but is dropped. Unlike in LockPhone, the index moves past
  // the last slot and rests at the code's length, which Btn_Confirm reads as a full entry.
  if (CurrentIndex < 0 || CurrentIndex >= static_cast<int>(m_MyKey.size())) return;
  m_MyKey[static_cast<size_t>(CurrentIndex)] = index;
  lock_kit::SetText(m_Texts, CurrentIndex, std::to_string(index));
  ++CurrentIndex;
}

void LockPhone2::PasswordBackSpace() {
  if (Waiting()) return;
  PlaySound(m_BtnSound);
  PhoneBack(m_MyKey, m_Texts, CurrentIndex);
}

void LockPhone2::Btn_Confirm() {
  if (Waiting()) return;
  PlaySound(m_BtnSound);
  const bool full = CurrentIndex >= static_cast<int>(m_Key.size()) && !m_Key.empty();
  if (full && m_MyKey == m_Key) {
    // The lock opens at once here, without the 0.5 s delay of the self-checking pads.
    Latch();
    LockOpen();
    return;
  }
  // Fewer than four digits keep what was typed; the next digits overwrite it from slot 0.
  if (full) {
    m_MyKey.assign(m_Key.size(), -1);
    CurrentIndex = 0;
  }
  // Without the warning colour the slots are emptied at once and no wait is needed. A short entry
  // goes back to slot 0 too.
  if (!IsChangeColor) {
    lock_kit::ClearTexts(m_Texts, m_OriginColor);
    CurrentIndex = 0;
    return;
  }
  // With the warning colour the digits stay visible for a second, and the keys are dead because
  // CurrentIndex and m_MyKey are reset only when the wait ends. In this branch a short entry is
  // wiped as well.
  SetTriggersRaycast(false);
  lock_kit::SetTextColor(m_Texts, m_ChangeColor);
  After(1.0f, [this] {
    CurrentIndex = 0;
    m_MyKey.assign(m_Key.size(), -1);
    lock_kit::ClearTexts(m_Texts, m_OriginColor);
    // If the lock was opened during the wait, its keys stay off.
    if (!m_LockOpend) SetTriggersRaycast(true);
  });
}

void LockPhone2::LockOpen() {
  PhoneSolveSteps(*this, m_DeleteItemPreOp, m_LimitDeleteItem, m_OpenOps);
  LockBase::LockOpen();
}

// ---- LockComputer and LockDocument ----

void LockComputer::CheckArrays() { CheckPad(*this, m_Triggers.size(), 2, m_Key.size(), m_Texts.size()); }

// Written at initialisation and again at every opening.
void LockComputer::ButtonTexts() { ConfirmTexts(m_BtnText); }

void LockComputer::Open() {
  ButtonTexts();
  LockBase::Open();
}

void LockComputer::CloseInit() {
  CheckArrays();
  m_MyKey.assign(m_Key.size(), -1);
  CurrentIndex = 0;
  ButtonTexts();
  lock_kit::WirePad(*this, [this](int i, std::function<void()> fn) { WireTrigger(i, std::move(fn)); },
                    {[this] { Btn_Confirm(); }, [this] { PasswordBackSpace(); }});
}

void LockComputer::Btn_TriggerClick(int index) {
  PlaySound("sound_153");
  // A fifth digit is ignored.
  if (CurrentIndex < 0 || CurrentIndex >= static_cast<int>(m_MyKey.size())) return;
  m_MyKey[static_cast<size_t>(CurrentIndex)] = index;
  // Shown is virtual, so LockDocument can put a dot on the slot while m_MyKey keeps the real digit
  // for the comparison.
  lock_kit::SetText(m_Texts, CurrentIndex, Shown(index));
  ++CurrentIndex;
}

void LockComputer::PasswordBackSpace() {
  PlaySound("sound_153");
  // The text is cleared only when StepBack reports true, and at CurrentIndex as it stands after
  // the call, so entry and display stay in step.
  if (lock_kit::StepBack(m_MyKey, CurrentIndex)) lock_kit::SetText(m_Texts, CurrentIndex, "");
}

void LockComputer::Btn_Confirm() {
  PlaySound("sound_153");
  if (Confirmed(m_MyKey, CurrentIndex, m_Key)) {
    Latch();
    LockOpen();
    return;
  }
  // Confirmed has already put the index back to 0, so every slot is blanked, after a short entry
  // as well, although m_MyKey may still hold its digits.
  for (int i = 0; i < static_cast<int>(m_Texts.size()); ++i) lock_kit::SetText(m_Texts, i, "");
}

std::string LockDocument::Shown(int) const { return "●"; }

void LockDocument::Close() {
  if (engine::GameObject* box = m_PasswordBox.Get()) box->SetActive(false);
  LockComputer::Close();
}

// ---- LockTextWithConfirm ----

void LockTextWithConfirm::CheckArrays() {
  if (m_Triggers.size() < 2) ReportFault("fewer triggers than a symbol and the confirm key");
  if (m_Key.empty()) ReportFault("an empty m_Key");
}

void LockTextWithConfirm::CloseInit() {
  CheckArrays();
  m_MyKey.assign(m_Key.size(), -1);
  CurrentIndex = 0;
  if (engine::Text* t = m_BtnText.Get()) Extension::SetText(t, TextID::BtnYes);
  lock_kit::WirePad(*this, [this](int i, std::function<void()> fn) { WireTrigger(i, std::move(fn)); },
                    {[this] { Btn_Confirm(); }});
}

void LockTextWithConfirm::Btn_TriggerClick(int index) {
  PlaySound("sound_153");
  // There is no display to update, so a symbol beyond the last slot changes nothing but still
  // makes its sound.
  if (CurrentIndex < 0 || CurrentIndex >= static_cast<int>(m_MyKey.size())) return;
  m_MyKey[static_cast<size_t>(CurrentIndex)] = index;
  ++CurrentIndex;
}

void LockTextWithConfirm::PasswordBackSpace() { lock_kit::StepBack(m_MyKey, CurrentIndex); }

void LockTextWithConfirm::Btn_Confirm() {
  PlaySound("sound_153");
  // A false result needs no further work: Confirmed has reset the entry, and this lock has no
  // slots to clear.
  if (!Confirmed(m_MyKey, CurrentIndex, m_Key)) return;
  Latch();
  LockOpen();
}

// ---- LockBookStoreComputer ----

void LockBookStoreComputer::CheckArrays() {
  if (m_Key.empty()) ReportFault("an empty m_Key");
  if (m_Texts.size() < m_Key.size()) ReportFault("fewer slots than m_Key");
  // Letters are drawn without being put back, so each key uses up one element of m_SelectWord.
  if (m_SelectWord.size() < m_Triggers.size()) ReportFault("m_SelectWord shorter than the keys");
}

void LockBookStoreComputer::CloseInit() {
  CheckArrays();
  m_MyKey.assign(m_Key.size(), -1);
  CurrentIndex = 0;
  // A different letter on every key; keys past the letters get none and do nothing.
  std::vector<int> pool = m_SelectWord;
  // Starts every key at -1, the mark the click handler tests, so keys left over when the pool runs
  // out stay dead.
  letters_.assign(m_Triggers.size(), -1);
  for (size_t i = 0; i < m_Triggers.size() && !pool.empty(); ++i) {
    // Draws a position and removes it: from {65, 66, 67} a draw of 1 gives 66 and leaves {65, 67}.
    // The pool is a copy, so m_SelectWord is whole again for the next load. A value listed twice
    // in m_SelectWord can still land on two keys.
    const int r = lock_kit::Draw(static_cast<int>(pool.size()));
    letters_[i] = pool[static_cast<size_t>(r)];
    pool.erase(pool.begin() + r);
    const std::string letter = TextCount::FromCodePoint(letters_[i]);
    lock_kit::SetText(m_ButtonTexts, static_cast<int>(i), letter);
    Log::i("这个按键变成了" + letter);
  }
  for (int i = 0; i < static_cast<int>(m_Triggers.size()); ++i)
    WireTrigger(i, [this, i] {
      // The letter is looked up at the moment of the click, by key number, and passed on as the
      // value to type.
      if (static_cast<size_t>(i) < letters_.size() && letters_[static_cast<size_t>(i)] >= 0)
        Btn_TriggerClick(letters_[static_cast<size_t>(i)]);
    });
}

bool LockBookStoreComputer::Gated() {
  // An empty key or chat id is no gate.
  const auto gate = [this](const std::string& pre, const std::string& chat, bool log) {
    if (pre.empty() || IsDo(pre)) return false;
    if (log) Log::i("LockBookStoreComputer " + name() + ": " + pre + " is not done yet");
    StartChat(chat, nullptr, true);
    return true;
  };
  // The gates are tried in a fixed order, m_Pre1, m_Pre2, m_Chat3, m_Pre3, and the first closed
  // one answers alone, so at most one chat starts per click.
  if (gate(m_Pre1, m_Chat1, true) || gate(m_Pre2, m_Chat2, true)) return true;
  // This gate depends on the chat itself: it stays closed until the "WatchChat" key of m_Chat3 is
  // done.
  if (!m_Chat3.empty() && !IsDo("WatchChat" + m_Chat3)) {
    Log::i("LockBookStoreComputer " + name() + ": the chat " + m_Chat3 + " comes first");
    StartChat(m_Chat3, nullptr, true);
    return true;
  }
  return gate(m_Pre3, m_Chat4, false);
}

void LockBookStoreComputer::Btn_TriggerClick(int index) {
  if (Gated()) return;
  PlaySound(m_BtnSound);
  // The code point is both the stored value and the source of the text: 65 is compared with m_Key
  // as 65 and shown as "A". With Blocker::None, only the keys' disabled raycasts hold back typing
  // during the wait.
  TypeAndCheck(*this, {m_MyKey, CurrentIndex, m_Key, m_Texts}, index, TextCount::FromCodePoint(index),
               {IsChangeColor, m_ChangeColor, m_WaitTime, Blocker::None});
}

QUORVAN_COMPONENT(LockPhone, LockBase, QUORVAN_PHONE_PAD_FIELDS, FIELD(m_WaitTime), METHOD(PasswordBackSpace));
QUORVAN_COMPONENT(LockArtRoomHiddenDoor, LockPhone, FIELD(m_PreOp));
// m_WaitTime is missing here because LockPhone2 waits a fixed second after a wrong code.
QUORVAN_COMPONENT(LockPhone2, LockBase, QUORVAN_PHONE_PAD_FIELDS, FIELD(m_OriginColor), FIELD(m_BtnText),
                  METHOD(PasswordBackSpace), METHOD(Btn_Confirm));
QUORVAN_COMPONENT(LockComputer, LockBase, FIELD(m_Key), FIELD(m_Texts), FIELD(m_MyKey), FIELD(CurrentIndex),
                  FIELD(m_BtnText), METHOD(PasswordBackSpace), METHOD(Btn_Confirm));
QUORVAN_COMPONENT(LockDocument, LockComputer, FIELD(m_PasswordBox));
QUORVAN_COMPONENT(LockTextWithConfirm, LockBase, FIELD(m_Key), FIELD(m_MyKey), FIELD(CurrentIndex), FIELD(m_BtnText),
                  METHOD(PasswordBackSpace), METHOD(Btn_Confirm));
QUORVAN_COMPONENT(LockBookStoreComputer, LockBase, FIELD(m_SelectWord), FIELD(m_Key), FIELD(m_Texts),
                  FIELD(m_ButtonTexts), FIELD(m_MyKey), FIELD(CurrentIndex), FIELD(m_WaitTime), FIELD(IsChangeColor),
                  FIELD(m_ChangeColor), FIELD(m_Pre1), FIELD(m_Pre2), FIELD(m_Pre3), FIELD(m_Chat1), FIELD(m_Chat2),
                  FIELD(m_Chat3), FIELD(m_Chat4), FIELD(m_BtnSound));
