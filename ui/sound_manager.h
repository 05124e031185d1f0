#pragma once
// One music source and two effect sources playing clips by name.
#include "engine/engine.h"
#include "engine/media/audio.h"

class SoundManager : public engine::Behaviour {
 public:
  // Added to the game manager's object on first use.
  static SoundManager* Instance();
  void Init();

  engine::Ref<engine::AudioSource> m_ASBGM;
  engine::Ref<engine::AudioSource> m_ASEffect;
  engine::Ref<engine::AudioSource> m_ASEffect2;

 private:
  static inline engine::Ref<SoundManager> s_instance;
};
