#pragma once
// The code-built locks' shared steps: a load, a run of trigger taps, a trigger's button state.
#include <string>
#include <vector>

#include "tests/puzzles/lock_fixture.h"

namespace puzzles_testing {

class CodeLockFixture : public LockFixture {
 protected:
  static void Load(LockBase* lock) { lock->Init(std::vector<std::string>{}); }
  static void Taps(LockBase* lock, const std::vector<int>& triggers) {
    for (int t : triggers) Press(lock, t);
  }
  static bool Interactable(LockBase* lock, int i) {
    return lock->m_Triggers[static_cast<size_t>(i)]->GetComponent<engine::Button>()->interactable;
  }
};

}  // namespace puzzles_testing
