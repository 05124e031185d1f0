#pragma once
// Sound: a listener with the master volume and sources that play clips. Headless, sources
// advance with the clock (unscaled, times pitch) and every action lands in a play log that
// tests read; a desktop build attaches an AudioDevice to hear them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/media/audio_clip.h"

namespace engine {

class World;
class AudioSource;

class AudioListener : public Behaviour {
 public:
  // The master volume (0..1) of every source.
  static float volume();
  static void SetVolume(float v);
  static bool pause();
  static void SetPause(bool paused);
};

enum class AudioAction { Play, PlayOneShot, Pause, UnPause, Stop, End, Volume };

struct AudioLogEntry {
  int64_t frame = 0;
  double time = 0;  // unscaled seconds of the world
  AudioAction action = AudioAction::Play;
  std::string source;  // the source's object name
  std::string clip;    // empty when there was no clip
  float volume = 1;
  const AudioSource* sourcePtr = nullptr;
};

// Where a real sound device plugs in. Called on the main thread as sources change.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void OnAction(const AudioSource& source, const AudioClip* clip, AudioAction action) = 0;
  // Volume, pitch, mute or the master volume changed.
  virtual void OnLevels(const AudioSource& /*source*/) {}
  virtual void OnMasterVolume(float /*volume*/) {}
};

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  float volume_ = 1;
  float pitch = 1;

  float volume() const { return volume_; }
  void SetVolume(float v);
  float time() const { return static_cast<float>(time_); }
  void SetTime(float seconds);

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  // Plays `clip` once beside whatever plays; Stop cuts it.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  // The main clip or a one-shot is sounding.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Loudness a device would use: volume x master, 0 when muted.
  float effectiveVolume() const;

  void Tick(double dt);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    double remaining;
  };
  void Log(AudioAction action, const AudioClip* c);
  double time_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool startedOnce_ = false;
  std::vector<OneShot> oneShots_;
};

class AudioSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem();

  const std::vector<AudioLogEntry>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // Entries of one action, optionally of one clip.
  size_t Count(AudioAction action, std::string_view clip = {}) const;

  void SetDevice(std::unique_ptr<AudioDevice> device) { device_ = std::move(device); }
  AudioDevice* device() const { return device_.get(); }

  float masterVolume = 1;
  bool paused = false;

  void Add(AudioSource* s);
  void Remove(AudioSource* s);
  AudioLogEntry& Record(const AudioSource& s, AudioAction action, const AudioClip* clip, float volumeScale = 1);
  void Update();

 private:
  World& world_;
  int hook_ = 0;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<AudioLogEntry> log_;
  std::unique_ptr<AudioDevice> device_;
};

}  // namespace engine
