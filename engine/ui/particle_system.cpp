/*
 * Runs a timed effect from two flags and a clock, and shows it through the alpha of the Image on
 * the same object. Play, Stop and Pause set the flags; Update moves the clock while playing and,
 * for a run that does not loop, writes the fading alpha.
 */
#include "engine/ui/particle_system.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"

namespace engine {

QUORVAN_COMPONENT(ParticleSystem, Behaviour, FIELD(playOnAwake), FIELD(looping), FIELD(duration), METHOD(Play),
                  METHOD(Stop));

void ParticleSystem::ShowPicture(float alpha) {
  if (Image* picture = gameObject() ? gameObject()->GetComponent<Image>() : nullptr) picture->color.a = alpha;
}

void ParticleSystem::Play(bool withChildren) {
  playing_ = true;
  paused_ = false;
  startedOnce_ = true;
  time_ = 0;
  ++playCount_;
  ShowPicture(1);
  // The search already covers the child's descendants, so the calls pass false; true would restart
  // deeper effects repeatedly and inflate their play counts.
  if (withChildren && gameObject())
    for (GameObject* child : gameObject()->children())
      for (auto* p : child->GetComponentsInChildren<ParticleSystem>(true)) p->Play(false);
}

void ParticleSystem::Stop(bool withChildren) {
  playing_ = false;
  paused_ = false;
  ShowPicture(0);
  if (withChildren && gameObject())
    for (GameObject* child : gameObject()->children())
      for (auto* p : child->GetComponentsInChildren<ParticleSystem>(true)) p->Stop(false);
}

void ParticleSystem::Pause(bool withChildren) {
  if (playing_) playing_ = false, paused_ = true;
  if (withChildren && gameObject())
    for (GameObject* child : gameObject()->children())
      for (auto* p : child->GetComponentsInChildren<ParticleSystem>(true)) p->Pause(false);
}

void ParticleSystem::Clear(bool) {}

void ParticleSystem::Start() {
  // `startedOnce_` keeps a Play made before Start from being restarted.
  if (playOnAwake && !startedOnce_) Play(false);
  else if (!playing_) ShowPicture(0);
}

void ParticleSystem::Update() {
  if (!playing_) return;
  time_ += Time::deltaTime();
  if (time_ >= duration) {
    // The overshoot carries over: 5.2 in a run of 5 becomes 0.2. A zero duration ends the run
    // instead of reaching fmod.
    if (looping && duration > 0) time_ = std::fmod(time_, duration);
    else playing_ = false;
  }
  // Two seconds into a run of 5 the alpha is 0.6.
  if (!looping) ShowPicture(playing_ && duration > 0 ? 1 - time_ / duration : 0);
}

}  // namespace engine
