#pragma once
// The engine instance: the object tree, the frame, time, routines, settings and facts.
// One world is current at a time; the static façades (Time, Application, Settings)
// read it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/folder_lock.h"
#include "engine/core/settings.h"

namespace engine {

// Extra work a world runs each frame, in this order after Update and the routines:
// tweens, animation, late update, render, draw. Input runs before Start and Update.
enum class FramePhase { Input, Tweens, Animation, Render, Draw };

struct WorldOptions {
  Folders folders;         // empty members are resolved by ResolveFolders
  bool realClock = false;  // the app's clock; tests step a manual one
  PlatformFacts facts;
  // Hold the persistent data folder's lock (FolderLock) for the world's life: the game does,
  // so a second game on the folder is told, and leftovers of cut-off writes may be cleared.
  bool holdDataFolder = false;
  // Check the world's bookkeeping after every frame (Validate): every test does, whatever the
  // build; the game does not.
  bool validateEachFrame = false;
  // With validateEachFrame, check every this many frames instead: a scripted play of whole
  // chapters runs thousands of frames, too many to check each under the sanitizers.
  int validateEvery = 1;
};

// Time comparisons allow for the rounding of summed frame steps.
inline constexpr double kTimeEpsilon = 1e-7;

struct TimeState {
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double time = 0;
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;
  double timeScale = 1;
  int64_t frameCount = 0;
  double maximumDeltaTime = 1.0 / 3.0;  // applied to the real clock only
};

class World {
 public:
  static constexpr double kDefaultStep = 1.0 / 60.0;

  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  // The current world; aborts with a log line when there is none (a programming fault).
  static World& Require();

  // ---- the frame ----
  // Manual clock: advances by `dt` (real seconds) and runs one frame, `frames` times.
  void Step(int frames = 1, double dt = kDefaultStep);
  // Manual clock: runs frames of `dt` until `seconds` have passed (the last may be shorter).
  void Advance(double seconds, double dt = kDefaultStep);
  // Real clock: runs one frame with the time passed since the previous one.
  void RunFrame();
  bool realClock() const { return realClock_; }
  // Real seconds since the world started, read now (not at the frame's start).
  double RealtimeNow() const;
  const TimeState& time() const { return time_; }
  void SetTimeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }

  // ---- objects ----
  GameObject* CreateGameObject(std::string name = "GameObject", GameObject* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return roots_; }
  GameObject* Find(std::string_view nameOrPath) const;
  // Destroys at the end of the frame (or after `delay` scaled seconds).
  void Destroy(Object* object, double delay = 0);
  void DestroyImmediate(Object* object);
  void DontDestroyOnLoad(GameObject* go);
  size_t ObjectCount() const;
  // Changes whenever the tree's shape or what is live in it changes: an object made, moved,
  // reordered or destroyed, activated or deactivated, a component added, destroyed, enabled
  // or disabled. Unique across worlds, so walks that keep what they found (the drawing's, the
  // layout's) know when to look again.
  uint64_t structureVersion() const { return structure_; }

  // ---- scenes ----
  // Hooks run when the first scene loads, in the order they were added; global hooks
  // (RegisterBeforeSceneLoad / RegisterAfterSceneLoad) run before this world's own.
  void AddBeforeSceneLoad(std::function<void()> hook) { beforeScene_.push_back(std::move(hook)); }
  void AddAfterSceneLoad(std::function<void()> hook) { afterScene_.push_back(std::move(hook)); }
  // Runs the before hooks, builds the scene through `build`, then runs the after hooks.
  void LoadFirstScene(const std::function<void()>& build);
  // Destroys every root not kept across loads, then builds the next scene.
  void LoadScene(const std::function<void()>& build);
  bool firstSceneLoaded() const { return sceneLoaded_; }

  // Calls `method` with `text` (or without an argument, when the method takes none) on the
  // components of the first active object named `objectName`.
  bool SendMessage(std::string_view objectName, std::string_view method, std::string_view text);

  // ---- frame hooks, delayed calls ----
  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);
  // Runs `fn` after `seconds` (scaled unless `unscaled`), never in the frame it was asked
  // in; dropped when `owner` is given and gone by then.
  void Delay(Ref<Object> owner, double seconds, std::function<void()> fn, bool unscaled = false);
  void DelayUnowned(double seconds, std::function<void()> fn, bool unscaled = false);
  void NextFrame(Ref<Object> owner, std::function<void()> fn) { Delay(owner, 0, std::move(fn)); }

  // ---- application ----
  void SetApplicationPaused(bool paused);
  void RequestQuit();
  bool quitRequested() const { return quitRequested_; }
  void AddQuitHook(std::function<void()> hook) { quitHooks_.push_back(std::move(hook)); }

  RoutineRunner& routines() { return *routines_; }
  SettingsStore& settings();
  // The data folder's lock, when the world was asked to hold it.
  const FolderLock* dataFolderLock() const { return dataFolderLock_.get(); }
  PlatformFacts& facts() { return facts_; }
  const Folders& folders() const { return folders_; }

  // Per-world state of engine modules, made on first use and destroyed with the world
  // (in reverse order of creation, after every object).
  template <class T>
  T& Service() {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it != services_.end()) return *static_cast<T*>(it->second.get());
    std::shared_ptr<T> s;
    if constexpr (std::is_constructible_v<T, World&>) s = std::make_shared<T>(*this);
    else s = std::make_shared<T>();
    T& ref = *s;
    services_.emplace(std::type_index(typeid(T)), s);
    serviceOrder_.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Checks the world's bookkeeping: the object tree, the update lists and their holes, the
  // frame hooks. Each broken invariant is said as a Program fault (QUORVAN_CHECK); true when
  // all hold.
  bool Validate() const;
  bool validatesEachFrame() const { return validateEachFrame_; }

 private:
  void ValidateFrame();
  bool ValidateTree() const;
  bool ValidateHooks() const;
  friend class GameObject;
  friend class Behaviour;
  friend class Component;
  friend class WorldTesting;  // tests that break the bookkeeping on purpose
  bool ValidateList(const std::vector<Behaviour*>& list, bool late, size_t holes) const;

  void Frame(double unscaledDelta);
  void RunHooks(FramePhase phase);
  void RunStarts();
  void RunUpdates(std::vector<Behaviour*>& list, bool late);
  void RunTimers();
  void RunDestroys();
  void Compact(std::vector<Behaviour*>& list, bool late);

  // lifecycle
  void OnComponentAdded(Component* c);
  void ActivateTree(GameObject* go);
  void DeactivateTree(GameObject* go);
  void CallAwake(Behaviour* b);
  void CallEnable(Behaviour* b);
  void CallDisable(Behaviour* b);
  void DestroyNow(Object* object);
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void Unlink(GameObject* go);
  void Link(GameObject* go, GameObject* parent, std::optional<size_t> index = std::nullopt);
  void Restructured();
  void AddToList(std::vector<Behaviour*>& list, Behaviour* b, bool late);
  void RemoveFromList(std::vector<Behaviour*>& list, Behaviour* b, bool late);

  struct Timer {
    Ref<Object> owner;
    bool owned;
    bool unscaled;
    bool done;
    int64_t frame;
    double due;
    std::function<void()> fn;
  };
  struct Hook {
    int id;
    FramePhase phase;
    bool removed;
    std::function<void()> fn;
  };

  Folders folders_;
  PlatformFacts facts_;
  bool realClock_;
  bool validateEachFrame_;
  int validateEvery_;
  uint64_t framesSinceValidate_ = 0;
  // What the last sound walk of the tree saw: the structure's version and the lists' changes.
  uint64_t listChanges_ = 0;
  uint64_t walkedStructure_ = 0;
  uint64_t walkedLists_ = ~uint64_t{0};
  double lastClock_ = 0;
  double startClock_ = 0;
  double manualClock_ = 0;
  TimeState time_;
  std::unique_ptr<RoutineRunner> routines_;
  std::unique_ptr<FolderLock> dataFolderLock_;
  std::unique_ptr<SettingsStore> settings_;

  std::vector<GameObject*> roots_;  // owned
  std::vector<Behaviour*> pendingStart_;
  std::vector<Behaviour*> updates_;
  std::vector<Behaviour*> lateUpdates_;
  size_t updateHoles_ = 0;
  size_t lateHoles_ = 0;
  std::vector<Ref<Object>> pendingDestroy_;
  std::vector<Timer> timers_;
  std::vector<std::unique_ptr<Hook>> hooks_;  // stable: a running hook may add or remove hooks
  int nextHookId_ = 0;
  int hookDepth_ = 0;
  bool hooksRemoved_ = false;
  std::vector<std::function<void()>> beforeScene_;
  std::vector<std::function<void()>> afterScene_;
  std::vector<std::function<void()>> quitHooks_;
  bool sceneLoaded_ = false;
  bool quitRequested_ = false;
  uint64_t structure_ = 0;
  bool tearingDown_ = false;
  World* previous_ = nullptr;

  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::shared_ptr<void>> serviceOrder_;
};

// Hooks every world runs when its first scene loads; called from static registrars or
// start-up code. Registration order is kept.
void RegisterBeforeSceneLoad(std::function<void()> hook);
void RegisterAfterSceneLoad(std::function<void()> hook);

// Destroy helpers on the current world.
void Destroy(Object* object, double delay = 0);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* go);

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static double timeAsDouble();
  static double realtimeSinceStartupAsDouble();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int64_t frameCount();
};

}  // namespace engine
