#pragma once
// One music track at a time and effects on two channels, all obeying the setting "OpenSound".
#include <map>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/media/audio.h"
#include "foundation/singleton.h"

// The built-in sounds; a value's name is its clip's name in the bundle "sounds".
enum class SoundName { button = 0, pickup = 1, Bgm1_1 = 2, Bgm1_2 = 3, Bgm1_3 = 4, Bgm2_1 = 5 };

QUORVAN_ENUM_NAMES(SoundName, {SoundName::button, "button"}, {SoundName::pickup, "pickup"},
                   {SoundName::Bgm1_1, "Bgm1_1"}, {SoundName::Bgm1_2, "Bgm1_2"}, {SoundName::Bgm1_3, "Bgm1_3"},
                   {SoundName::Bgm2_1, "Bgm2_1"});

class SoundManager : public engine::Behaviour {
 public:
  // Added to the game manager's object on first use; Init is the caller's.
  static SoundManager* Instance();
  // The listener and the three sources (music, effect 1, effect 2); installs the
  // advert-closed callback.
  void Init();

  void PlayBGM(SoundName name);
  void PlayBGM(const std::string& name);
  // Resumes the current track when the sound is on.
  void PlayBGM();
  void PauseBGM();
  void StopBGM();
  void PlayEffect(SoundName name);
  void PlayEffect(const std::string& name);
  void PlayEffect2(SoundName name);
  void PlayEffect2(const std::string& name);
  static void PlayBtnClick();
  bool EffectIsPlay() const;
  bool Effect2IsPlay() const;
  void StopEffect();
  void StopEffect2();

  engine::Ref<engine::AudioListener> m_AudioListener;
  engine::Ref<engine::AudioSource> m_ASBGM;
  engine::Ref<engine::AudioSource> m_ASEffect;
  engine::Ref<engine::AudioSource> m_ASEffect2;
  // Two separate caches: music by value, and everything by name. A missing clip is kept as
  // null so the bundle is asked once.
  std::map<SoundName, std::shared_ptr<engine::AudioClip>> m_ACDic;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> m_SoundDic;

 private:
  void PlayMusic(const std::shared_ptr<engine::AudioClip>& clip);
  void PlayOn(engine::AudioSource* channel, const std::string& name);
  std::shared_ptr<engine::AudioClip> ClipByName(const std::string& name);
  static inline StaticRef<SoundManager> m_Instance;
};
