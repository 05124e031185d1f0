#pragma once
// The scene fixture with chapter 1's tutorial on the chapter root: an M1Guide whose guides
// the tests fill in, and helpers to read the tutorial mask and the settings keys.
#include <string>
#include <vector>

#include "foundation/delay_call_action.h"
#include "gamedata/game_data_manager.h"
#include "menus/window_tips.h"
#include "scenes/chapter1/m1_guide.h"
#include "tests/scenes/scene_fixture.h"
#include "ui/guide.h"

namespace scenes_testing {

class Chapter1Fixture : public SceneFixture {
 public:
  void SetUp() override {
    SceneFixture::SetUp();
    Window_Tips::isOpen = false;
    guide = Element("M1Guide", chapter->transform())->AddComponent<M1Guide>();
  }
  void TearDown() override {
    Window_Tips::isOpen = false;
    quorvan::singleton_kit::ForgetInstances<M1Guide>();
    SceneFixture::TearDown();
  }

  // A guide of `steps` tap steps at (100 i, 200), radius 50, with these delays.
  static M1Guide::GuideData Steps(const std::string& key, size_t steps, std::vector<float> delays = {}) {
    M1Guide::GuideData g;
    g.OperationName = key;
    for (size_t i = 0; i < steps; ++i) {
      g.m_Pos.push_back({100.0f * static_cast<float>(i), 200});
      g.m_Type.push_back(0);
      g.m_Rad.push_back(50);
    }
    g.Delay = delays.empty() ? std::vector<float>(steps, 0) : std::move(delays);
    return g;
  }

  Guide& mask() { return *root().m_Guide.Get(); }
  bool MaskShown() { return mask().gameObject()->activeSelf(); }
  // The player finished the step the mask shows.
  void FinishStep() { mask().Complete(); }
  static bool Stored(const std::string& key) { return GameDataManager::GetSetttingData(key, false); }
  engine::AudioSystem& audio() { return world().Service<engine::AudioSystem>(); }
  size_t Played(const std::string& clip) { return audio().Count(engine::AudioAction::PlayOneShot, clip); }

  // Whether the watcher "M1_Guide" runs on the coroutine manager.
  static bool WatcherRunning() {
    auto& named = CoroutineManager::Instance()->m_Coroutines;
    auto it = named.find("M1_Guide");
    return it != named.end() && it->second.IsRunning();
  }
  using GameFixture::Advance;
  using GameFixture::Element;
  using GameFixture::Step;

  M1Guide* guide = nullptr;
};

}  // namespace scenes_testing
