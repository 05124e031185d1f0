/*
 * Matches plugs to sockets through two arrays indexed by socket: m_Key holds the plug each socket
 * takes, m_MyKey the plug put in so far. CloseInit empties m_MyKey and wires the sockets; a plug
 * tap then sets CurrentIndex, and a tap on the matching socket uses and clears it. The last match
 * passes CheckVictory, which leads to LockOpen and its delayed closing step.
 */
#include "puzzles/locks/lock_computer_connection.h"

#include "engine/tween/shortcuts.h"
#include "scenes/operation_base.h"
#include "ui/pop_base.h"

void LockComputerConnection::CheckArrays() {
  if (m_Key.size() != m_Socket.size()) ReportFault("m_Key and m_Socket differ in length");
  if (m_Inserted.size() < m_Triggers.size()) ReportFault("a plug past m_Inserted");
  for (int plug : m_Key)
    if (plug < 0 || static_cast<size_t>(plug) >= m_Triggers.size()) ReportFault("a socket's plug past the triggers");
}

void LockComputerConnection::CloseInit() {
  // -1 marks an empty socket; no valid plug number equals it, so m_MyKey cannot match m_Key early.
  m_MyKey.assign(m_Socket.size(), -1);
  CurrentIndex = -1;
  for (size_t j = 0; j < m_Socket.size(); ++j)
    WireButton(
        m_Socket[j].Get(), [this, j] { Btn_SocketClick(static_cast<int>(j)); }, "socket " + std::to_string(j));
  LockBase::CloseInit();
}

void LockComputerConnection::OpenInit() {
  LockBase::OpenInit();
  MoveChilds();
}

void LockComputerConnection::MoveChilds() {
  for (const auto& child : m_Childs)
    if (engine::RectTransform* t = child.Get()) {
      if (m_ParentTrans) t->SetParent(m_ParentTrans.Get());
      t->gameObject()->SetActive(true);
    }
}

// Accepts -1 for no selection, so callers pass CurrentIndex unchecked. The tween is killed before
// the scale is set, or it would go on growing the plug over the reset.
void LockComputerConnection::Unselect(int plug) {
  if (plug < 0 || static_cast<size_t>(plug) >= m_Triggers.size() || !m_Triggers[static_cast<size_t>(plug)]) return;
  engine::Transform* t = m_Triggers[static_cast<size_t>(plug)]->gameObject()->transform();
  engine::Tweens::Kill(engine::TweenTarget(t), false);
  t->SetLocalScale({1, 1, 1});
}

void LockComputerConnection::Insert(int plug) {
  Unselect(plug);
  if (plug >= 0 && static_cast<size_t>(plug) < m_Triggers.size() && m_Triggers[static_cast<size_t>(plug)])
    m_Triggers[static_cast<size_t>(plug)]->gameObject()->SetActive(false);
  if (plug >= 0 && static_cast<size_t>(plug) < m_Inserted.size() && m_Inserted[static_cast<size_t>(plug)])
    m_Inserted[static_cast<size_t>(plug)]->gameObject()->SetActive(true);
}

void LockComputerConnection::Btn_TriggerClick(int index) {
  PlaySound("button");
  if (!InRange(index, m_Triggers.size(), "m_Triggers") || !m_Triggers[static_cast<size_t>(index)]) return;
  if (index == CurrentIndex) {
    CurrentIndex = -1;
    Unselect(index);
    return;
  }
  Unselect(CurrentIndex);
  engine::DOScale(m_Triggers[static_cast<size_t>(index)]->gameObject()->transform(), engine::Vector3{1.3f, 1.3f, 1},
                  0.1f);
  CurrentIndex = index;
}

void LockComputerConnection::Btn_SocketClick(int index) {
  PlaySound("button");
  if (!InRange(index, m_Key.size(), "m_Key") || static_cast<size_t>(index) >= m_MyKey.size()) return;
  // A wrong socket keeps the plug selected.
  if (CurrentIndex < 0 || m_Key[static_cast<size_t>(index)] != CurrentIndex) return;
  // With m_Key {2, 0, 1}, plug 2 put in socket 0 makes m_MyKey {2, -1, -1}; a plug that does not
  // match has already been turned away.
  m_MyKey[static_cast<size_t>(index)] = CurrentIndex;
  Insert(CurrentIndex);
  CurrentIndex = -1;
  CheckVictory();
}

void LockComputerConnection::CheckVictory() {
  // An empty m_MyKey would equal an empty m_Key, so a lock without sockets does not count as
  // solved.
  if (InputLocked() || m_MyKey.empty() || m_MyKey != m_Key) return;
  Latch();
  LockOpen();
}

void LockComputerConnection::LockOpen() {
  // Puts in every plug, so an opening that did not come from the last socket tap shows the
  // finished picture too.
  for (int p = 0; p < static_cast<int>(m_Triggers.size()); ++p) Insert(p);
  MoveChilds();
  // Owned by the lock: it runs after the pop-up closed, never after the lock is gone.
  After(1.0f, [this] {
    // Only the closing depends on the pop-up still being shown; the operations complete either
    // way.
    if (PopBase* pop = m_ParPop.Get(); pop && pop->gameObject()->activeInHierarchy()) pop->Btn_Close();
    for (const auto& op : m_CompleteOperations)
      if (OperationBase* operation = op.Get()) operation->DoCompleteTween();
  });
  LockBase::LockOpen();
}

QUORVAN_COMPONENT(LockComputerConnection, LockBase, FIELD(m_CompleteOperations), FIELD(m_Inserted), FIELD(m_Socket),
                  FIELD(m_Key), FIELD(CurrentIndex), FIELD(m_ParentTrans), FIELD(m_Childs), FIELD(m_ParPop),
                  METHOD(Btn_SocketClick), METHOD(CheckVictory));
