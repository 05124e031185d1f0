#pragma once
// Buttons of a lock beyond its triggers (bars, sockets, an exchange button): each wired once
// however often the lock initialises, and dead while the lock is solving or solved.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "puzzles/lock_base.h"

class LockButtons {
 public:
  // The button on `image`, wired to `input` once; false (logged by the lock) without one.
  bool Wire(LockBase* lock, engine::Image* image, std::function<void()> input, const std::string& what) {
    engine::Button* button = image ? image->GetComponent<engine::Button>() : nullptr;
    if (!button) {
      lock->ReportFault(what + " has no button");
      return false;
    }
    for (const auto& done : wired_)
      if (done == button) return true;
    wired_.push_back(engine::Ref<engine::Button>(button));
    engine::Ref<LockBase> self(lock);
    button->onClick.AddListener(self, [self, fn = std::move(input)] {
      if (self && !self->InputLocked() && fn) fn();
    });
    return true;
  }

 private:
  std::vector<engine::Ref<engine::Button>> wired_;
};
