/*
 * Runs coroutines on behalf of behaviours and resumes each one when the wait it named is over.
 * Start takes the coroutine over and runs its first step; Tick and TickEndOfFrame then walk the
 * entries and resume those that are ready, and Arm prepares the next wait after each suspension.
 * Ending takes two steps: Kill marks an entry dead, and Collect destroys its frame once no routine
 * is being resumed and no walk is under way.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

std::string RoutineRunner::RoutineName(const Entry& e) { return e.name.empty() ? "#" + std::to_string(e.id) : e.name; }

void AsyncOperation::Complete() {
  if (done_) return;
  done_ = true;
  progress_ = 1.0f;
  // Moved out before the calls, so a callback that calls Drop cannot clear the list being walked.
  // As done_ is already set, a callback registered from here runs at once.
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& cb : callbacks) Guard("a completion callback", "an asynchronous operation", [&] { cb(*this); });
}

// Ends the operation without calling the callbacks registered so far; one registered later still
// runs at once.
void AsyncOperation::Drop() {
  done_ = true;
  progress_ = 1.0f;
  completed_.clear();
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
  if (!fn) return;
  if (done_) Guard("a completion callback", "an asynchronous operation", [&] { fn(*this); });
  else completed_.push_back(std::move(fn));
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

// Enters the child as a routine of its own under the parent's owner. Returning false lets the
// parent go on without suspending.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& p = parent.promise();
  if (!p.runner || !p.owner) return false;
  RoutineHandle started = p.runner->Start(p.owner, std::move(child));
  if (!started.IsRunning()) return false;  // finished in its first step: go on at once
  p.wait = RoutineWait{RoutineWait::Kind::Routine, 0, 0, started.id(), nullptr, nullptr};
  return true;
}

bool RoutineHandle::IsRunning() const {
  auto runner = runner_.lock();
  return id_ != 0 && runner && runner->IsRunning(id_);
}

RoutineRunner::~RoutineRunner() {
  self_.reset();
  Clear();
}

RoutineHandle RoutineRunner::Start(Behaviour* owner, Routine routine, std::string name) {
  if (!owner || !routine || clearing_) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = ++nextId_;
  entry->name = std::move(name);
  entry->owner = owner;
  entry->ownerRaw = owner;
  entry->handle = routine.Release();
  auto& promise = entry->handle.promise();
  promise.runner = this;
  promise.owner = owner;
  promise.id = entry->id;
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  byId_[e.id] = &e;
  owner->routineCount_++;
  // Copied because a routine that finishes in its first step is freed by Collect below, and e with
  // it.
  const uint64_t id = e.id;
  Resume(e);  // the first step runs now, up to its first wait
  if (depth_ == 0) Collect();
  return RoutineHandle(self_, id);
}

// Only marks the entry: a routine may stop itself while its own frame is executing, so the frame
// must outlive this call. A second call changes nothing, which keeps dead_ and routineCount_
// right.
void RoutineRunner::Kill(Entry& e) {
  if (!e.alive) return;
  e.alive = false;
  ++dead_;
  byId_.erase(e.id);
  if (Behaviour* b = e.owner.Get()) b->routineCount_--;
}

void RoutineRunner::Stop(uint64_t id) {
  auto it = byId_.find(id);
  if (it != byId_.end()) Kill(*it->second);
}

void RoutineRunner::StopNamed(Behaviour* owner, std::string_view name) {
  for (auto& e : entries_)
    if (e->alive && e->ownerRaw == owner && e->name == name) Kill(*e);
}

void RoutineRunner::StopAll(Behaviour* owner) {
  for (auto& e : entries_)
    if (e->alive && e->ownerRaw == owner) Kill(*e);
}

// Turns the length held in until into a deadline: a wait of 2 seconds armed at time 10 is due at
// 12. It must run just once for each wait, or the clock is added twice.
void RoutineRunner::Arm(Entry& e) {
  auto& w = e.handle.promise().wait;
  const TimeState& t = world_.time();
  w.frame = t.frameCount;
  if (w.kind == RoutineWait::Kind::Seconds) w.until += t.time;
  else if (w.kind == RoutineWait::Kind::RealSeconds) w.until += world_.RealtimeNow();
  else if (w.kind == RoutineWait::Kind::None) w.kind = RoutineWait::Kind::NextFrame;  // co_await of a finished child
}

bool RoutineRunner::Ready(Entry& e) {
  auto& w = e.handle.promise().wait;
  const TimeState& t = world_.time();
  // Walk(true) picks these out by kind, without the frame check below, so such a wait can end in
  // the frame it began.
  if (w.kind == RoutineWait::Kind::EndOfFrame) return false;
  if (t.frameCount <= w.frame) return false;  // every wait lasts at least to the next frame
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::Seconds: return t.time + kTimeEpsilon >= w.until;
    case RoutineWait::Kind::RealSeconds: return world_.RealtimeNow() + kTimeEpsilon >= w.until;
    case RoutineWait::Kind::Routine: return !IsRunning(w.routine);
    case RoutineWait::Kind::Async: return !w.op || w.op->isDone();
    case RoutineWait::Kind::Predicate: return !w.predicate || w.predicate();
    case RoutineWait::Kind::EndOfFrame: return false;
  }
  return false;
}

void RoutineRunner::Resume(Entry& e) {
  e.running = true;
  ++depth_;
  // The old wait is cleared before resuming because the coroutine writes its next one into the
  // same place. A kind still None after it suspends makes Arm wait for the next frame.
  RoutineWait& w = e.handle.promise().wait;
  w.kind = RoutineWait::Kind::None;
  w.until = 0.0;
  w.routine = 0;
  if (w.op) w.op.reset();
  if (w.predicate) w.predicate = nullptr;
  e.handle.resume();
  --depth_;
  e.running = false;
  if (e.handle.done()) {
    if (auto error = e.handle.promise().error) {
      // The coroutine caught it already: rethrown inside the guard, so it reads as any hook's.
      GuardNamed([&] { return "routine " + RoutineName(e); }, e.owner.Get(), {},
                 [&] { std::rethrow_exception(error); });
    }
    Kill(e);
  } else if (e.alive) {
    Arm(e);
  }
}

void RoutineRunner::Tick() { Walk(false); }

void RoutineRunner::TickEndOfFrame() { Walk(true); }

void RoutineRunner::Walk(bool endOfFrame) {
  ticking_ = true;
  // Routines started during the walk are appended past n; they have had their first step and wait
  // for a later walk. Entries are held by pointer, so e stays valid when the vector grows.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (!e.alive || e.running) continue;
    // The owner was destroyed: its routine ends without another step.
    if (!e.owner) {
      Kill(e);
      continue;
    }
    bool ready = false;
    if (endOfFrame) {
      ready = e.handle.promise().wait.kind == RoutineWait::Kind::EndOfFrame;
    } else if (e.handle.promise().wait.kind != RoutineWait::Kind::Predicate) {
      ready = Ready(e);  // only a predicate runs the game's code
    } else {
      // A predicate that throws ends its routine.
      if (!GuardNamed([&] { return "the wait of routine " + RoutineName(e); }, e.owner.Get(), {},
                      [&] { ready = Ready(e); })) {
        Kill(e);
        continue;
      }
    }
    if (ready) Resume(e);
  }
  ticking_ = false;
  Collect();
}

// Closes the gaps in place and keeps the order: with A dead in A, B, C, B moves to 0, C to 1, and
// the size becomes 2.
void RoutineRunner::Collect() {
  if (depth_ > 0 || ticking_ || dead_ == 0) return;  // entries are being walked, or none ended
  size_t out = 0;
  size_t stillRunning = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i]->alive && !entries_[i]->running) {
      auto dead = std::move(entries_[i]);
      dead->handle.destroy();
      continue;
    }
    // Counted again so that dead_ stays above zero and a later call comes back for this entry.
    if (!entries_[i]->alive) ++stillRunning;
    if (out != i) entries_[out] = std::move(entries_[i]);
    ++out;
  }
  entries_.resize(out);
  dead_ = stillRunning;
}

void RoutineRunner::Clear() {
  // Makes Start return an empty handle until the clearing is over. When called from within a
  // routine or a walk, the entries are only marked here, and the Collect that follows the outer
  // call frees them.
  clearing_ = true;
  for (auto& e : entries_) Kill(*e);
  Collect();
  clearing_ = false;
}

}  // namespace engine
