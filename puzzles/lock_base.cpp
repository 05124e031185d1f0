/*
 * Carries a lock from load to solve. Init reads the saved key and takes either OpenInit, which
 * wires no input, or CloseInit, which sends each trigger through WireButton. The listeners ask
 * InputLocked at every click, so the latch and the open flag silence them without unwiring. A
 * right answer can wait in DeferSolve, which holds a touch blocker meanwhile, before the solve
 * runs. At the end of the file the lock's state and key are offered to the interface.
 */
#include "puzzles/lock_base.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "scenes/operation_base.h"
#include "scenes/window_main.h"
#include "ui/pop_mgr.h"
#include "ui/sound_manager.h"
#include "ui/switch_steps.h"
#include "ui/ui_links.h"

void LockBase::Init(const std::vector<std::string>& itemName) {
  if (GameDataManager::GetOpreationData(m_OpreationName)) OpenInit();
  else CloseInit();
  BagPopBase::Init(itemName);
}

void LockBase::ChargeDelete() {
  if (!IgnoreChargeDelete) BagPopBase::ChargeDelete();
}

// An empty or lost reference in the list is passed over.
void LockBase::SetTriggersRaycast(bool value) {
  for (const auto& trigger : m_Triggers)
    if (trigger) trigger->raycastTarget = value;
}

void LockBase::PlaySound(const std::string& name) {
  if (name.empty()) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(name);
}

void LockBase::SolvedLook(bool atOnce) {
  SetTriggersRaycast(false);
  operation_steps::Apply(*this, switches(), atOnce, operation_steps::SwitchOrder::OpacityAfterFades);
}

void LockBase::OpenInit() {
  SolvedLook(true);
  m_LockOpend = true;
}

// The arrays are checked before any wiring. The index is captured by value, and the virtual
// Btn_TriggerClick is looked up at the click, so a kind only has to override it.
void LockBase::CloseInit() {
  CheckArrays();
  for (int i = 0; i < static_cast<int>(m_Triggers.size()); ++i) WireTrigger(i, [this, i] { Btn_TriggerClick(i); });
}

void LockBase::WireTrigger(int index, std::function<void()> input, engine::SourceLocation where) {
  // An index past the end becomes a null image, which WireButton reports as a trigger without a
  // button. `index` must not be negative.
  engine::Image* trigger = index < static_cast<int>(m_Triggers.size()) ? m_Triggers[index].Get() : nullptr;
  WireButton(trigger, std::move(input), "trigger " + std::to_string(index), where);
}

bool LockBase::WireButton(engine::Image* image, std::function<void()> input, const std::string& what,
                          engine::SourceLocation where) {
  engine::Button* button = image ? image->GetComponent<engine::Button>() : nullptr;
  if (!button) {
    ReportFault(what + " has no button", where);
    return false;
  }
  // A button already wired keeps its first input and the new one is dropped, still with true. This
  // lets CloseInit run again without one click counting twice.
  for (const auto& done : wired_)
    if (done == button) return true;
  wired_.push_back(engine::Ref<engine::Button>(button));
  // The listener dies with the lock; it does nothing while solving or solved.
  engine::Ref<LockBase> self(this);
  button->onClick.AddListener(self, [self, fn = std::move(input)] {
    if (self && !self->InputLocked() && fn) fn();
  });
  return true;
}

// Does not look at the latch or the open flag itself; callers that want one solve must check.
// Without a main window the deletions and deliveries are left out, while the key, the look and the
// end event still happen.
void LockBase::LockOpen() {
  PlaySound(m_soundName);
  GameDataManager::SaveOperationData(m_OpreationName);
  Window_Main* main = Window_Main::GetWindow();
  for (const std::string& name : m_DeleteItemNames)
    if (main) main->DeleteItem(name);
  // The item goes only when all the keys of its entry are done: with A done and B not, it stays.
  // An entry without keys is deleted at once. The checks run after this lock's own key has been
  // saved.
  for (const DeleteItem& entry : m_DeleteItemLimit) {
    bool all = true;
    for (const std::string& key : entry.m_KeyCompletes)
      if (!GameDataManager::GetOpreationData(key)) {
        all = false;
        break;
      }
    if (all && main) main->DeleteItem(entry.m_ItemName);
  }
  SolvedLook(false);
  if (main) {
    for (const std::string& id : m_PhoneChats) main->GetPhoneChat(id, true, "", true);
    for (const std::string& id : m_PhoneMails) main->GetMail(id);
    for (const std::string& id : m_PhoneClues) main->GetPhoneClue(id, true, true);
  }
  m_LockOpend = true;
  if (m_CompleteClose) {
    // Closing waits for the next frame, so the end event below runs while the pop-up is still
    // open.
    if (engine::World* world = gameObject()->world())
      world->NextFrame(engine::Ref<engine::Object>(this), [] { PopMgr::Instance()->CloseBagPop(); });
  }
  EndEvent.Invoke();
}

bool LockBase::m_Value() const { return DataMgr::GetBool(m_OpreationName, false); }

// Changes the stored value only; the look, the open flag and the wiring stay as they are.
void LockBase::Setm_Value(bool value) { DataMgr::SaveDo(m_OpreationName, value ? "1" : "0"); }

// Without a world the step is dropped and `fn` never runs.
void LockBase::After(float seconds, std::function<void()> fn) {
  if (engine::World* world = gameObject()->world())
    world->Delay(engine::Ref<engine::Object>(this), seconds, std::move(fn));
}

void LockBase::HoldBlocker(Blocker blocker) {
  if (blocker == Blocker::Scene) {
    ++heldScene_;
    SetCanTouch(false);
  } else if (blocker == Blocker::UI) {
    ++heldUI_;
    SetCanUITouch(false);
  }
}

// With two holds, the first release goes from 2 to 1 and touch stays blocked; the second reaches 0
// and lifts it.
void LockBase::ReleaseBlocker(Blocker blocker) {
  if (blocker == Blocker::Scene) {
    if (heldScene_ == 0) return;
    if (--heldScene_ == 0) SetCanTouch(true);
  } else if (blocker == Blocker::UI) {
    if (heldUI_ == 0) return;
    if (--heldUI_ == 0) SetCanUITouch(true);
  }
}

void LockBase::DeferSolve(float seconds, Blocker blocker, std::function<void()> solve) {
  // Latched before the wait starts, so no further click can change the answer or start a second
  // solve.
  Latch();
  HoldBlocker(blocker);
  // Skipped when the lock opened meanwhile (a skip during the wait); a lock already open
  // when the step was asked repeats its sequence, as a direct LockOpen does.
  const bool openBefore = m_LockOpend;
  After(seconds, [this, blocker, openBefore, fn = std::move(solve)] {
    // Released first and in every case, so touch comes back even when the solve is skipped, and
    // `fn` may take a new hold.
    ReleaseBlocker(blocker);
    if ((openBefore || !m_LockOpend) && fn) fn();
  });
}

void LockBase::OnDestroy() {
  // A pending step dies with the lock: the scene must not stay blocked.
  if (heldScene_ > 0) SetCanTouch(true);
  if (heldUI_ > 0) SetCanUITouch(true);
  // Zeroed so that a later release finds nothing to give back.
  heldScene_ = heldUI_ = 0;
}

void LockBase::ReportFault(const std::string& what, engine::SourceLocation where) {
  Log::Fault(FaultKind::Template, *this, "Lock", m_OpreationName, what, where);
}

// For a size of 4 the indexes 0 to 3 pass; 4 and -1 are reported. The caller must skip its read on
// false.
bool LockBase::InRange(int index, size_t size, const char* what, engine::SourceLocation where) {
  if (index >= 0 && static_cast<size_t>(index) < size) return true;
  ReportFault(std::string("index ") + std::to_string(index) + " past " + what, where);
  return false;
}

QUORVAN_COMPONENT(LockBase, BagPopBase, FIELD(m_OpreationName), FIELD(m_CompleteClose), FIELD(m_DeleteItemNames),
                  FIELD(m_DeleteItemLimit), FIELD(m_Triggers), QUORVAN_LOOK_LIST_FIELDS, FIELD(m_PhoneChats),
                  FIELD(m_PhoneMails), FIELD(m_PhoneClues), FIELD(m_soundName), FIELD(IgnoreChargeDelete),
                  FIELD(EndEvent), METHOD(LockOpen), METHOD(OpenInit), METHOD(CloseInit), METHOD(Btn_TriggerClick));
QUORVAN_COMPONENT(LockDragParent, LockBase);

namespace {
// The interface asks whether a lock is solved, and a pop-up's opening rule its key.
const UiLinks::Owner kLockUiLinks([] {
  // Answers from the stored key, not from the open flag. A null component or one that is not a
  // lock counts as unsolved.
  UiLinks::LockSolved = [](engine::Component* c) {
    auto* lock = dynamic_cast<LockBase*>(c);
    return lock && lock->m_Value();
  };
});
// The comma expression makes the assignment run during static initialisation; the constant itself
// carries no information.
[[maybe_unused]] const bool kLockUiCalls = (
    UiLinks::Game::LockKey =
        [](GameBase* entry, std::string& key) {
          // The entry may be the lock itself or have one beside it on its object. Without either,
          // `key` is left untouched and the answer is false.
          auto* lock = dynamic_cast<LockBase*>(entry);
          if (!lock) lock = entry->GetComponent<LockBase>();
          if (!lock) return false;
          key = lock->m_OpreationName;
          return true;
        },
    true);
}  // namespace
