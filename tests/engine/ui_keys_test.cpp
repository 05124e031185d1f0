#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "tests/support/temp_world.h"

namespace {

using engine::Input;
using engine::KeyCode;

// Keys reach the game in the frame after they were queued, as the window system sends them.
TEST(KeyInput, DownAndUpShowInTheirFramesOnly) {
  testing_support::WorldFixture fx;
  auto* es = engine::EventSystem::current();
  ASSERT_NE(es, nullptr);
  es->QueueKey(KeyCode::Escape, true);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  fx.world().Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));

  // The window system repeats a held key; it is still one press.
  es->QueueKey(KeyCode::Escape, true);
  fx.world().Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));

  es->QueueKey(KeyCode::Escape, false);
  fx.world().Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  fx.world().Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST(KeyInput, APressAndReleaseInOneFrameCountBoth) {
  testing_support::WorldFixture fx;
  auto* es = engine::EventSystem::current();
  es->QueueKey(KeyCode::Escape, true);
  es->QueueKey(KeyCode::Escape, false);
  es->QueueKey(KeyCode::None, true);  // ignored
  fx.world().Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

}  // namespace
