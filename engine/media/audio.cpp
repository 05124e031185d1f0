/*
 * Tracks which sounds play and how far each has got, driven by the world's clock whether or not a
 * sound device is attached. An enabled source joins the system's list, and the system's frame hook
 * ticks the listed sources, which advance their main clip and their one-shots. Actions pass
 * through Record into one log and then to the device, if there is one. Master volume and global
 * pause live in the system, where the listener's static calls reach them.
 */
#include "engine/media/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

QUORVAN_COMPONENT(AudioListener, Behaviour);
QUORVAN_COMPONENT(AudioSource, Behaviour, FIELD(clip), FIELD(loop), FIELD(playOnAwake), FIELD(mute), FIELD(pitch),
                  FIELD(volume_));

namespace {
AudioSystem& System() { return World::Require().Service<AudioSystem>(); }
}  // namespace

float AudioListener::volume() { return System().masterVolume; }
void AudioListener::SetVolume(float v) {
  auto& s = System();
  s.masterVolume = Mathf::Clamp01(v);
  if (s.device()) s.device()->OnMasterVolume(s.masterVolume);
}
bool AudioListener::pause() { return System().paused; }
void AudioListener::SetPause(bool paused) { System().paused = paused; }

// ---- source -------------------------------------------------------------------------------
void AudioSource::Log(AudioAction action, const AudioClip* c) { System().Record(*this, action, c); }

void AudioSource::SetVolume(float v) {
  volume_ = Mathf::Clamp01(v);
  if (auto* d = System().device()) d->OnLevels(*this);
}

void AudioSource::SetTime(float seconds) {
  const float len = clip ? clip->length() : 0.0f;
  time_ = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(len));
}

void AudioSource::Play() {
  // Set even when there is no clip, so that Start does not play again after an earlier Play.
  startedOnce_ = true;
  if (!clip) {
    playing_ = false;
    Log(AudioAction::Play, nullptr);
    return;
  }
  time_ = 0;
  paused_ = false;
  playing_ = isActiveAndEnabled();
  if (!playing_) LogWarning("AudioSource.Play on '" + name() + "', which is not active and enabled");
  else Log(AudioAction::Play, clip.get());
}

void AudioSource::Pause() {
  if (!playing_ && oneShots_.empty()) return;
  // playing_ stays true through a pause, so UnPause resumes from the same time_.
  paused_ = true;
  Log(AudioAction::Pause, clip.get());
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  Log(AudioAction::UnPause, clip.get());
}

void AudioSource::Stop() {
  // Read before the state is cleared, so that stopping a silent source logs nothing.
  const bool was = playing_ || !oneShots_.empty() || paused_;
  playing_ = false;
  paused_ = false;
  time_ = 0;
  oneShots_.clear();
  if (was) Log(AudioAction::Stop, clip.get());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c) {
    LogWarning("AudioSource.PlayOneShot on '" + name() + "' was given no clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    LogWarning("AudioSource.PlayOneShot on '" + name() + "', which is not active and enabled");
    return;
  }
  // The entry shares ownership of its clip and counts down the clip's length. On a paused source
  // it waits until the pause ends. volumeScale reaches just the log entry.
  oneShots_.push_back({c, c->length()});
  System().Record(*this, AudioAction::PlayOneShot, c.get(), volumeScale);
}

bool AudioSource::isPlaying() const { return (playing_ || !oneShots_.empty()) && !paused_; }

float AudioSource::effectiveVolume() const {
  if (mute) return 0;
  auto* w = World::Current();
  auto* s = w ? w->FindService<AudioSystem>() : nullptr;
  return volume_ * (s ? s->masterVolume : 1.0f);
}

void AudioSource::Tick(double dt) {
  if (paused_ || dt <= 0) return;
  // Pitch speeds the main clip and the one-shots alike: at pitch 2 a one-shot of 1 s ends after
  // 0.5 s. A negative pitch counts as 0.
  const double step = dt * std::max(0.0f, pitch);
  for (auto& o : oneShots_) o.remaining -= step;
  std::erase_if(oneShots_, [](const OneShot& o) { return o.remaining <= 0; });
  if (!playing_ || !clip) return;
  time_ += step;
  const double len = clip->length();
  if (time_ < len) return;
  // The overshoot is kept: from 1.9 s in a 2 s clip, a step of 0.3 s lands on 0.2 s. A clip of
  // length 0 ends even when looping, since fmod by 0 gives NaN.
  if (loop && len > 0) {
    time_ = std::fmod(time_, len);
  } else {
    time_ = 0;
    playing_ = false;
    Log(AudioAction::End, clip.get());
  }
}

void AudioSource::Start() {
  if (playOnAwake && clip && !startedOnce_) Play();
}
void AudioSource::OnEnable() { System().Add(this); }
void AudioSource::OnDisable() {
  // A disabled source goes quiet, as on the device.
  playing_ = false;
  paused_ = false;
  oneShots_.clear();
  // Looked up with null checks, so a source can be disabled when there is no current world or no
  // audio system.
  if (auto* w = World::Current())
    if (auto* s = w->FindService<AudioSystem>()) s->Remove(this);
}
void AudioSource::OnDestroy() {}

// ---- system -------------------------------------------------------------------------------
AudioSystem::AudioSystem(World& world) : world_(world) {
  hook_ = world_.AddFrameHook(FramePhase::Animation, [this] { Update(); });
}

// The hook's lambda captures this, so it must not outlive the system.
AudioSystem::~AudioSystem() { world_.RemoveFrameHook(hook_); }

size_t AudioSystem::Count(AudioAction action, std::string_view clip) const {
  return static_cast<size_t>(std::count_if(log_.begin(), log_.end(), [&](const AudioLogEntry& e) {
    return e.action == action && (clip.empty() || e.clip == clip);
  }));
}

void AudioSystem::Add(AudioSource* s) {
  for (const auto& r : sources_)
    if (r == s) return;
  sources_.emplace_back(s);
}

void AudioSystem::Remove(AudioSource* s) {
  std::erase_if(sources_, [s](const Ref<AudioSource>& r) { return !r || r == s; });
}

AudioLogEntry& AudioSystem::Record(const AudioSource& s, AudioAction action, const AudioClip* clip, float volumeScale) {
  AudioLogEntry e;
  e.frame = world_.time().frameCount;
  e.time = world_.time().unscaledTime;
  e.action = action;
  e.source = s.gameObject() ? s.gameObject()->name() : std::string();
  e.clip = clip ? clip->name() : std::string();
  e.volume = s.effectiveVolume() * volumeScale;
  e.sourcePtr = &s;
  log_.push_back(std::move(e));
  if (device_) device_->OnAction(s, clip, action);
  return log_.back();
}

void AudioSystem::Update() {
  // The sources' own flags are left alone, so isPlaying stays true while their time stands still.
  if (paused) return;
  const double dt = world_.time().unscaledDeltaTime;
  const size_t n = sources_.size();
  // The size is checked again on each turn because a Tick can call the device, whose code may
  // change the list.
  for (size_t i = 0; i < n && i < sources_.size(); ++i)
    if (AudioSource* s = sources_[i].Get()) s->Tick(dt);
}

}  // namespace engine
