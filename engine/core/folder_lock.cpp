#include "engine/core/folder_lock.h"

#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

std::mutex g_mutex;
// The folders this process holds: as spelled when taken, with links resolved, and anchored.
struct HeldFolder {
  std::string spelled, resolved;
  std::shared_ptr<FolderLock::Anchor> anchor;
  const FolderLock* lock = nullptr;
};
std::vector<HeldFolder>& Held() {
  static auto* held = new std::vector<HeldFolder>();  // never destroyed: writes at exit ask it
  return *held;
}

std::string WithoutTrailingSlash(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The path as spelled, absolute and without "." or "..": a link put where a held folder stood
// still reads as that folder.
std::string SpelledKey(const std::filesystem::path& path) {
  std::error_code ec;
  return WithoutTrailingSlash(std::filesystem::absolute(path, ec).lexically_normal().string());
}

// Links resolved where the path exists, so two names of one folder are one folder.
std::string KeyOf(const std::filesystem::path& path) {
  std::error_code ec;
  auto key = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  if (ec) key = std::filesystem::absolute(path, ec).lexically_normal();
  return WithoutTrailingSlash(key.string());
}

// Whether `key` is `folder` or lies in it; `below` gets the rest.
bool Inside(const std::string& key, const std::string& folder, std::filesystem::path* below) {
  if (key == folder) {
    if (below) below->clear();
    return true;
  }
  if (key.size() <= folder.size() || key.compare(0, folder.size(), folder) != 0) return false;
  if (folder != "/" && key[folder.size()] != '/') return false;
  if (below) *below = key.substr(folder == "/" ? 1 : folder.size() + 1);
  return true;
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

namespace {

// What stands at `file` when it is not a file the game can keep its lock in, as the end of "<file>
// is ..."; "" when it is a regular file or nothing is there.
std::string Standing(const std::filesystem::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return {};
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(file, ec);
    const std::string to = ec ? std::string("?") : target.string();
    struct stat at {};
    return ::stat(file.c_str(), &at) != 0 ? "a link to nothing (" + to + ")" : "a link (to " + to + ")";
  }
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  return "not a regular file";
}

// Whether an flock error means the file system takes no such lock, rather than a holder.
bool NoLockHere(int err) { return err == EINVAL || err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS; }

}  // namespace

std::unique_ptr<FolderLock> FolderLock::Take(const std::filesystem::path& folder) {
  std::unique_ptr<FolderLock> lock(new FolderLock(folder));
  if (!files::MakeFolder(folder, &lock->error_)) return lock;
  const auto file = folder / kFileName;
  // Only a file of the game's own holds the lock: anything else there would take a lock that a
  // second game does not see (a folder, a link elsewhere) or hold the open (a FIFO).
  if (const std::string standing = Standing(file); !standing.empty()) {
    // A folder may hold something of the player's: moved away, never removed unasked.
    lock->error_ = file.string() + " is " + standing + ", not the game's lock file; " +
                   (standing == "a folder" ? "move it out of the way (mv " + file.string() + " SOMEWHERE)"
                                           : "remove it (rm " + file.string() + ")") +
                   " and start again";
    return lock;
  }
  // The folder's own lock is taken first: it stands where no lock file can be made or locked,
  // so every game meets it.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    lock->error_ = "the folder cannot be opened to be locked: " + std::string(std::strerror(errno));
    return lock;
  }
  std::string folderWhy;
  if (::flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      lock->state_ = State::HeldElsewhere;
      // Who holds it, when a lock file says.
      if (const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); fd >= 0) {
        lock->holder_ = ReadHolder(fd);
        ::close(fd);
      }
      ::close(folderFd);
      return lock;
    }
    folderWhy = std::strerror(err);
    ::close(folderFd);
    if (!NoLockHere(err)) {
      lock->error_ = "the folder cannot be locked: " + folderWhy;
      return lock;
    }
  }
  const bool folderHeld = folderWhy.empty();
  auto closeFolder = [&] {
    if (folderHeld) ::close(folderFd);
  };
  bool writable = true;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
    // A folder that refuses writes may still hold the lock file of an earlier run.
    writable = false;
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  }
  struct stat st {};
  // Only a file of this user's with no other name is the game's own: through a hard link the
  // holder's line would be written into another file, and a file of another user's is no lock
  // of this game's.
  std::string notOurs;
  if (fd >= 0 && ::fstat(fd, &st) != 0) notOurs = std::string("cannot be looked at: ") + std::strerror(errno);
  else if (fd >= 0 && !S_ISREG(st.st_mode)) notOurs = "is not a regular file";
  else if (fd >= 0 && st.st_nlink != 1)
    notOurs = "is a file with " + std::to_string(st.st_nlink) + " names (a hard link to another file)";
  else if (fd >= 0 && st.st_uid != ::geteuid())
    notOurs = "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  if (!notOurs.empty()) {
    ::close(fd);
    closeFolder();
    lock->error_ = file.string() + " " + notOurs + ", not the game's lock file; remove it (rm " + file.string() +
                   ") and start again";
    return lock;
  }
  std::string fileWhy;
  if (fd < 0) {
    fileWhy = std::string("it cannot be made: ") + std::strerror(errno);
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      lock->state_ = State::HeldElsewhere;
      lock->holder_ = ReadHolder(fd);
      ::close(fd);
      closeFolder();
      return lock;
    }
    fileWhy = std::string("it cannot be locked: ") + std::strerror(err);
    ::close(fd);
    fd = -1;
  }
  if (fd < 0 && !folderHeld) {
    lock->error_ = "neither the lock file " + file.string() + " (" + fileWhy + ") nor the folder itself (" + folderWhy +
                   ") can be locked";
    return lock;
  }
  // The folder as it is now, for the writes in it: they go through this descriptor.
  auto anchor = std::make_shared<Anchor>();
  anchor->folder = SpelledKey(folder);
  anchor->fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat at {};
  if (anchor->fd < 0 || ::fstat(anchor->fd, &at) != 0) {
    lock->error_ = "the folder cannot be opened to be written in: " + std::string(std::strerror(errno));
    if (fd >= 0) ::close(fd);
    closeFolder();
    return lock;
  }
  anchor->device = at.st_dev;
  anchor->inode = at.st_ino;
  if (fd < 0)
    LogFault(FaultKind::Input, "FolderLock",
             "FolderLock: the lock file " + file.string() + " " + fileWhy.substr(3) +
                 "; the folder is locked on itself alone, which a second game meets all the same");
  lock->fd_ = fd;
  lock->folderFd_ = folderHeld ? folderFd : -1;
  lock->means_ = fd >= 0 ? Means::FileAndFolder : Means::Folder;
  lock->state_ = State::Held;
  if (fd >= 0 && writable) {
    // Who holds it, for the message of a second game; the lock is what counts, not the text.
    const std::string text = "process " + std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
      LogFault(FaultKind::Input, "FolderLock",
               "FolderLock: the lock file " + file.string() + " cannot say who holds it (" + std::strerror(errno) +
                   "); a second game is refused all the same, without the holder's number");
  }
  lock->key_ = SpelledKey(folder);
  lock->anchor_ = anchor;
  std::lock_guard<std::mutex> guard(g_mutex);
  Held().push_back({lock->key_, KeyOf(folder), std::move(anchor), lock.get()});
  return lock;
}

FolderLock::~FolderLock() {
  if (state_ != State::Held) return;
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    std::erase_if(Held(), [&](const HeldFolder& h) { return h.lock == this; });
  }
  // Closing releases each lock; the anchor closes with its last holder.
  if (fd_ >= 0) ::close(fd_);
  if (folderFd_ >= 0) ::close(folderFd_);
}

FolderLock::Anchor::~Anchor() {
  if (fd >= 0) ::close(fd);
}

bool FolderLock::Covers(const std::filesystem::path& path) { return Holding(path, nullptr) != nullptr; }

std::shared_ptr<const FolderLock::Anchor> FolderLock::Holding(const std::filesystem::path& path,
                                                              std::filesystem::path* below) {
  const std::string spelled = SpelledKey(path);
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    for (const HeldFolder& h : Held())
      if (Inside(spelled, h.spelled, below)) return h.anchor;
  }
  const std::string resolved = KeyOf(path);
  std::lock_guard<std::mutex> guard(g_mutex);
  for (const HeldFolder& h : Held())
    if (Inside(resolved, h.resolved, below)) return h.anchor;
  return nullptr;
}

bool FolderLock::StillHeld(const Anchor& anchor, std::string* why) {
  struct stat held {
  }, there{};
  auto gone = [&](const std::string& what) {
    if (why)
      *why = "the data folder " + anchor.folder.string() + " " + what +
             " since the game locked it; nothing is written there any more";
    return false;
  };
  if (::fstat(anchor.fd, &held) == 0 && held.st_nlink == 0) return gone("was deleted");
  if (::stat(anchor.folder.c_str(), &there) != 0)
    return gone(errno == ENOENT || errno == ENOTDIR
                    ? "was deleted or moved away"
                    : std::string("cannot be looked at (") + std::strerror(errno) + ")");
  if (there.st_dev != anchor.device || there.st_ino != anchor.inode)
    return gone("was moved away or replaced: another folder or a link stands at its path");
  return true;
}

}  // namespace engine
