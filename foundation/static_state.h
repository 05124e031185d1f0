#pragma once
// The registry of the game's static state. Whatever outlives a world (a singleton, a cached
// setting, a static flag or list) registers here how to put itself back as a new process
// finds it, so one walk forgets all of it: between two runs in one process, and in tests.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

class StaticState {
 public:
  // Adds `reset` under `owner` (a class name, for the listing). Each static registers once,
  // when it is constructed. Returns true, so a static member can hold the registration.
  static bool Register(std::string_view owner, std::function<void()> reset);
  // Runs every reset once, in the order they were registered.
  static void ResetAll();
  // Runs the resets of `owner` only; the number run.
  static int Reset(std::string_view owner);
  // The owners, in registration order.
  static std::vector<std::string> Owners();
  static bool IsRegistered(std::string_view owner);

  // A registration that ends with its holder, for state that may go before the process does
  // (a static handle that is a member of something): its reset never reaches what is gone.
  class Registration {
   public:
    Registration(std::string_view owner, std::function<void()> reset);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

   private:
    uint64_t id_;
  };
};

}  // namespace quorvan

// Inside a class, after the static function `Reset` that puts the class's static state back:
// registers it under the class's name wherever the class's header is used.
#define QUORVAN_STATIC_STATE(Owner, Reset) \
  static inline const bool quorvanStaticState_ = ::quorvan::StaticState::Register(#Owner, [] { Owner::Reset(); })
