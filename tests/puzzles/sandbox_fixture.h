#pragma once
// The started game with one sample lock open in the sandbox, and a restart on the same data
// folder; the fixtures of the sample tables build on it.
#include <memory>
#include <string>

#include "game/lock_sandbox.h"
#include "puzzles/lock_base.h"
#include "tests/support/game_fixture.h"
#include "ui/panel_base.h"
#include "ui/pop_mgr.h"

namespace puzzles_testing {

class SandboxFixture : public ui_testing::GameFixture {
 protected:
  // Opens the sample in the started game and waits out the pop-up's scale-in.
  void WaitOpen(const std::string& name) {
    sandbox = std::make_unique<LockSandbox>(world(), name);
    for (int i = 0; i < 600 && sandbox->state() != LockSandbox::State::Open; ++i) Step();
    ASSERT_EQ(sandbox->state(), LockSandbox::State::Open) << name;
    Advance(0.6);
  }
  // A fresh world on the same data folder.
  void Restart() {
    sandbox.reset();
    quorvan::singleton_kit::ForgetInstances<PopMgr>();
    quorvan::singleton_kit::ForgetInstances<PanelMgr>();
    world_.reset();
    testing_support::ResetGameStatics();
  }
  void TearDown() override {
    sandbox.reset();
    GameFixture::TearDown();
  }

  std::unique_ptr<LockSandbox> sandbox;
};

}  // namespace puzzles_testing
