#pragma once
// Writes of the stores a player's progress lives in (saves, the settings store) that the disk
// refused, told once: each store names a cause in the log once until it is written again, and
// the player hears of each cause once a run, through the notice the game sets. Per world.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

namespace engine {

class World;

enum class StoreFault {
  DiskFull,  // no space, quota or file-size limit left
  ReadOnly,  // the file system or the folder refuses writes
  TooLarge,  // the store would exceed what its reader takes, so the next start would refuse it
  Other,
};

class StoreFaults {
 public:
  static StoreFaults& Of(World& world);
  // The cause an errno value of a failed write stands for.
  static StoreFault CauseOf(int errnoValue);
  // A name for texts and ids: "DiskFull", "ReadOnly", "TooLarge", "Other".
  static const char* Name(StoreFault cause);

  // A write of `store` failed for `cause`: true when the caller should log it (the first time
  // since the store was last written); the notice hears of the cause if it is new to this run.
  bool Failed(const std::string& store, StoreFault cause);
  // `store` was written: its next failure is told again.
  void Written(const std::string& store);
  // The game's notice to the player; causes met before it is set are told to it at once.
  void SetNotice(std::function<void(StoreFault)> notice);
  // Whether the player has been told of `cause` in this run.
  bool Told(StoreFault cause) const { return told_.count(cause) != 0; }

 private:
  std::set<std::pair<std::string, StoreFault>> said_;
  std::set<StoreFault> met_;
  std::set<StoreFault> told_;
  std::function<void(StoreFault)> notice_;
};

}  // namespace engine
