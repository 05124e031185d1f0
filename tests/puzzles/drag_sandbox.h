#pragma once
// A sample lock opened in the sandbox of a started game, worked by drags at points of its own
// rectangles, the way a finger would.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/test_driver.h"
#include "game/lock_sandbox.h"
#include "puzzles/lock_base.h"
#include "tests/support/game_fixture.h"
#include "tests/puzzles/sandbox_fixture.h"
#include "ui/ui_root.h"

namespace puzzles_testing {

class DragSandbox : public SandboxFixture {
 protected:
  void Open(const std::string& name) {
    GameDataManager::ResetStatics();
    StartGame();
    WaitOpen(name);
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

  // A drag through local points of `space`: pressed at the first, released at the last.
  void Path(const std::string& space, const std::vector<engine::Vector2>& points) {
    std::vector<engine::Vector2> screen;
    for (size_t i = 1; i < points.size(); ++i) screen.push_back(Screen(space, points[i]));
    DragScreen(Screen(space, points.front()), screen);
  }
  void Tap(const std::string& path) { ASSERT_TRUE(engine::UiTestDriver(world()).TapOn(Find(path))) << path; }
  // The z angle of `path`, 0 to 360.
  float Z(const std::string& path) {
    float z = std::fmod(Find(path)->transform()->localEulerAngles().z, 360.0f);
    return z < 0 ? z + 360 : z;
  }
  bool UITouchBlocked() {
    engine::GameObject* blocker = UIRoot::Instance()->m_UITouchGo.Get();
    return blocker && blocker->activeSelf();
  }
  static engine::Vector2 Polar(float radius, float degrees) {
    const float r = degrees / 57.29578f;
    return {radius * std::cos(r), radius * std::sin(r)};
  }

  // The clock sample's hour hand, pressed pointing at `fromDegrees`, dragged to `toDegrees`.
  void ClockHour(float fromDegrees, float toDegrees) {
    Path("Dial", {Polar(50, fromDegrees), Polar(80, (fromDegrees + toDegrees) / 2), Polar(80, toDegrees)});
  }
  // A limb of a figure sample turned about its joint from one direction to another.
  void Limb(const std::string& figure, engine::Vector2 joint, float fromDegrees, float toDegrees) {
    Path(figure, {joint + Polar(60, fromDegrees), joint + Polar(60, (fromDegrees + toDegrees) / 2),
                  joint + Polar(60, toDegrees)});
  }
};

}  // namespace puzzles_testing
