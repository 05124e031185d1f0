#include "engine/core/folder_lock.h"

#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

namespace engine {
namespace {

std::mutex g_mutex;
std::multiset<std::string>& Held() {
  static std::multiset<std::string> held;
  return held;
}

// Links resolved where the path exists, so two names of one folder are one folder.
std::string KeyOf(const std::filesystem::path& path) {
  std::error_code ec;
  auto key = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  if (ec) key = std::filesystem::absolute(path, ec).lexically_normal();
  std::string text = key.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string ReadHolder(int fd) {
  char buffer[128];
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return {};
  std::string text(buffer, static_cast<size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // Only what this program writes: "process <digits>".
  if (text.rfind("process ", 0) != 0 || text.size() == 8 ||
      text.find_first_not_of("0123456789", 8) != std::string::npos)
    return {};
  return text;
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::Take(const std::filesystem::path& folder) {
  std::unique_ptr<FolderLock> lock(new FolderLock(folder));
  if (!files::MakeFolder(folder, &lock->error_)) return lock;
  const auto file = folder / kFileName;
  bool writable = true;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
    // A folder that refuses writes may still hold the lock file of an earlier run.
    writable = false;
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  if (fd < 0) {
    lock->error_ = "the lock file " + file.string() + " cannot be opened: " + std::strerror(errno);
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      lock->state_ = State::HeldElsewhere;
      lock->holder_ = ReadHolder(fd);
    } else {
      lock->error_ = "the lock file " + file.string() + " cannot be locked: " + std::strerror(err);
    }
    ::close(fd);
    return lock;
  }
  lock->fd_ = fd;
  lock->state_ = State::Held;
  if (writable) {
    // Who holds it, for the message of a second game; the lock is what counts, not the text.
    const std::string text = "process " + std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.data(), text.size(), 0);
  }
  lock->key_ = KeyOf(folder);
  std::lock_guard<std::mutex> guard(g_mutex);
  Held().insert(lock->key_);
  return lock;
}

FolderLock::~FolderLock() {
  if (fd_ < 0) return;
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    auto it = Held().find(key_);
    if (it != Held().end()) Held().erase(it);
  }
  ::close(fd_);  // releases the lock
}

bool FolderLock::Covers(const std::filesystem::path& path) {
  const std::string key = KeyOf(path);
  std::lock_guard<std::mutex> guard(g_mutex);
  for (const auto& folder : Held())
    if (key == folder || (key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 &&
                          (folder == "/" || key[folder.size()] == '/')))
      return true;
  return false;
}

}  // namespace engine
