/*
 * Looks at a lock once a frame from a coroutine and starts a paragraph when it finds it open.
 * OnEnable starts the watch, and LockMissing is asked again after each wait because the lock may
 * be destroyed meanwhile.
 */
#include "phone/component_lock_chat.h"

#include "foundation/log.h"
#include "phone/window_chat.h"
#include "puzzles/lock_base.h"

// Without a lock (never set, or gone) there is nothing to watch: logged, and the watch ends.
bool ComponentLockChat::LockMissing() {
  if (m_Lock) return false;
  Log::Fault(FaultKind::Template, *this, "ComponentLockChat", "", "no lock to watch; the component disables itself");
  SetEnabled(false);
  return true;
}

void ComponentLockChat::OnEnable() {
  if (LockMissing()) return;
  if (m_Lock->m_LockOpend) {
    SetEnabled(false);
    return;
  }
  StartCoroutine(WatchLock());
}

engine::Routine ComponentLockChat::WatchLock() {
  while (true) {
    // Waits before testing, as OnEnable has just seen the lock closed.
    co_await engine::NextFrame();
    if (LockMissing()) co_return;
    if (m_Lock->m_LockOpend) {
      Window_Chat::ChargeStartChat(m_ParagraphId, true);
      SetEnabled(false);
      co_return;
    }
  }
}

QUORVAN_COMPONENT(ComponentLockChat, engine::Behaviour, FIELD(m_Lock), FIELD(m_ParagraphId));
