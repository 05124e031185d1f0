#pragma once
// Animators play clips by state name on layers; legacy Animation plays clips by name. Both
// advance in the world's Animation phase, fire clip events once per pass (also when a frame
// steps over them) on their object's registered methods, and apply the clips' property curves.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/media/animation_clip.h"

namespace engine {

class World;
class GameObject;

// A property a clip curve may drive: component type name and property name -> setter.
using AnimatedPropertySetter = std::function<void(Component&, float)>;
void RegisterAnimatedProperty(std::string type, std::string property, AnimatedPropertySetter setter);

struct AnimatorStateData {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1;
};

// The states of an animator, by layer (an asset shared by every animator that uses it).
class AnimatorController : public Asset {
 public:
  struct Layer {
    std::string name;
    std::vector<AnimatorStateData> states;
    std::string defaultState;  // empty: the first state
  };
  std::vector<Layer> layers;

  static std::shared_ptr<AnimatorController> Create(std::string name);
  // Adds a state to `layer` (made when missing).
  AnimatorController& AddState(std::string state, std::shared_ptr<AnimationClip> clip, int layer = 0, float speed = 1);
  const AnimatorStateData* FindState(int layer, std::string_view state) const;
};

// One clip being played: time, speed, and the pass bookkeeping for events and the end.
struct ClipPlayback {
  std::shared_ptr<AnimationClip> clip;
  std::string name;
  double time = 0;  // seconds from the clip's start, passes included
  float speed = 1;
  bool playing = false;
  bool ended = false;  // a clip that does not loop reached its end
  bool fresh = false;  // events at the start time are still due

  float length() const { return clip ? clip->length() : 0.0f; }
  float normalizedTime() const;
  // Advances by `dt` and fires events and the end on `owner`'s object.
  void Advance(double dt, GameObject* go, const std::function<void()>& onEnd);
  void ApplyCurves(GameObject* go) const;
};

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;
  float length = 0;
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
 public:
  std::shared_ptr<AnimatorController> controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }

  // Plays `state` on `layer` from `normalizedTime` (0..1 of the clip; negative keeps the
  // current time when the state is already playing). An unknown state is logged and ignored.
  void Play(std::string_view state, int layer = 0, float normalizedTime = -1);
  bool HasState(int layer, std::string_view state) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The clip of the current state of `layer`, or null.
  std::shared_ptr<AnimationClip> GetCurrentClip(int layer) const;
  float GetCurrentClipLength(int layer) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }
  // Whether a layer plays a clip that moves something (it binds curves), does not loop and has
  // not reached its end; a clip of events alone is a timer, and the screen under it is at rest.
  bool PlayingToAnEnd() const;

  // Called when a state whose clip does not loop reaches its end: (state, layer).
  std::function<void(const std::string&, int)> onStateEnd;

  // Steps by `dt` seconds (the world calls it each frame; tests may call it directly).
  void Tick(double dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EnsureLayers();
  std::vector<ClipPlayback> layers_;
  float speed_ = 1;
  bool initialised_ = false;
};

// The legacy clip player.
struct AnimationState {
  std::string name;
  float time = 0;
  float normalizedTime = 0;
  float length = 0;
  float speed = 1;
  bool enabled = false;
};

class Animation : public Behaviour {
 public:
  std::shared_ptr<AnimationClip> clip;                // the default clip
  std::vector<std::shared_ptr<AnimationClip>> clips;  // every clip it can play
  bool playAutomatically = true;
  float speed = 1;  // applied to every clip

  // Plays the default clip from its start; false when there is none.
  bool Play();
  bool Play(std::string_view clipName);
  void Stop();
  bool IsPlaying() const { return current_.playing && !current_.ended; }
  bool IsPlaying(std::string_view clipName) const { return IsPlaying() && current_.name == clipName; }
  // Playing a clip that moves something and does not loop, not at its end yet (as Animator's).
  bool PlayingToAnEnd() const {
    return IsPlaying() && current_.clip && !current_.clip->isLooping() && !current_.clip->curves().empty();
  }
  // State of the current clip (or of the default clip when nothing has played yet).
  AnimationState state() const;
  void SetStateTime(float seconds);
  void SetStateSpeed(float s) { current_.speed = s; }
  void AddClip(std::shared_ptr<AnimationClip> c, std::string name = {});
  std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;

  std::function<void(const std::string&)> onClipEnd;

  void Tick(double dt);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  ClipPlayback current_;
};

// Drives animators and legacy animations in the Animation phase.
class AnimationSystem {
 public:
  explicit AnimationSystem(World& world);
  ~AnimationSystem();
  void Add(Behaviour* b);
  void Remove(Behaviour* b);
  void Update();
  // The animators and animations that play, active and enabled, whose clip comes to an end
  // and `counts` takes: motion under way, as a screen at rest has none.
  bool AnyPlayingToAnEnd(const std::function<bool(const Behaviour&)>& counts = {}) const;

 private:
  World& world_;
  int hook_ = 0;
  std::vector<Ref<Behaviour>> items_;
  bool dirty_ = false;
};

}  // namespace engine
