#pragma once
// A folder that refuses every change, even the superuser's, for tests of stores that cannot
// keep their files aside.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace testing_support {

// Locks or unlocks `folder` (read-only permissions, or the immutable flag for the superuser);
// false when the file system cannot.
inline bool LockFolder(const std::filesystem::path& folder, bool locked) {
  namespace fs = std::filesystem;
  if (::geteuid() != 0) {
    std::error_code ec;
    fs::permissions(folder, locked ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all, ec);
    return !ec;
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = locked ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// Locks a folder for the life of the object.
class LockedFolder {
 public:
  explicit LockedFolder(std::filesystem::path folder)
      : folder_(std::move(folder)), locked_(LockFolder(folder_, true)) {}
  ~LockedFolder() {
    if (locked_) LockFolder(folder_, false);
  }
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;
  bool locked() const { return locked_; }
  void Unlock() {
    if (locked_) locked_ = !LockFolder(folder_, false);
  }

 private:
  std::filesystem::path folder_;
  bool locked_;
};

}  // namespace testing_support
