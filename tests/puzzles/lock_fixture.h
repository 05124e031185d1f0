#pragma once
// A chapter-1 scene with the main window open, and locks built in code: a pop-up holder, and
// trigger images with buttons.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/audio.h"
#include "gamedata/game_data_manager.h"
#include "puzzles/lock_base.h"
#include "tests/scenes/scene_fixture.h"

namespace puzzles_testing {

class LockFixture : public scenes_testing::SceneFixture {
 public:
  void SetUp() override {
    SceneFixture::SetUp();
    popHolder = Element("Pop", chapter->transform(), {640, 1136});
    audio().ClearLog();
  }

  PopMgr& pops() { return *PopMgr::Instance(); }
  engine::AudioSystem& audio() { return world().Service<engine::AudioSystem>(); }
  size_t Plays(const std::string& clip) {
    return audio().Count(engine::AudioAction::Play, clip) + audio().Count(engine::AudioAction::PlayOneShot, clip);
  }

  // A lock of kind T named `name` with `triggers` trigger images (each with a button).
  template <class T>
  T* MakeLock(const std::string& name, int triggers) {
    engine::GameObject* go = Element(name, popHolder->transform(), {500, 500});
    go->AddComponent<engine::Image>();
    T* lock = go->AddComponent<T>();
    lock->m_OpreationName = name;
    for (int i = 0; i < triggers; ++i) lock->m_Triggers.push_back(MakeTrigger(go, "Trigger" + std::to_string(i)));
    return lock;
  }
  engine::Image* MakeTrigger(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* t = Element(name, parent->transform(), {80, 80});
    auto* image = t->AddComponent<engine::Image>();
    t->AddComponent<engine::Button>();
    return image;
  }
  engine::Image* MakeImage(engine::GameObject* parent, const std::string& name, float alpha) {
    auto* image = Element(name, parent->transform(), {40, 40})->AddComponent<engine::Image>();
    GameBase::SetAlpha(image, alpha);
    return image;
  }
  // The button of trigger `i` pressed as a tap delivers it.
  static void Press(LockBase* lock, int i) {
    lock->m_Triggers[static_cast<size_t>(i)]->GetComponent<engine::Button>()->onClick.Invoke();
  }

  engine::GameObject* popHolder = nullptr;
};

// Angles compared on the circle.
inline ::testing::AssertionResult SameAngle(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  if (d > 180) d = 360 - d;
  if (d < 0.01f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not " << b;
}

}  // namespace puzzles_testing
