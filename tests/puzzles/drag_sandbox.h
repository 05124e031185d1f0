#pragma once
// A sample lock opened in the sandbox of a started game, worked by drags at points of its own
// rectangles, the way a finger would.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/test_driver.h"
#include "puzzles/lock_base.h"
#include "puzzles/lock_sandbox.h"
#include "support/game_fixture.h"

namespace puzzles_testing {

class DragSandbox : public ui_testing::GameFixture {
 protected:
  void Open(const std::string& name) {
    GameDataManager::ResetForTests();
    StartGame();
    sandbox = std::make_unique<LockSandbox>(world(), name);
    for (int i = 0; i < 600 && sandbox->state() != LockSandbox::State::Open; ++i) Step();
    ASSERT_EQ(sandbox->state(), LockSandbox::State::Open) << name;
    Advance(0.6);  // the pop-up's scale-in
  }
  // A fresh world on the same data folder.
  void Restart() {
    sandbox.reset();
    PopMgr::ResetForTests();
    PanelMgr::ResetForTests();
    world_.reset();
    testing_support::ResetGameStatics();
  }
  void TearDown() override {
    sandbox.reset();
    GameFixture::TearDown();
  }

  LockBase* lock() { return sandbox->lock(); }
  template <class T>
  T* Lock() {
    return dynamic_cast<T*>(sandbox->lock());
  }
  engine::GameObject* Find(const std::string& path) { return lock()->gameObject()->FindPath(path); }
  template <class T>
  T* Get(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  engine::RectTransform* Rect(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go ? engine::RectTransform::Cast(go->transform()) : nullptr;
  }

  // The screen point of a local point of `path`'s rectangle ("" the lock's own).
  engine::Vector2 Screen(const std::string& path, engine::Vector2 local) {
    engine::Canvas::ForceUpdateCanvases();
    engine::GameObject* go = path.empty() ? lock()->gameObject() : Find(path);
    EXPECT_TRUE(go) << path;
    if (!go) return {};
    engine::Camera* cam = nullptr;
    for (engine::GameObject* g = go; g; g = g->parent())
      if (auto* c = g->GetComponent<engine::Canvas>(); c && c->isActiveAndEnabled()) {
        cam = c->eventCamera();
        break;
      }
    const engine::Vector3 world = go->transform()->TransformPoint({local.x, local.y, 0});
    return engine::RectTransformUtility::WorldToScreenPoint(cam, world);
  }
  // The centre of `path`'s rectangle on screen.
  engine::Vector2 Centre(const std::string& path) {
    engine::Vector2 p;
    EXPECT_TRUE(engine::UiTestDriver::ScreenPointOf(Find(path), p)) << path;
    return p;
  }
  // Press at `from`, one frame at each point of `through`, release at the last.
  void DragScreen(engine::Vector2 from, const std::vector<engine::Vector2>& through) {
    engine::UiTestDriver driver(world());
    driver.Press(from);
    for (engine::Vector2 p : through) driver.Move(p);
    driver.Release(through.empty() ? from : through.back());
  }
  // A drag from `from` to `to`, both local points of `space`, in `steps` moves.
  void Drag(const std::string& space, engine::Vector2 from, engine::Vector2 to, int steps = 6) {
    engine::UiTestDriver(world()).Drag(Screen(space, from), Screen(space, to), steps);
  }
  // A drag from the centre of `path` by `by` local units of its parent.
  void DragBy(const std::string& path, engine::Vector2 by, int steps = 6) {
    engine::RectTransform* rt = Rect(path);
    ASSERT_TRUE(rt) << path;
    const std::string parent = path.find('/') == std::string::npos ? "" : path.substr(0, path.rfind('/'));
    const engine::Vector2 at = rt->anchoredPosition();
    Drag(parent, at, at + by, steps);
  }

  std::unique_ptr<LockSandbox> sandbox;
};

}  // namespace puzzles_testing
