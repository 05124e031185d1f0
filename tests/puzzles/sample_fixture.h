#pragma once
// A content sample lock opened in the sandbox of a started game, played through the pointer
// as a finger would: taps on objects, and drags by a distance in the lock's own units.
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/ui/test_driver.h"
#include "game/lock_sandbox.h"
#include "gamedata/data_mgr.h"
#include "puzzles/lock_base.h"
#include "scenes/bag_item.h"
#include "scenes/window_main.h"
#include "tests/support/game_fixture.h"
#include "tests/puzzles/sandbox_fixture.h"
#include "ui/drag_base.h"

namespace puzzles_testing {

// The screen point of a local point of `space`.
inline engine::Vector2 ScreenOf(engine::RectTransform* space, engine::Vector2 local) {
  engine::Canvas::ForceUpdateCanvases();
  engine::Camera* cam = nullptr;
  for (engine::GameObject* g = space->gameObject(); g; g = g->parent())
    if (auto* c = g->GetComponent<engine::Canvas>(); c && c->isActiveAndEnabled()) {
      cam = c->eventCamera();
      break;
    }
  return engine::RectTransformUtility::WorldToScreenPoint(cam, space->TransformPoint({local.x, local.y, 0}));
}

// A drag of `part` by `by` in its parent's units, delivered to the part's own handlers (no
// raycast): begin where it stands, one step, end there.
inline void HandDrag(DragBase* part, engine::Vector2 by) {
  auto* parent = engine::RectTransform::Cast(part->gameObject()->transform()->parent());
  const engine::Vector2 a = engine::RectTransform::Of(part->gameObject())->anchoredPosition();
  engine::PointerEventData e;
  e.position = ScreenOf(parent, a);
  part->OnBeginDrag(e);
  e.position = ScreenOf(parent, a + by);
  part->OnDrag(e);
  part->OnEndDrag(e);
}

class SampleFixture : public SandboxFixture {
 protected:
  // Starts the game and opens the sample, the random source seeded first.
  void Open(const std::string& name, uint32_t seed = 28) {
    GameDataManager::ResetStatics();
    StartGame();
    engine::Random::InitState(seed);
    WaitOpen(name);
  }

  template <class T = LockBase>
  T* lock() {
    return dynamic_cast<T*>(sandbox->lock());
  }
  engine::GameObject* Find(const std::string& path) { return lock()->gameObject()->FindPath(path); }
  bool Tap(const std::string& path) { return Tap(Find(path)); }
  bool Tap(const engine::GameObject* go) { return go && engine::UiTestDriver(world()).TapOn(go); }

  // Drags `go` from its centre by `by` in its parent's units: the first step passes the drag
  // threshold where the drag begins, the second carries the object the whole way.
  void DragBy(engine::GameObject* go, engine::Vector2 by) {
    ASSERT_NE(go, nullptr);
    auto* parent = engine::RectTransform::Cast(go->transform()->parent());
    ASSERT_NE(parent, nullptr);
    engine::Vector2 from;
    ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(go, from));
    const engine::Vector2 a = engine::RectTransform::Of(go)->anchoredPosition();
    const engine::Vector2 d = ScreenOf(parent, a + by) - ScreenOf(parent, a);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const engine::Vector2 kick = len > 0 ? engine::Vector2{d.x / len * 12, d.y / len * 12} : engine::Vector2{12, 0};
    engine::UiTestDriver driver(world());
    driver.Press(from);
    driver.Step();
    driver.Move(from + kick);
    driver.Step();
    driver.Move(from + kick + d);
    driver.Step();
    driver.Release(from + kick + d);
    driver.Step();
  }
  // Drags an object's centre onto another object's centre.
  void DragOnto(engine::GameObject* go, engine::GameObject* target) {
    engine::Vector2 from, to;
    ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(go, from));
    ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(target, to));
    const engine::Vector2 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const engine::Vector2 kick{d.x / len * 12, d.y / len * 12};
    engine::UiTestDriver driver(world());
    driver.Press(from);
    driver.Move(from + kick);
    driver.Move(to + kick);
    driver.Release(to + kick);
    Step(2);
  }
  // Puts a bag item in the bag and selects it.
  void Select(const std::string& item) {
    Window_Main* main = Window_Main::GetWindow();
    ASSERT_NE(main, nullptr);
    BagItem* slot = main->GetItemId(item, false, true);
    ASSERT_NE(slot, nullptr) << item;
    slot->Btn_ItemClick();
    ASSERT_TRUE(main->IsSelect(item));
  }
};

}  // namespace puzzles_testing
