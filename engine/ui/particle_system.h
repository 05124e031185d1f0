#pragma once
// Particle effects as the game uses them: a run with a length that may loop, drawn as the
// picture on its object, so it sits in the interface layer with the images it fades.
#include "engine/core/component.h"

namespace engine {

// A particle effect. It draws as the picture (an Image) on its object: shown while it plays,
// fading out over a run that does not loop, and hidden while stopped.
class ParticleSystem : public Behaviour {
 public:
  bool playOnAwake = true;
  bool looping = true;
  float duration = 5;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  bool isPlaying() const { return playing_; }
  bool isStopped() const { return !playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  float time() const { return time_; }
  int playCount() const { return playCount_; }

  void Start() override;
  void Update() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  bool startedOnce_ = false;
  float time_ = 0;
  int playCount_ = 0;
  // The picture's alpha for the run so far (1 at the start, 0 stopped).
  void ShowPicture(float alpha);
};

}  // namespace engine
