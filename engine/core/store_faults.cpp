/*
 * Sorts write errors into causes and remembers them in two separate ways. Pairs of store and cause
 * in said_ limit the log, and Written clears them for that store; met_ and told_ limit the
 * player's notice and are not cleared by it.
 */
#include "engine/core/store_faults.h"

#include <cerrno>

#include "engine/core/world.h"

namespace engine {

StoreFaults& StoreFaults::Of(World& world) { return world.Service<StoreFaults>(); }

// TooLarge is never returned, as it comes from a size check and not from errno.
StoreFault StoreFaults::CauseOf(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return StoreFault::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM: return StoreFault::ReadOnly;
    default: return StoreFault::Other;
  }
}

const char* StoreFaults::Name(StoreFault cause) {
  switch (cause) {
    case StoreFault::DiskFull: return "DiskFull";
    case StoreFault::ReadOnly: return "ReadOnly";
    case StoreFault::TooLarge: return "TooLarge";
    case StoreFault::Other: return "Other";
  }
  return "Other";
}

bool StoreFaults::Failed(const std::string& store, StoreFault cause) {
  const bool first = said_.emplace(store, cause).second;
  // The cause is recorded even with no notice set, so SetNotice can deliver it later.
  if (met_.insert(cause).second && notice_) {
    told_.insert(cause);
    notice_(cause);
  }
  return first;
}

void StoreFaults::Written(const std::string& store) {
  for (auto it = said_.begin(); it != said_.end();) it = it->first == store ? said_.erase(it) : std::next(it);
}

void StoreFaults::SetNotice(std::function<void(StoreFault)> notice) {
  notice_ = std::move(notice);
  if (!notice_) return;
  for (StoreFault cause : met_)
    if (told_.insert(cause).second) notice_(cause);
}

}  // namespace engine
