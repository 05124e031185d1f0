#pragma once
// Opens one lock on its own, for tests and `quorvan --open-lock NAME`: once the title window
// is up it opens chapter 1's archives and bundles, the main window and an empty chapter root,
// then the lock's template as a bag pop-up. Driven by a frame hook, so it runs in a window,
// headless, or under a test's stepped clock.
#include <string>

#include "engine/engine.h"

class LockBase;
class MissionBase;

class LockSandbox {
 public:
  enum class State { WaitingForTitle, Loading, Open, Failed };

  // Starts watching `world`'s frames for the title window.
  LockSandbox(engine::World& world, std::string lockName);
  ~LockSandbox();
  LockSandbox(const LockSandbox&) = delete;
  LockSandbox& operator=(const LockSandbox&) = delete;

  State state() const { return state_; }
  // The open lock (null until open, or once it is gone).
  LockBase* lock() const;
  MissionBase* chapter() const;
  // Gives up with an error line.
  void Fail(const std::string& why);

 private:
  void Frame();
  void OpenLock();

  engine::World& world_;
  std::string name_;
  int hook_ = -1;
  State state_ = State::WaitingForTitle;
  engine::Ref<LockBase> lock_;
  engine::Ref<MissionBase> chapter_;
};
