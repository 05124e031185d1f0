#pragma once
// The base of every lock and mini-game: a bag pop-up with a done key. At load it shows the
// solved look or the live puzzle; each trigger image calls the kind's input with its index;
// LockOpen runs the one sequence of effects a solve has (sound, saved key, bag deletions,
// look switches, phone deliveries, optional close, end event).
//
// Once a kind has decided its answer is right (the solving latch) and once solved, input does
// nothing, so effects happen once. Waits before a solve belong to the lock: they still run
// after its pop-up closed, never after it is destroyed, and a destroyed lock gives back the
// touch blocker its pending step held.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/templates/event.h"
#include "scenes/delete_item.h"
#include "ui/pop_base.h"
#include "ui/switch_steps.h"

class LockBase : public BagPopBase, public operation_steps::LookLists {
 public:
  using BagPopBase::Init;
  // The solved or the live look, then the bag pop-up's initialisation.
  void Init(const std::vector<std::string>& itemName) override;
  // A lock with IgnoreChargeDelete keeps its bag item.
  void ChargeDelete() override;
  // The solved look without effects.
  virtual void OpenInit();
  // The live puzzle: each trigger wired once to Btn_TriggerClick(index).
  virtual void CloseInit();
  // The solving sequence; a direct call repeats it.
  virtual void LockOpen();
  virtual void Btn_TriggerClick(int index) { (void)index; }

  // Solved while the key is done: the chapter value read as a Boolean.
  bool m_Value() const;
  void Setm_Value(bool value);

  // Input is dead while solving (the answer was right, a wait runs) and once solved.
  bool InputLocked() const { return solving_ || m_LockOpend; }
  bool Solving() const { return solving_; }
  // Set by a kind when its answer is right, before any wait.
  void Latch() { solving_ = true; }

  // Which touch blocker a pending step holds.
  enum class Blocker { None, Scene, UI };
  // Latches, blocks `blocker`, and after `seconds` of game time lifts it and runs `solve`
  // unless the lock has opened meanwhile. Owned by the lock.
  void DeferSolve(float seconds, Blocker blocker, std::function<void()> solve);
  // An owned wait of this lock (dropped with it).
  void After(float seconds, std::function<void()> fn);
  // Holds are counted per lock: the lock's hold goes back at its last release, and a
  // release of what it never held frees nothing (another owner's block stays).
  void HoldBlocker(Blocker blocker);
  void ReleaseBlocker(Blocker blocker);
  engine::Object* TouchOwner() override { return this; }

  // A fault in the lock's template (its arrays, its parts): an error once per lock and text,
  // with the caller's place in its record.
  void ReportFault(const std::string& what, engine::SourceLocation where = engine::SourceLocation::current());
  // True when `index` reads inside an array of `size`; else logged (at the caller's place) and false.
  bool InRange(int index, size_t size, const char* what,
               engine::SourceLocation where = engine::SourceLocation::current());

  void OnDestroy() override;

  std::string m_OpreationName;
  bool m_CompleteClose = false;
  std::vector<std::string> m_DeleteItemNames;
  std::vector<DeleteItem> m_DeleteItemLimit;
  std::vector<engine::Ref<engine::Image>> m_Triggers;
  // Solved in this chapter load; the chat components watch it.
  bool m_LockOpend = false;
  std::vector<std::string> m_PhoneChats;
  std::vector<std::string> m_PhoneMails;
  std::vector<std::string> m_PhoneClues;
  std::string m_soundName;
  bool IgnoreChargeDelete = false;
  engine::Event<> EndEvent;

 protected:
  // Wires trigger `index`'s button once to `input` (a trigger without a button is logged).
  void WireTrigger(int index, std::function<void()> input,
                   engine::SourceLocation where = engine::SourceLocation::current());
  // The same for a button of the lock beyond its triggers (a bar, a socket, an exchange
  // button) on `image`, named `what` in the log; false without a button.
  bool WireButton(engine::Image* image, std::function<void()> input, const std::string& what,
                  engine::SourceLocation where = engine::SourceLocation::current());
  // Kinds check their arrays here (called by CloseInit).
  virtual void CheckArrays() {}
  void SetTriggersRaycast(bool value);
  // The triggers dead and the lists switched; the fading lists fade over 1 s unless `atOnce`.
  void SolvedLook(bool atOnce);
  void PlaySound(const std::string& name);

 private:
  bool solving_ = false;
  std::vector<engine::Ref<engine::Button>> wired_;
  int heldScene_ = 0;
  int heldUI_ = 0;
};

// The drag lock: nothing of its own; what solves it is set on the object.
class LockDragParent : public LockBase {};
