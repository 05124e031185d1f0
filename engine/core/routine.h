#pragma once
// Timed routines on C++20 coroutines. A routine is started on a behaviour, runs its first
// step at once and then resumes in the frame's routine phase when its wait is over:
//   engine::Routine Blink() { co_await engine::WaitSeconds(0.5f); ... }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Behaviour;
class World;
class RoutineRunner;

// Something that finishes later on the main thread (a bundle load, a web request).
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  void SetProgress(float p) { progress_ = p; }
  // Marks the operation done and runs its completion callbacks (main thread).
  void Complete();
  // Marks the operation done without running its callbacks: their owner is gone.
  void Drop();
  // Runs `fn` when the operation completes, at once when it already has.
  void OnCompleted(std::function<void(AsyncOperation&)> fn);

 private:
  bool done_ = false;
  float progress_ = 0.0f;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

struct RoutineWait {
  enum class Kind : uint8_t { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Routine, Async, Predicate };
  Kind kind = Kind::None;
  int64_t frame = 0;   // frame in which the wait began
  double until = 0.0;  // relative seconds until armed, then absolute
  uint64_t routine = 0;
  std::shared_ptr<AsyncOperation> op;
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    RoutineRunner* runner = nullptr;
    Behaviour* owner = nullptr;
    uint64_t id = 0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  explicit operator bool() const { return static_cast<bool>(h_); }
  Handle Release() { return std::exchange(h_, {}); }

  // Awaiting a routine inside another starts it on the same behaviour and waits for its end.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  Handle h_;
};

struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

// The handle of a started routine (what StartCoroutine returns). It asks the runner that
// started it, whichever world is current, and reads as stopped once that world is gone.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(std::weak_ptr<const RoutineRunner> runner, uint64_t id) : runner_(std::move(runner)), id_(id) {}
  uint64_t id() const { return id_; }
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }

 private:
  std::weak_ptr<const RoutineRunner> runner_;
  uint64_t id_ = 0;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  // Field by field: most waits carry no operation or predicate, and moving the empty
  // shared_ptr and std::function each frame cost more than the rest of the wait.
  void await_suspend(Routine::Handle h) {
    RoutineWait& to = h.promise().wait;
    to.kind = wait.kind;
    to.frame = wait.frame;
    to.until = wait.until;
    to.routine = wait.routine;
    if (wait.op || to.op) to.op = std::move(wait.op);
    if (wait.predicate || to.predicate) to.predicate = std::move(wait.predicate);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled seconds: never ends while the time scale is 0.
inline detail::WaitAwaiter WaitSeconds(double seconds) {
  return {{RoutineWait::Kind::Seconds, 0, seconds, 0, nullptr, nullptr}};
}
inline detail::WaitAwaiter WaitSecondsRealtime(double seconds) {
  return {{RoutineWait::Kind::RealSeconds, 0, seconds, 0, nullptr, nullptr}};
}
inline detail::WaitAwaiter NextFrame() { return {{RoutineWait::Kind::NextFrame, 0, 0, 0, nullptr, nullptr}}; }
inline detail::WaitAwaiter EndOfFrame() { return {{RoutineWait::Kind::EndOfFrame, 0, 0, 0, nullptr, nullptr}}; }
inline detail::WaitAwaiter WaitRoutine(const RoutineHandle& r) {
  return {{RoutineWait::Kind::Routine, 0, 0, r.id(), nullptr, nullptr}};
}
inline detail::WaitAwaiter WaitAsync(std::shared_ptr<AsyncOperation> op) {
  return {{RoutineWait::Kind::Async, 0, 0, 0, std::move(op), nullptr}};
}
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {{RoutineWait::Kind::Predicate, 0, 0, 0, nullptr, std::move(predicate)}};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
  return WaitUntil([p = std::move(predicate)] { return !p(); });
}
inline detail::WaitAwaiter operator co_await(const RoutineHandle& r) { return WaitRoutine(r); }
template <class T>
requires std::is_base_of_v<AsyncOperation, T> detail::WaitAwaiter operator co_await(std::shared_ptr<T> op) {
  return WaitAsync(std::move(op));
}

// The world's routines. Owned by the world; reached through behaviours.
class RoutineRunner {
 public:
  explicit RoutineRunner(World& world) : world_(world) {}
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  RoutineHandle Start(Behaviour* owner, Routine routine, std::string name = {});
  void Stop(uint64_t id);
  void StopNamed(Behaviour* owner, std::string_view name);
  void StopAll(Behaviour* owner);
  bool IsRunning(uint64_t id) const { return byId_.count(id) != 0; }
  size_t Count() const { return byId_.size(); }

  void Tick();            // the frame's routine phase
  void TickEndOfFrame();  // after drawing
  void Clear();           // ends every routine without resuming it

 private:
  struct Entry {
    uint64_t id;
    std::string name;
    Ref<Behaviour> owner;
    Behaviour* ownerRaw;
    Routine::Handle handle;
    bool alive = true;
    bool running = false;
  };
  static std::string RoutineName(const Entry& e);
  bool Ready(Entry& e);
  void Resume(Entry& e);
  void Arm(Entry& e);
  void Kill(Entry& e);
  // The routine phase, or the end-of-frame one.
  void Walk(bool endOfFrame);
  void Collect();

  World& world_;
  // What handles watch: expires with the runner (it owns nothing).
  std::shared_ptr<const RoutineRunner> self_{this, [](const RoutineRunner*) {}};
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<uint64_t, Entry*> byId_;
  uint64_t nextId_ = 0;
  size_t dead_ = 0;  // ended entries not yet collected
  int depth_ = 0;
  bool ticking_ = false;
  bool clearing_ = false;
};

}  // namespace engine
