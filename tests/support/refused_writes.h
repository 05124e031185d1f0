#pragma once
// A disk that refuses writes for as long as this lives: a file-size limit stops every write
// past a few bytes (EFBIG), as a full disk does, for every user (root too); the signal the
// limit raises is ignored meanwhile. Both are put back when it goes.
#include <signal.h>
#include <sys/resource.h>

namespace testing_support {

class RefusedWrites {
 public:
  explicit RefusedWrites(rlim_t bytes = 16) {
    held_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old_;
    tiny.rlim_cur = bytes;
    held_ = held_ && ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
  }
  ~RefusedWrites() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, previous_);
  }
  RefusedWrites(const RefusedWrites&) = delete;
  RefusedWrites& operator=(const RefusedWrites&) = delete;
  // Whether the limit took.
  bool held() const { return held_; }

 private:
  struct rlimit old_ {};
  void (*previous_)(int) = SIG_DFL;
  bool held_ = false;
};

}  // namespace testing_support
