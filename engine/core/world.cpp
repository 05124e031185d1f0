/*
 * Runs a world of game objects: it advances time frame by frame, calls each behaviour's lifecycle
 * hooks, and creates and destroys the object tree. Step, Advance and RunFrame differ in where
 * their delta comes from, and all end in Frame, which fixes the order of the phases. Enabling a
 * behaviour queues it for Start, after which it joins the update lists; disabling or destroying
 * takes it out. User code may change the world from inside a hook, so the walks work by index,
 * leave holes instead of erasing, and recheck Refs after each call. The free functions and Time
 * act on the current world.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <unordered_set>

#include "engine/core/check.h"
#include "engine/core/data_layout.h"
#include "engine/core/dispatcher.h"
#include "engine/core/files.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Not owned, and null when no world exists. It is a plain pointer without synchronisation, so it
// belongs to one thread.
World* g_current = nullptr;

// A function-local static is built on first call, so static initialisers in other source files can
// register hooks whatever the order in which those files are initialised.
std::vector<std::function<void()>>& GlobalBefore() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
std::vector<std::function<void()>>& GlobalAfter() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

// Makes a world current for a frame or a scene load and restores the previous one after.
class CurrentWorldScope {
 public:
  explicit CurrentWorldScope(World& world) : saved_(g_current) { g_current = &world; }
  ~CurrentWorldScope() { g_current = saved_; }
  CurrentWorldScope(const CurrentWorldScope&) = delete;
  CurrentWorldScope& operator=(const CurrentWorldScope&) = delete;

 private:
  // May be null. Each scope keeps its own copy, so nested scopes unwind to the right world.
  World* saved_;
};

const char* FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input: return "an input frame hook";
    case FramePhase::Tweens: return "a tween frame hook";
    case FramePhase::Animation: return "an animation frame hook";
    case FramePhase::Render: return "a render frame hook";
    case FramePhase::Draw: return "a draw frame hook";
  }
  // Reached only for a value outside the enumerators above.
  return "a frame hook";
}

// Seconds from an arbitrary starting point, so only differences between two readings mean
// anything. Changes to the system's wall clock do not affect it.
double SteadyNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// These lists are shared by all worlds and are not emptied after use: each world that runs
// LoadFirstScene calls them again, in the order they were registered.
void RegisterBeforeSceneLoad(std::function<void()> hook) { GlobalBefore().push_back(std::move(hook)); }
void RegisterAfterSceneLoad(std::function<void()> hook) { GlobalAfter().push_back(std::move(hook)); }

World::World(WorldOptions options)
    : folders_(ResolveFolders(options.folders)),
      facts_(std::move(options.facts)),
      realClock_(options.realClock),
      validateEachFrame_(options.validateEachFrame),
      validateEvery_(std::max(1, options.validateEvery)) {
  // Worlds nest: the newest becomes current and remembers the one before. The saved pointer is not
  // owning, so destroy the newest world first.
  previous_ = g_current;
  g_current = this;
  MainThread::SetMainThread(std::this_thread::get_id());
  routines_ = std::make_unique<RoutineRunner>(*this);
  Restructured();  // a new world is never taken for the one before it
  // Both clocks take the same reading, so real time starts at zero and the first RunFrame measures
  // from construction.
  startClock_ = lastClock_ = realClock_ ? SteadyNow() : 0.0;
  // Before anything reads or writes the folder.
  if (options.holdDataFolder) dataFolderLock_ = FolderLock::Take(folders_.persistentData);
}

World::~World() {
  // Set before anything is destroyed, so the flag is already up when the OnDisable and OnDestroy
  // hooks below run.
  tearingDown_ = true;
  routines_->Clear();
  while (!roots_.empty()) DestroyObjectNow(roots_.back());
  // Cleared a second time because the hooks run by the loop above may have started new routines.
  routines_->Clear();
  timers_.clear();
  hooks_.clear();
  // Last entry first, so a service can still use the ones ahead of it in the order while it is
  // being torn down.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) it->reset();
  serviceOrder_.clear();
  services_.clear();
  MainThread::Discard();
  // Left alone if another world has become current in the meantime.
  if (g_current == this) g_current = previous_;
}

World* World::Current() { return g_current; }

// For callers that cannot go on without a world: it ends the process instead of returning null.
// Use Current where having no world is acceptable.
World& World::Require() {
  if (!g_current) {
    LogError("No engine world is running");
    std::abort();
  }
  return *g_current;
}

// ---- the frame ------------------------------------------------------------------------------

void World::Step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) {
    // Moved before the frame runs, so RealtimeNow already includes this step when the hooks ask
    // for it.
    manualClock_ += dt;
    Frame(dt);
  }
}

// Splits the span into frames of at most dt, the last one taking what remains: Advance(0.05, 0.02)
// runs 0.02, 0.02 and 0.01. dt must be above zero, since the loop ends only by subtracting it. The
// epsilon keeps a rounding remainder from becoming an extra frame: taking 0.1 from 1.0 ten times
// leaves about 1e-16.
void World::Advance(double seconds, double dt) {
  while (seconds > kTimeEpsilon) {
    double step = std::min(dt, seconds);
    seconds -= step;
    Step(1, step);
  }
}

void World::RunFrame() {
  double now = SteadyNow();
  // A long stall counts as maximumDeltaTime at most. As lastClock_ still moves to now, the excess
  // is dropped and not made up in later frames.
  double dt = std::min(now - lastClock_, time_.maximumDeltaTime);
  lastClock_ = now;
  Frame(std::max(dt, 0.0));
}

// Time is settled before any phase runs, so hooks, updates and timers of one frame see the same
// values. Starts come before updates, so a behaviour started here also gets its first Update and
// LateUpdate in this frame. Destroys come near the end, so an object passed to Destroy stays
// usable through the earlier phases.
void World::Frame(double unscaledDelta) {
  CurrentWorldScope scope(*this);
  time_.frameCount++;
  time_.unscaledDeltaTime = unscaledDelta;
  // Only the scaled clock follows timeScale: at 0.5 a delta of 0.02 moves time by 0.01 and
  // unscaledTime by 0.02. At 0 scaled timers stand still while unscaled ones go on.
  time_.deltaTime = unscaledDelta * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaledDelta;
  time_.realtimeSinceStartup = RealtimeNow();

  MainThread::Drain();
  RunHooks(FramePhase::Input);
  RunStarts();
  RunUpdates(updates_, false);
  RunTimers();
  routines_->Tick();
  RunHooks(FramePhase::Tweens);
  RunHooks(FramePhase::Animation);
  RunUpdates(lateUpdates_, true);
  RunHooks(FramePhase::Render);
  RunHooks(FramePhase::Draw);
  routines_->TickEndOfFrame();
  RunDestroys();
  // The counter restarts at each check, so with validateEvery_ at 3 the checks fall on the third,
  // sixth and ninth frames.
  if (validateEachFrame_ && ++framesSinceValidate_ >= static_cast<uint64_t>(validateEvery_)) {
    framesSinceValidate_ = 0;
    ValidateFrame();
  }
}

void World::RunHooks(FramePhase phase) {
  // Hooks added while running wait for the next frame; removed ones are erased after the walk.
  const size_t n = hooks_.size();
  // Counts walks within walks. Only the outermost one may erase, since an inner erase would shift
  // the indexes the outer one is using.
  ++hookDepth_;
  for (size_t i = 0; i < n; ++i) {
    // The reference survives a hook adding more hooks: the vector may move its pointers, but each
    // Hook stays in its own allocation.
    Hook& h = *hooks_[i];
    if (h.phase != phase || h.removed) continue;
    Guard(FramePhaseName(phase), nullptr, h.fn);
  }
  if (--hookDepth_ == 0 && hooksRemoved_) {
    std::erase_if(hooks_, [](const std::unique_ptr<Hook>& h) { return h->removed; });
    hooksRemoved_ = false;
  }
}

// Returns the id to hand to RemoveFrameHook, or 0 for an empty function, which is not added. Ids
// count upwards and are not reused after removal.
int World::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  if (!hook) return 0;
  hooks_.push_back(std::make_unique<Hook>(Hook{++nextHookId_, phase, false, std::move(hook)}));
  return nextHookId_;
}

void World::RemoveFrameHook(int id) {
  for (auto& h : hooks_)
    if (h->id == id) h->removed = true;
  if (hookDepth_ > 0) hooksRemoved_ = true;  // the running hook stays alive until the walk ends
  else std::erase_if(hooks_, [](const std::unique_ptr<Hook>& h) { return h->removed; });
}

void World::RunStarts() {
  // Behaviours enabled during this phase start in it too.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i];
    if (!b) continue;
    // Cleared before Start so the behaviour can be queued again later. One that was disabled while
    // waiting is dropped below without starting, and its next enabling puts it back in the queue.
    b->pendingStart_ = false;
    if (b->started_ || !b->enabledCalled_) continue;
    // Set before the call, so a behaviour that disables and enables itself inside Start goes
    // straight to the update lists and is not started twice.
    b->started_ = true;
    Guard("Start", b, [b] { b->Start(); });
    // Start may have disabled or destroyed it; pendingStart_ entries are cleared on destroy.
    if (pendingStart_[i] == b && b->enabledCalled_) {
      if (!b->noUpdate_) AddToList(updates_, b, false);
      if (!b->noLateUpdate_) AddToList(lateUpdates_, b, true);
    }
  }
  pendingStart_.clear();
}

void World::RunUpdates(std::vector<Behaviour*>& list, bool late) {
  // The count is fixed up front, so behaviours appended during the walk wait for the next frame.
  // One that is disabled and enabled again in its own Update lands beyond n and is not called
  // twice.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (!b) continue;
    if (late) Guard("LateUpdate", b, [b] { b->LateUpdate(); });
    else Guard("Update", b, [b] { b->Update(); });
    // The slot is compared before b is touched: a behaviour destroyed in its own call has had its
    // slot cleared, and b would then dangle. One whose flag is set by now leaves the list and
    // costs nothing in later frames.
    if (list[i] == b && (late ? b->noLateUpdate_ : b->noUpdate_)) RemoveFromList(list, b, late);
  }
  Compact(list, late);
}

// The index stored in the behaviour doubles as its membership mark, with -1 meaning not listed.
// Adding twice therefore does nothing, and removal needs no search.
void World::AddToList(std::vector<Behaviour*>& list, Behaviour* b, bool late) {
  int32_t& index = late ? b->lateIndex_ : b->updateIndex_;
  if (index >= 0) return;
  index = static_cast<int32_t>(list.size());
  list.push_back(b);
  ++listChanges_;
}

void World::RemoveFromList(std::vector<Behaviour*>& list, Behaviour* b, bool late) {
  int32_t& index = late ? b->lateIndex_ : b->updateIndex_;
  if (index < 0) return;
  // A hole is left instead of erasing, so the other behaviours' stored indexes and any walk in
  // progress stay valid. Compact closes the holes after the walk.
  list[static_cast<size_t>(index)] = nullptr;
  index = -1;
  (late ? lateHoles_ : updateHoles_)++;
  ++listChanges_;
}

// Slides the entries down in their order and rewrites their indexes: from [A, null, C] C moves
// from 2 to 1 and the size becomes 2. Must not run while the same list is being walked.
void World::Compact(std::vector<Behaviour*>& list, bool late) {
  size_t& holes = late ? lateHoles_ : updateHoles_;
  if (holes == 0) return;
  size_t out = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    Behaviour* b = list[i];
    if (!b) continue;
    (late ? b->lateIndex_ : b->updateIndex_) = static_cast<int32_t>(out);
    list[out++] = b;
  }
  list.resize(out);
  holes = 0;
  ++listChanges_;
}

// Calls that come due in the same frame run in the order they were added, not by due time. Erasing
// waits until after the loop, so indexes hold while the calls add timers.
void World::RunTimers() {
  const size_t n = timers_.size();
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    Timer& t = timers_[i];
    // A timer does not run in the frame that made it: a zero delay asked for in frame 7 runs in
    // frame 8.
    if (t.done || t.frame >= time_.frameCount) continue;
    const double now = t.unscaled ? time_.unscaledTime : time_.time;
    // The epsilon absorbs rounding in the summed clock. Ten steps of 0.1 add up to
    // 0.9999999999999999, and a delay of 1.0 should still fire on the tenth.
    if (now + kTimeEpsilon < t.due) continue;
    // Marked before the owner check and the call, so a timer whose owner is gone is erased too.
    t.done = true;
    any = true;
    if (t.owned && !t.owner) continue;  // its owner is gone
    auto fn = std::move(t.fn);          // timers_ may grow while it runs
    Guard("delayed call", t.owned ? t.owner.Get() : nullptr, fn);
  }
  if (any) std::erase_if(timers_, [](const Timer& t) { return t.done; });
}

// The call is dropped if the owner is gone when it comes due. The due time is fixed now on the
// chosen clock, and a negative delay counts as zero.
void World::Delay(Ref<Object> owner, double seconds, std::function<void()> fn, bool unscaled) {
  if (!fn) return;
  const double now = unscaled ? time_.unscaledTime : time_.time;
  timers_.push_back({owner, true, unscaled, false, time_.frameCount, now + std::max(seconds, 0.0), std::move(fn)});
}

void World::DelayUnowned(double seconds, std::function<void()> fn, bool unscaled) {
  if (!fn) return;
  const double now = unscaled ? time_.unscaledTime : time_.time;
  // The false for owned tells RunTimers that the null owner is intended and does not mean an owner
  // that has gone.
  timers_.push_back({nullptr, false, unscaled, false, time_.frameCount, now + std::max(seconds, 0.0), std::move(fn)});
}

void World::RunDestroys() {
  // OnDestroy may ask for more destroys. They gather in the emptied list while the batch runs, and
  // the loop takes them in this same frame.
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& ref : batch)
      if (Object* o = ref.Get()) DestroyNow(o);
  }
}

// ---- self-check ---------------------------------------------------------------------------

bool World::ValidateList(const std::vector<Behaviour*>& list, bool late, size_t holes) const {
  const char* name = late ? "the late update list" : "the update list";
  bool ok = true;
  size_t empty = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const Behaviour* b = list[i];
    if (!b) {
      ++empty;
      continue;
    }
    const int32_t index = late ? b->lateIndex_ : b->updateIndex_;
    ok &= QUORVAN_CHECK(
        index == static_cast<int32_t>(i), "World",
        std::string(name) + ": " + b->name() + " sits at " + std::to_string(i) + " but holds " + std::to_string(index));
    ok &= QUORVAN_CHECK(b->gameObject() && b->gameObject()->world_ == this, "World",
                        std::string(name) + ": an entry at " + std::to_string(i) + " is not of this world");
  }
  ok &=
      QUORVAN_CHECK(empty == holes, "World",
                    std::string(name) + " has " + std::to_string(empty) + " holes but counts " + std::to_string(holes));
  return ok;
}

bool World::Validate() const {
  bool ok = ValidateList(updates_, false, updateHoles_);
  // The call stands left of && so it runs even after an earlier failure, and one pass reports the
  // problems of every part.
  ok = ValidateList(lateUpdates_, true, lateHoles_) && ok;
  ok = ValidateTree() && ok;
  return ValidateHooks() && ok;
}

void World::ValidateFrame() {
  // The lists and hooks are checked every frame; the tree, walked whole, only after a frame
  // that changed it or the update lists (every change goes through Restructured or the lists'
  // own calls), since an unchanged tree that held last frame holds now.
  ValidateList(updates_, false, updateHoles_);
  ValidateList(lateUpdates_, true, lateHoles_);
  ValidateHooks();
  if (structure_ == walkedStructure_ && listChanges_ == walkedLists_) return;
  // The counters are remembered only after a pass, so a broken tree is walked and reported again
  // on each check until it holds.
  if (ValidateTree()) {
    walkedStructure_ = structure_;
    walkedLists_ = listChanges_;
  }
}

bool World::ValidateTree() const {
  bool ok = true;
  // The tree: each child names its parent, each object this world, each component its object;
  // a behaviour in a list is found there at its own index.
  std::vector<const GameObject*> stack;
  for (const GameObject* root : roots_) {
    ok &= QUORVAN_CHECK(root && !root->parent_, "World", "a root object has a parent");
    if (root) stack.push_back(root);
  }
  std::unordered_set<const GameObject*> seen;
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    // Skipping an object already seen also ends the walk if the children form a cycle.
    if (!QUORVAN_CHECK(seen.insert(go).second, "World", go->name_ + " is twice in the tree")) {
      ok = false;  // its subtree was walked once already
      continue;
    }
    ok &= QUORVAN_CHECK(go->world_ == this, "World", go->name_ + " is in the tree of another world");
    bool hasTransform = false;
    for (auto it = go->components_.begin(); it != go->components_.end(); ++it) {
      const Component* c = *it;
      ok &= QUORVAN_CHECK(c && c->gameObject_ == go, "World", go->name_ + " holds a component of another object");
      if (!c) continue;
      // An object holds a few components: the ones before it are searched, nothing allocated.
      if (!QUORVAN_CHECK(std::find(go->components_.begin(), it, c) == it, "World",
                         go->name_ + " holds a component twice")) {
        ok = false;
        continue;
      }
      hasTransform |= c == static_cast<const Component*>(go->transform_);
      if (const Behaviour* b = c->asBehaviour_) {
        if (b->updateIndex_ >= 0)
          ok &= QUORVAN_CHECK(static_cast<size_t>(b->updateIndex_) < updates_.size() &&
                                  updates_[static_cast<size_t>(b->updateIndex_)] == b,
                              "World", go->name_ + ": a behaviour names a place in the update list it does not hold");
        if (b->lateIndex_ >= 0)
          ok &= QUORVAN_CHECK(static_cast<size_t>(b->lateIndex_) < lateUpdates_.size() &&
                                  lateUpdates_[static_cast<size_t>(b->lateIndex_)] == b,
                              "World",
                              go->name_ + ": a behaviour names a place in the late update list it does not hold");
      }
    }
    // Every object has its transform from its making to its end.
    if (QUORVAN_CHECK(go->transform_, "World", go->name_ + " has no transform"))
      ok &= QUORVAN_CHECK(hasTransform, "World", go->name_ + "'s transform is not among its components");
    else ok = false;
    for (const GameObject* child : go->children_) {
      ok &=
          QUORVAN_CHECK(child && child->parent_ == go, "World", go->name_ + " holds a child that names another parent");
      // Only a child that names this object as its parent is followed, so a misplaced one is not
      // walked from here.
      if (child && child->parent_ == go) stack.push_back(child);
    }
  }

  // A behaviour updated each frame belongs to an object of the tree: one left in a list after its
  // object was dropped from the tree would run with nothing to show for it.
  for (const auto* list : {&updates_, &lateUpdates_})
    for (const Behaviour* b : *list)
      if (b && b->gameObject())
        ok &= QUORVAN_CHECK(seen.count(b->gameObject()) > 0, "World",
                            std::string(list == &updates_ ? "the update list" : "the late update list") + " holds " +
                                b->name() + ", whose object is not in the tree");

  return ok;
}

bool World::ValidateHooks() const {
  bool ok = true;
  // The hooks: one id each, none left removed once no walk runs.
  std::vector<int> ids;
  for (const auto& h : hooks_) {
    ok &= QUORVAN_CHECK(h && h->fn, "World", "a frame hook without a call");
    if (!h) continue;
    ok &= QUORVAN_CHECK(h->id > 0 && h->id <= nextHookId_, "World",
                        "a frame hook has the id " + std::to_string(h->id) + " never given");
    ok &= QUORVAN_CHECK(hookDepth_ > 0 || !h->removed, "World", "a removed frame hook outlived the walk");
    ids.push_back(h->id);
  }
  // Sorted so that equal ids end up side by side for adjacent_find.
  std::sort(ids.begin(), ids.end());
  ok &= QUORVAN_CHECK(std::adjacent_find(ids.begin(), ids.end()) == ids.end(), "World", "two frame hooks share an id");
  ok &= QUORVAN_CHECK(hookDepth_ > 0 || !hooksRemoved_, "World", "removed frame hooks wait with no walk running");
  return ok;
}

// ---- objects --------------------------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
  auto* go = new GameObject(*this, std::move(name));
  Link(go, parent);
  // A new object is active exactly when its parent is, and a root starts active. The tree now
  // holds the pointer, and DestroyObjectNow is what deletes it.
  go->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  return go;
}

// The counter is shared by all worlds, so no two changes get the same stamp: if world A holds 5, a
// change in B gives 6 and the next in A gives 7. ValidateFrame compares stamps to see whether the
// tree changed.
void World::Restructured() {
  static std::atomic<uint64_t> clock{0};
  structure_ = ++clock;
  // A parent changed or an object came or went: what its children's places were worked out from.
  Transform::Moved();
}

// The object must not be in a list already; call Unlink first when moving it, or it would stand in
// the tree twice. Activation is left to the caller.
void World::Link(GameObject* go, GameObject* parent, std::optional<size_t> index) {
  Restructured();
  auto& list = parent ? parent->children_ : roots_;
  // An index past the end appends: with three siblings, 10 becomes 3.
  size_t at = index ? std::min(*index, list.size()) : list.size();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), go);
  go->parent_ = parent;
  go->world_ = this;
}

void World::Unlink(GameObject* go) {
  Restructured();
  auto& list = go->parent_ ? go->parent_->children_ : roots_;
  auto it = std::find(list.begin(), list.end(), go);
  if (it != list.end()) list.erase(it);
  go->parent_ = nullptr;
}

// Given a path such as "/A/B/C", tries each root named A with "B/C" until one yields an active
// object, so several roots may share a name. A plain name is searched through the trees in root
// order, and the first match wins. Returns null for an empty name or no match.
GameObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
  if (nameOrPath.find('/') != std::string_view::npos) {
    auto slash = nameOrPath.find('/');
    auto rootName = nameOrPath.substr(0, slash);
    for (GameObject* r : roots_) {
      if (r->name() != rootName) continue;
      GameObject* g = r->FindPath(nameOrPath.substr(slash + 1));
      if (g && g->activeInHierarchy()) return g;
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  for (GameObject* r : roots_) {
    r->Walk(false, [&](const GameObject& g) {
      if (g.name() == nameOrPath) found = const_cast<GameObject*>(&g);
      // Returning false ends the walk at the first match.
      return found == nullptr;
    });
    if (found) break;
  }
  return found;
}

// Walks every tree on each call, so the cost grows with the number of objects.
size_t World::ObjectCount() const {
  size_t n = 0;
  for (GameObject* r : roots_)
    r->Walk(true, [&](const GameObject&) {
      ++n;
      return true;
    });
  return n;
}

// Queues the object for RunDestroys at the end of the frame. With a delay, a timer holding a Ref
// calls back here, so an object that goes earlier by other means is simply skipped.
void World::Destroy(Object* object, double delay) {
  if (!object) return;
  if (delay > 0) {
    Ref<Object> ref(object);
    DelayUnowned(delay, [this, ref] {
      if (Object* o = ref.Get()) Destroy(o);
    });
    return;
  }
  // The flag is raised when destruction begins, not on queueing, so an object can be queued twice.
  // The second Ref is empty by the time RunDestroys reaches it.
  if (object->destroying_) return;
  pendingDestroy_.push_back(Ref<Object>(object));
}

// Deletes before returning, so the caller's pointers to the object or its components dangle
// afterwards. Destroy defers this to the end of the frame.
void World::DestroyImmediate(Object* object) {
  if (object) DestroyNow(object);
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (go->parent_) {
    LogWarning("DontDestroyOnLoad only works for root objects; " + go->name() + " is kept with its root");
    // The mark goes on the root because LoadScene looks at kept_ on roots only. The whole tree
    // above and around go is therefore kept with it.
    GameObject* root = go;
    while (root->parent_) root = root->parent_;
    root->kept_ = true;
    return;
  }
  go->kept_ = true;
}

void World::DestroyNow(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) DestroyObjectNow(go);
  else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(c);
}

// Works in stages: mark the tree, run OnDisable, run OnDestroy, drop the raw pointers from the
// lists, then unlink and delete. The hooks come first so they still find the tree whole, and the
// early return stops a hook from destroying the same object again.
void World::DestroyObjectNow(GameObject* go) {
  if (go->destroying_) return;
  // Mark the whole tree first so hooks see it as going.
  go->Walk(true, [](const GameObject& g) {
    const_cast<GameObject&>(g).destroying_ = true;
    for (Component* c : g.components_) static_cast<Object*>(c)->destroying_ = true;
    return true;
  });
  if (go->activeInHierarchy_) DeactivateTree(go);
  // Collected before any OnDestroy runs, so hooks that change the tree do not disturb a walk. The
  // Refs skip a behaviour that has gone meanwhile.
  std::vector<Ref<Behaviour>> dying;
  go->Walk(true, [&](const GameObject& g) {
    for (Component* c : g.components_)
      if (auto* b = ComponentAs<Behaviour>(c)) dying.emplace_back(b);
    return true;
  });
  for (auto& ref : dying) {
    Behaviour* b = ref.Get();
    if (!b) continue;
    if (b->routineCount_ > 0) routines_->StopAll(b);
    // Only a behaviour whose Awake ran gets OnDestroy; one on an object that was never active gets
    // neither.
    if (b->awoken_) Guard("OnDestroy", b, [b] { b->OnDestroy(); });
  }
  // A fresh walk after the hooks also catches behaviours that a hook added or enabled again. Left
  // in a list, they would be called after deletion.
  go->Walk(true, [&](const GameObject& g) {
    for (Component* c : g.components_) {
      if (auto* b = ComponentAs<Behaviour>(c)) {
        RemoveFromList(updates_, b, false);
        RemoveFromList(lateUpdates_, b, true);
        // Nulled and not erased, because RunStarts may be walking this queue by index.
        std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
      }
    }
    return true;
  });
  Unlink(go);
  delete go;
}

void World::DestroyComponentNow(Component* c) {
  if (static_cast<Object*>(c)->destroying_) return;
  // An object keeps its transform for its whole life, which ValidateTree checks, so the transform
  // goes only with its object.
  if (c->gameObject_ && static_cast<Component*>(c->gameObject_->transform_) == c) {
    LogFault(FaultKind::Program, "World",
             "The transform of " + c->name() + " cannot be destroyed; destroy its object instead");
    return;
  }
  static_cast<Object*>(c)->destroying_ = true;
  if (auto* b = ComponentAs<Behaviour>(c)) {
    // Same order as for a whole object: OnDisable, then OnDestroy, then out of the lists before
    // the delete.
    if (b->enabledCalled_) CallDisable(b);
    if (b->routineCount_ > 0) routines_->StopAll(b);
    if (b->awoken_) Guard("OnDestroy", b, [b] { b->OnDestroy(); });
    RemoveFromList(updates_, b, false);
    RemoveFromList(lateUpdates_, b, true);
    std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
  }
  if (GameObject* go = c->gameObject_) {
    auto& comps = go->components_;
    auto it = std::find(comps.begin(), comps.end(), c);
    if (it != comps.end()) comps.erase(it);
    Restructured();
  }
  delete c;
}

// ---- lifecycle ------------------------------------------------------------------------------

void World::OnComponentAdded(Component* c) {
  Restructured();
  auto* b = c->asBehaviour_;
  if (!b || !c->gameObject_->activeInHierarchy_) return;  // Awake waits for first activation
  Ref<Behaviour> ref(b);
  CallAwake(b);
  // Awake may have destroyed the behaviour, disabled it or already enabled it, so everything is
  // tested again, the Ref first because b may dangle.
  if (ref && b->enabled_ && b->gameObject_->activeInHierarchy_ && !b->enabledCalled_) CallEnable(b);
}

void World::CallAwake(Behaviour* b) {
  if (b->awoken_) return;
  // Set before the call, so activation triggered from inside Awake cannot run it a second time.
  b->awoken_ = true;
  Guard("Awake", b, [b] { b->Awake(); });
}

// The first enabling queues the behaviour for Start, which then adds it to the update lists. Later
// ones skip the queue and add it directly.
void World::CallEnable(Behaviour* b) {
  if (b->enabledCalled_) return;
  b->enabledCalled_ = true;
  Restructured();
  Ref<Behaviour> ref(b);
  Guard("OnEnable", b, [b] { b->OnEnable(); });
  if (!ref || !b->enabledCalled_) return;  // disabled or destroyed inside OnEnable
  if (!b->started_) {
    // A behaviour disabled and enabled again before its Start still has its first entry in the
    // queue, so it is not added twice.
    if (!b->pendingStart_) {
      b->pendingStart_ = true;
      pendingStart_.push_back(b);
    }
  } else {
    if (!b->noUpdate_) AddToList(updates_, b, false);
    if (!b->noLateUpdate_) AddToList(lateUpdates_, b, true);
  }
}

// Leaves the update lists before OnDisable runs. An entry waiting in pendingStart_ stays, and
// RunStarts passes over it while enabledCalled_ is false.
void World::CallDisable(Behaviour* b) {
  if (!b->enabledCalled_) return;
  b->enabledCalled_ = false;
  Restructured();
  RemoveFromList(updates_, b, false);
  RemoveFromList(lateUpdates_, b, true);
  if (b->routineCount_ > 0) routines_->StopAll(b);
  Guard("OnDisable", b, [b] { b->OnDisable(); });
}

// Wakes an object's own behaviours before its children's. Any hook may delete go, so self is
// tested after each call before go is read again.
void World::ActivateTree(GameObject* go) {
  Ref<GameObject> self(go);
  go->activeInHierarchy_ = true;
  Restructured();
  // By index and read afresh: hooks may add or remove components and children meanwhile.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Behaviour* b = go->components_[i]->asBehaviour_;
    if (!b || b->IsDestroying()) continue;
    Ref<Behaviour> ref(b);
    CallAwake(b);
    if (!self) return;
    if (ref && b->enabled_ && go->activeInHierarchy_) CallEnable(b);
    if (!self) return;
  }
  for (size_t i = 0; i < go->children_.size(); ++i) {
    // A hook may have switched the object off again, and its remaining children must then stay
    // inactive.
    if (!go->activeInHierarchy_) return;
    GameObject* child = go->children_[i];
    // Skips children switched off on their own, as well as those a hook has activated already.
    if (!child->activeSelf_ || child->activeInHierarchy_ || child->destroying_) continue;
    ActivateTree(child);
    if (!self) return;
  }
}

// The flag drops before the hooks run, so OnDisable sees the object as inactive. activeSelf_ is
// left as it is, which lets ActivateTree bring back just the children that were on.
void World::DeactivateTree(GameObject* go) {
  Ref<GameObject> self(go);
  go->activeInHierarchy_ = false;
  Restructured();
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Behaviour* b = go->components_[i]->asBehaviour_;
    if (b && b->enabledCalled_) CallDisable(b);
    if (!self) return;
  }
  for (size_t i = 0; i < go->children_.size(); ++i) {
    GameObject* child = go->children_[i];
    if (!child->activeInHierarchy_) continue;
    DeactivateTree(child);
    if (!self) return;
  }
}

// ---- scenes and application -----------------------------------------------------------------

void World::LoadFirstScene(const std::function<void()>& build) {
  CurrentWorldScope scope(*this);
  for (auto& h : GlobalBefore()) Guard("a hook before the first scene", nullptr, h);
  for (auto& h : beforeScene_) Guard("a hook before the first scene", nullptr, h);
  if (build) Guard("building the first scene", nullptr, build);
  sceneLoaded_ = true;
  for (auto& h : GlobalAfter()) Guard("a hook after the first scene", nullptr, h);
  for (auto& h : afterScene_) Guard("a hook after the first scene", nullptr, h);
}

// Roots not marked as kept are destroyed at once, not queued, so their OnDestroy hooks have run
// before build starts. The before and after scene hooks belong to LoadFirstScene and do not run
// here.
void World::LoadScene(const std::function<void()>& build) {
  CurrentWorldScope scope(*this);
  // Refs are gathered first because destroying shrinks roots_, and one root's hooks may destroy
  // another.
  std::vector<Ref<GameObject>> doomed;
  for (GameObject* r : roots_)
    if (!r->kept_) doomed.emplace_back(r);
  for (auto& ref : doomed)
    if (GameObject* g = ref.Get()) DestroyObjectNow(g);
  if (build) Guard("building a scene", nullptr, build);
  sceneLoaded_ = true;
}

// False means either no object or no receiver; the warning in the log tells which.
bool World::SendMessage(std::string_view objectName, std::string_view method, std::string_view text) {
  GameObject* go = Find(objectName);
  if (!go) {
    LogWarning("SendMessage: no active object named " + std::string(objectName) + " for " + std::string(method));
    return false;
  }
  bool delivered = go->SendMessage(method, MethodArg(std::string(text)));
  if (!delivered) LogWarning("SendMessage " + std::string(method) + " has no receiver on " + std::string(objectName));
  return delivered;
}

void World::SetApplicationPaused(bool paused) {
  // Gathered before any call, so handlers may create or destroy objects freely. One destroyed by
  // an earlier handler is skipped, while one merely disabled is still told.
  std::vector<Ref<Behaviour>> all;
  for (GameObject* r : roots_)
    r->Walk(false, [&](const GameObject& g) {
      for (Component* c : g.components_)
        if (auto* b = ComponentAs<Behaviour>(c); b && b->enabledCalled_) all.emplace_back(b);
      return true;
    });
  for (auto& ref : all)
    if (Behaviour* b = ref.Get()) Guard("OnApplicationPause", b, [b, paused] { b->OnApplicationPause(paused); });
}

void World::RequestQuit() {
  if (quitRequested_) return;
  // Set before the hooks, so a hook that asks to quit again returns at once and the hooks run a
  // single time.
  quitRequested_ = true;
  for (auto& h : quitHooks_) Guard("a quit hook", nullptr, h);
}

// Seconds since the world was made, or with the manual clock the sum of the steps given to Step.
// timeScale affects neither.
double World::RealtimeNow() const { return realClock_ ? SteadyNow() - startClock_ : manualClock_; }

SettingsStore& World::settings() {
  // Opened on first use, so a world that never asks for its settings does not create the folder
  // here.
  if (!settings_) {
    const std::filesystem::path dir(folders_.persistentData);
    // Without a data folder the store has no file and lives in memory.
    if (!dir.empty()) files::MakeFolder(dir);
    settings_ = std::make_unique<SettingsStore>(dir.empty() ? dir : DataLayout::In(dir, DataLayout::kSettings));
  }
  return *settings_;
}

// ---- free helpers ---------------------------------------------------------------------------

void Destroy(Object* object, double delay) {
  if (World* w = World::Current()) w->Destroy(object, delay);
}
void DestroyImmediate(Object* object) {
  if (World* w = World::Current()) w->DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject* go) {
  if (World* w = World::Current()) w->DontDestroyOnLoad(go);
}

namespace {
const TimeState& T() {
  // Stands in when there is no world, so the Time getters can be called at any moment without a
  // null check.
  static const TimeState none;
  World* w = World::Current();
  return w ? w->time() : none;
}
}  // namespace

float Time::deltaTime() { return static_cast<float>(T().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(T().time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
// For long sessions: a float has 24 significant bits, so past 131072 seconds, about 36 hours,
// Time::time() moves in steps of 1/64 second.
double Time::timeAsDouble() { return T().time; }
// Asks the clock directly and not the frame's stored value, so with the real clock it moves on
// within a frame and can time work done there.
double Time::realtimeSinceStartupAsDouble() {
  World* w = World::Current();
  return w ? w->RealtimeNow() : 0.0;
}
float Time::timeScale() { return static_cast<float>(T().timeScale); }
// Frame works out deltaTime once at its head, so a change made during a frame leaves that frame's
// deltaTime as it was.
void Time::SetTimeScale(float scale) {
  if (World* w = World::Current()) w->SetTimeScale(scale);
}
int64_t Time::frameCount() { return T().frameCount; }

}  // namespace engine
