#pragma once
// Sound through SDL2_mixer: sources' clips on mixer channels. Looping main clips are the
// music and take the one music channel (the newest wins); everything else takes an effect
// channel. Volume, mute, pause, stop and the listener's master volume and pause follow the
// sources every frame; pitch is played by resampling the clip (cached per pitch step).
#include <memory>
#include <string>

#include "engine/media/audio.h"

namespace engine::desktop {

class MixerAudioDevice : public AudioDevice {
 public:
  // Opens the sound device; null (with `error`) when there is none.
  static std::unique_ptr<MixerAudioDevice> Open(World& world, std::string* error);
  ~MixerAudioDevice() override;

  void OnAction(const AudioSource& source, const AudioClip* clip, AudioAction action) override;
  void OnLevels(const AudioSource& source) override;
  void OnMasterVolume(float volume) override;

  // Channels sounding now (tests and diagnostics).
  int playingChannels() const;

  struct State;

 private:
  MixerAudioDevice(World& world);
  void Sync();
  World& world_;
  int hook_ = 0;
  std::unique_ptr<State> state_;
};

}  // namespace engine::desktop
