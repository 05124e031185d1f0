/*
 * Declares components whose public fields set the timing and targets, while private coroutines do
 * the work between enabling and the end or disabling.
 */
#pragma once
// Frame and screen effects: a sprite-by-sprite animation, a flickering overlay and a falling loop.
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/media/sprite.h"
#include "engine/ui/ui.h"

enum class PlayFrameType { Forward = 0, PingPong = 1 };
// Applied by End, when a finite animation runs out or when End is called directly; None leaves the
// last sprite showing.
enum class PlayFrameEndType { None = 0, Disable = 1, Destroy = 2 };

QUORVAN_ENUM_NAMES(PlayFrameType, {PlayFrameType::Forward, "Forward"}, {PlayFrameType::PingPong, "PingPong"});
QUORVAN_ENUM_NAMES(PlayFrameEndType, {PlayFrameEndType::None, "None"}, {PlayFrameEndType::Disable, "Disable"},
                   {PlayFrameEndType::Destroy, "Destroy"});

class PlayFrameBySprites : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> m_MyImage;
  std::vector<std::shared_ptr<engine::Sprite>> m_SpriteList;
  PlayFrameType m_PlayType = PlayFrameType::Forward;
  PlayFrameEndType m_EndType = PlayFrameEndType::None;
  // Seconds each sprite stays, so a larger value plays slower.
  float m_PlaySpd = 0;
  bool m_PlayOnEnable = true;
  // Seconds before the first sprite, with the image switched off meanwhile; zero or less starts at
  // once.
  float m_Delay = 0;
  // Full passes for Forward, turns at an end for PingPong. Negative is endless; 0 goes straight to
  // End.
  int m_RepeatTime = -1;

  void Play();
  void Stop();
  void End();

  void OnEnable() override;

 private:
  engine::Routine AnimStart();
};

class FlickerScreen : public engine::Behaviour {
 public:
  float m_WaitTime = 0;
  float m_FlickerTime = 0;
  engine::Ref<engine::GameObject> m_Mask;
  engine::RoutineHandle m_Coro;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Flicker();
};

class FallAnim : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> m_Trans;
  engine::Vector2 StartPoint;
  engine::Vector2 EndPoint;
  float LoopTime = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Fall();
  engine::RoutineHandle coro_;
};
