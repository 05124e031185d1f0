#pragma once
// Plays a paragraph (saved) in the first frame in which its lock is solved while the component
// is enabled; enabled with the lock already solved, it plays nothing. Either way it then
// disables itself.
#include <string>

#include "engine/engine.h"

class LockBase;

class ComponentLockChat : public engine::Behaviour {
 public:
  void OnEnable() override;

  engine::Ref<LockBase> m_Lock;
  std::string m_ParagraphId;

 private:
  bool LockMissing();
  engine::Routine WatchLock();
};
