#include "phone/component_lock_chat.h"

#include "foundation/log.h"
#include "phone/window_chat.h"
#include "puzzles/lock_base.h"

namespace {
void ReportNoLock(const engine::Behaviour& self) {
  Log::w("ComponentLockChat: no lock to watch on " + self.name() + "; the component disables itself");
}
}  // namespace

void ComponentLockChat::OnEnable() {
  LockBase* lock = m_Lock.Get();
  if (!lock) {
    ReportNoLock(*this);
    SetEnabled(false);
    return;
  }
  if (lock->m_LockOpend) {
    SetEnabled(false);
    return;
  }
  StartCoroutine(WatchLock());
}

engine::Routine ComponentLockChat::WatchLock() {
  while (true) {
    co_await engine::NextFrame();
    LockBase* lock = m_Lock.Get();
    if (!lock) {
      // The lock went away while watched.
      ReportNoLock(*this);
      SetEnabled(false);
      co_return;
    }
    if (lock->m_LockOpend) {
      Window_Chat::ChargeStartChat(m_ParagraphId, true);
      SetEnabled(false);
      co_return;
    }
  }
}

QUORVAN_COMPONENT(ComponentLockChat, engine::Behaviour, FIELD(m_Lock), FIELD(m_ParagraphId));
