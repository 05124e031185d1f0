#include "engine/core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/folder_lock.h"
#include "engine/core/log.h"

namespace engine::files {
namespace {

bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

// Steps a test has asked to fail: the errno each fails with, and how many more times (-1: every).
struct StepFault {
  std::atomic<int> err{0};
  std::atomic<int> times{0};
};
constexpr int kSteps = static_cast<int>(WriteStep::LockedFolder) + 1;
StepFault g_stepFaults[kSteps];
std::atomic<bool> g_anyStepFault{false};

// The errno an asked-for failure of `step` fails with now, or 0 for none.
int Injected(WriteStep step) {
  if (!g_anyStepFault.load(std::memory_order_relaxed)) return 0;
  StepFault& f = g_stepFaults[static_cast<int>(step)];
  const int err = f.err.load();
  if (err == 0) return 0;
  int left = f.times.load();
  for (;;) {
    if (left == 0) return 0;
    if (left < 0) return err;
    if (f.times.compare_exchange_weak(left, left - 1)) return err;
  }
}

// Runs a system call of `step`, or fails it with the asked-for errno.
template <class F>
int Call(WriteStep step, F&& call) {
  if (const int err = Injected(step)) {
    errno = err;
    return -1;
  }
  return call();
}

thread_local int t_lastWriteError = 0;
thread_local WriteStep t_lastWriteStep = WriteStep::None;
thread_local std::string t_lastWriteCause;

// Notes why the write on this thread failed, for LastWriteError, LastWriteStep and LastWriteCause.
void Failed(WriteStep step, int err, std::string cause) {
  t_lastWriteError = err;
  t_lastWriteStep = step;
  t_lastWriteCause = std::move(cause);
}

// A descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

std::string Shown(const std::filesystem::path& p) { return p.empty() ? std::string(".") : p.string(); }

std::string FolderCause(WriteStep step, const std::filesystem::path& folder, int err) {
  return std::string(step == WriteStep::OpenFolder ? "its folder could not be opened: "
                                                   : "its folder could not be synced: ") +
         std::strerror(err) + " (" + Shown(folder) + ")";
}

// ---- temporary names ---------------------------------------------------------------------

std::mutex g_tailsMutex;
std::deque<std::string>& TestTails() {
  static auto* tails = new std::deque<std::string>();  // never destroyed: writes at exit
  return *tails;
}

// Sixteen hexadecimal digits no one can guess, for a temporary file's name.
std::string RandomTail() {
  {
    std::lock_guard<std::mutex> lock(g_tailsMutex);
    if (!TestTails().empty()) {
      std::string tail = std::move(TestTails().front());
      TestTails().pop_front();
      return tail;
    }
  }
  unsigned char bytes[8] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR) break;
  }
  if (got < sizeof bytes) {
    std::random_device device;
    for (auto& b : bytes) b = static_cast<unsigned char>(device());
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tail;
  for (const unsigned char b : bytes) {
    tail.push_back(kHex[b >> 4]);
    tail.push_back(kHex[b & 15]);
  }
  return tail;
}

std::string TemporaryName(std::string_view target, std::string_view tail) {
  return std::string(target) + ".tmp" + std::to_string(::getpid()) + "_" + std::string(tail);
}

// ---- folders -----------------------------------------------------------------------------

// Folders whose new child could not be synced into them: synced again before the next write
// says it is done.
std::mutex g_owedMutex;
std::set<std::filesystem::path>& Owed() {
  static auto* owed = new std::set<std::filesystem::path>();  // never destroyed: writes at exit
  return *owed;
}

// `folder`'s new child `child` could not be synced into it: owed, and said once.
void Owe(const std::filesystem::path& folder, const std::filesystem::path& child, int err) {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(g_owedMutex);
    first = Owed().insert(folder).second;
  }
  if (first)
    LogFault(FaultKind::Input, "Files",
             "Files: the folder " + Shown(child) + " was made, but its name could not be synced into " + Shown(folder) +
                 " (" + std::strerror(err) + "); every write fails until it can be");
}

// Syncs the folder open at `fd`: 0 or the errno (a file system that keeps no folder to sync
// says EINVAL, and there is nothing to make durable).
int SyncFd(int fd) {
  if (Call(WriteStep::SyncFolder, [&] { return ::fsync(fd); }) == 0) return 0;
  return errno == EINVAL ? 0 : errno;
}

// Where a folder that cannot be made or opened stands in the way, in words.
bool Blocked(const std::filesystem::path& folder, int made, std::string* error);

// Makes the missing levels of `folder` by its path (a folder no lock of this process holds),
// each 0700 and synced into its parent (a parent that cannot be is owed its sync). 0 when
// `folder` is a folder now; else the errno of the level that could not be made.
int MakeLevels(const std::filesystem::path& folder) {
  // The missing levels, deepest first. Anything there that is not a folder stops the walk; the
  // mkdir below then fails on it.
  std::vector<std::filesystem::path> missing;
  for (auto part = folder; !part.empty(); part = part.parent_path()) {
    struct stat st {};
    if (::stat(part.c_str(), &st) == 0 || errno != ENOENT) break;
    missing.push_back(part);
    if (part == part.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (Call(WriteStep::MakeFolder, [&] { return ::mkdir(it->c_str(), 0700); }) != 0) {
      if (errno == EEXIST) continue;  // made meanwhile, or something else is there (said below)
      return errno;
    }
    // 0700 whatever the umask took away; never through a link swapped in meanwhile.
    (void)::fchmodat(AT_FDCWD, it->c_str(), 0700, AT_SYMLINK_NOFOLLOW);
    // The new folder's name lives in its parent.
    const auto parent = it->parent_path();
    const Fd up(Call(WriteStep::OpenFolder, [&] {
      return ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }));
    const int err = up.get() < 0 ? errno : SyncFd(up.get());
    if (err != 0) Owe(parent, *it, err);
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// What stands at `name` in the folder open at `at`, when it is not a folder of the game's own.
std::string Standing(int at, const std::string& name, const std::filesystem::path& shown, int err) {
  struct stat st {};
  if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return shown.string() + " is a link, not a folder of the game's own";
    if (!S_ISDIR(st.st_mode)) return shown.string() + " is not a folder";
  }
  return "cannot open " + shown.string() + ": " + std::strerror(err);
}

// Opens `folder` for the steps of a write, making its missing levels when `make` asks (each
// 0700, synced into its parent). Below a folder a lock of this process holds, each level is
// opened from the lock's descriptor without following a link, once the folder is known to be
// the one locked: so a folder deleted, moved or replaced is never written into or made again.
// Elsewhere the path is opened as it is. The descriptor, or -1 with the step noted (Failed)
// and `error` saying why.
int OpenFolder(const std::filesystem::path& folder, bool make, std::string* error) {
  std::filesystem::path below;
  const auto anchor = FolderLock::Holding(folder.empty() ? std::filesystem::path(".") : folder, &below);
  if (!anchor) {
    if (make && !folder.empty())
      if (const int err = MakeLevels(folder)) {
        std::string why;
        Blocked(folder, err, &why);
        Failed(WriteStep::MakeFolder, err, "its folder cannot be made: " + why);
        Fail(error, "cannot create folder " + folder.string() + ": " + why);
        return -1;
      }
    const int fd = Call(WriteStep::OpenFolder, [&] {
      return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (fd < 0) {
      const int err = errno;
      Failed(WriteStep::OpenFolder, err, FolderCause(WriteStep::OpenFolder, folder, err));
      Fail(error, "cannot open the folder " + Shown(folder) + ": " + std::strerror(err));
    }
    return fd;
  }
  if (std::string why; !FolderLock::StillHeld(*anchor, &why)) {
    Failed(WriteStep::LockedFolder, ESTALE, why);
    Fail(error, why);
    return -1;
  }
  Fd at(Call(WriteStep::OpenFolder, [&] { return ::openat(anchor->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  std::filesystem::path shown = anchor->folder;
  auto failed = [&](WriteStep step, int err, const std::string& why) {
    Failed(step, err,
           step == WriteStep::OpenFolder ? FolderCause(step, shown, err) : "its folder cannot be made: " + why);
    Fail(error, why);
    return -1;
  };
  if (at.get() < 0) return failed(WriteStep::OpenFolder, errno, "cannot open " + shown.string());
  for (const auto& part : below) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    const std::filesystem::path next = shown / part;
    auto open = [&] { return ::openat(at.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); };
    Fd level(Call(WriteStep::OpenFolder, open));
    if (level.get() < 0 && errno == ENOENT && make) {
      const bool made = Call(WriteStep::MakeFolder, [&] { return ::mkdirat(at.get(), name.c_str(), 0700); }) == 0;
      if (!made && errno != EEXIST) {
        const int err = errno;
        return failed(WriteStep::MakeFolder, err, "cannot make " + next.string() + ": " + std::strerror(err));
      }
      // 0700 whatever the umask took away, before it is opened (a umask may leave it unreadable),
      // and never through a link swapped in meanwhile.
      if (made) (void)::fchmodat(at.get(), name.c_str(), 0700, AT_SYMLINK_NOFOLLOW);
      level.Reset(open());
      if (made && level.get() >= 0)
        if (const int err = SyncFd(at.get())) Owe(shown, next, err);
    }
    if (level.get() < 0) {
      const int err = errno;
      if (err == ENOENT) return failed(WriteStep::OpenFolder, err, "cannot open " + next.string());
      return failed(WriteStep::MakeFolder, err, Standing(at.get(), name, next, err));
    }
    at.Reset(level.Release());
    shown = next;
  }
  return at.Release();
}

// Opens and syncs `folder`, so the names in it (a file renamed into it, a folder made in it)
// survive a power cut. 0 when synced; else the errno, with the step that failed.
int SyncFolder(const std::filesystem::path& folder, WriteStep* failedStep) {
  const Fd fd(OpenFolder(folder, false, nullptr));
  if (fd.get() < 0) {
    *failedStep = LastWriteStep();
    return LastWriteError();
  }
  *failedStep = WriteStep::SyncFolder;
  return SyncFd(fd.get());
}

// Syncs the folders still owed a sync; false, noting why, when one still cannot be.
bool SyncOwed() {
  std::lock_guard<std::mutex> lock(g_owedMutex);
  auto& owed = Owed();
  for (auto it = owed.begin(); it != owed.end();) {
    WriteStep step = WriteStep::None;
    const int err = SyncFolder(*it, &step);
    // A folder gone since (a test's, a replaced save folder) owes nothing any more.
    if (err != 0 && err != ENOENT && err != ENOTDIR) {
      Failed(step, err, step == WriteStep::LockedFolder ? LastWriteCause() : FolderCause(step, *it, err));
      return false;
    }
    it = owed.erase(it);
  }
  return true;
}

std::atomic<uint64_t> g_writes{0};
std::atomic<uint64_t> g_writeNanoseconds{0};
std::atomic<uint64_t> g_unchanged{0};

// Counts one write and the time it took, however it ends.
class TallyScope {
 public:
  ~TallyScope() {
    const auto took = std::chrono::steady_clock::now() - start_;
    g_writeNanoseconds += static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count());
    ++g_writes;
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

WriteTally Writes() { return {g_writes.load(), g_writeNanoseconds.load(), g_unchanged.load()}; }

int LastWriteError() { return t_lastWriteError; }
WriteStep LastWriteStep() { return t_lastWriteStep; }
std::string LastWriteCause() { return t_lastWriteCause; }

void FailWriteStepForTests(WriteStep step, int errnoValue, int times) {
  StepFault& f = g_stepFaults[static_cast<int>(step)];
  f.times = times;
  f.err = errnoValue;
  g_anyStepFault = true;
}

void ClearWriteStepFailures() {
  for (StepFault& f : g_stepFaults) {
    f.err = 0;
    f.times = 0;
  }
  g_anyStepFault = false;
}

void NextTemporaryTailsForTests(std::vector<std::string> tails) {
  std::lock_guard<std::mutex> lock(g_tailsMutex);
  for (auto& t : tails) TestTails().push_back(std::move(t));
}

std::filesystem::path TemporaryPathForTests(const std::filesystem::path& path, std::string_view tail) {
  return path.parent_path() / TemporaryName(path.filename().string(), tail);
}

bool WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error, unsigned mode) {
  const TallyScope tally;
  Failed(WriteStep::None, 0, {});
  const auto folder = path.parent_path();
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") {
    Failed(WriteStep::CreateFile, EISDIR, std::strerror(EISDIR));
    return Fail(error, "cannot write " + path.string() + ": it names no file");
  }
  const Fd dir(OpenFolder(folder, true, error));
  if (dir.get() < 0) return false;
  // A folder made earlier whose name could not be synced into its parent: until it is, no
  // write in it (or below it) is durable.
  if (!SyncOwed()) return Fail(error, "cannot sync a folder made earlier: " + t_lastWriteCause);
  // Stepwise, so that each failure says its own step.
  std::string temp;
  auto failed = [&](WriteStep step, const std::string& doing, const std::string& what) {
    const int err = errno;
    if (!temp.empty() && step != WriteStep::CreateFile) ::unlinkat(dir.get(), temp.c_str(), 0);
    Failed(step, err, std::strerror(err));
    return Fail(error, "cannot " + doing + " " + what + ": " + std::strerror(err));
  };
  // A name no one can guess, made by this call alone: anything planted at it, a link or a file
  // of another's, is never opened, written through or renamed into place.
  Fd file;
  for (int attempt = 0; attempt < 8 && file.get() < 0; ++attempt) {
    temp = TemporaryName(name, RandomTail());
    file.Reset(Call(WriteStep::CreateFile, [&] {
      return ::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      static_cast<mode_t>(mode));
    }));
    if (file.get() < 0 && errno != EEXIST) break;
  }
  if (file.get() < 0) return failed(WriteStep::CreateFile, "create", (folder / temp).string());
  // The owner reads and writes its own file whatever the umask took away; others never get
  // more than `mode` gives.
  if (struct stat st{}; ::fstat(file.get(), &st) == 0 && (st.st_mode & 0600) != (mode & 0600))
    (void)::fchmod(file.get(), (st.st_mode & 07777) | (mode & 0600));
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = Call(WriteStep::WriteFile,
                     [&] { return static_cast<int>(::write(file.get(), p, std::min<size_t>(left, 1u << 30))); });
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(WriteStep::WriteFile, "write", (folder / temp).string());
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (Call(WriteStep::SyncFile, [&] { return ::fsync(file.get()); }) != 0)
    return failed(WriteStep::SyncFile, "sync", (folder / temp).string());
  // A close can still report a write the disk refused.
  int closed = ::close(file.Release());
  if (const int err = Injected(WriteStep::CloseFile)) {
    errno = err;
    closed = -1;
  }
  if (closed != 0) return failed(WriteStep::CloseFile, "close", (folder / temp).string());
  if (Call(WriteStep::Replace, [&] { return ::renameat(dir.get(), temp.c_str(), dir.get(), name.c_str()); }) != 0)
    return failed(WriteStep::Replace, "replace", path.string());
  temp.clear();
  // The new name is durable only once the folder is; until then a power cut may bring the old
  // file back, so the write is not done.
  if (const int err = SyncFd(dir.get())) {
    Failed(WriteStep::SyncFolder, err, FolderCause(WriteStep::SyncFolder, folder, err));
    return Fail(error, "cannot sync the folder of " + path.string() + ": " + std::strerror(err));
  }
  return true;
}

namespace {
// Files whose last write through WriteAtomicIfChanged failed, at whatever step: their bytes may
// be in place without being durable (a folder sync that failed after the rename), so the next
// save writes them again whatever they hold.
std::mutex g_unsureMutex;
std::set<std::filesystem::path>& Unsure() {
  static auto* unsure = new std::set<std::filesystem::path>();  // never destroyed: writes at exit
  return *unsure;
}

// Whether `path` lies in a folder this process holds that is no longer the one it locked.
bool HeldFolderGone(const std::filesystem::path& path) {
  const auto anchor = FolderLock::Holding(path, nullptr);
  return anchor && !FolderLock::StillHeld(*anchor, nullptr);
}
}  // namespace

bool WriteAtomicIfChanged(const std::filesystem::path& path, std::string_view data, std::string* error, unsigned mode) {
  bool unsure = false;
  {
    std::lock_guard<std::mutex> lock(g_unsureMutex);
    unsure = Unsure().contains(path);
  }
  // Read no further than the bytes to write: a longer file differs. A folder still owed its
  // sync makes no write durable, and one that is no longer the folder locked holds nothing of
  // this game's: those writes fail as WriteAtomic says.
  if (!unsure && !HeldFolderGone(path))
    if (const ReadResult held = Read(path, data.size());
        held.status == ReadStatus::Ok && held.bytes == data && SyncOwed()) {
      Failed(WriteStep::None, 0, {});
      ++g_unchanged;
      return true;
    }
  const bool written = WriteAtomic(path, data, error, mode);
  if (written == unsure) {
    std::lock_guard<std::mutex> lock(g_unsureMutex);
    if (written) Unsure().erase(path);
    else Unsure().insert(path);
  }
  return written;
}

namespace {
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}
std::string TooLarge(uint64_t maxBytes) {
  return "it is larger than the " + std::to_string(maxBytes) + " bytes a file of its kind may hold";
}
}  // namespace

ReadResult Read(const std::filesystem::path& path, uint64_t maxBytes) {
  ReadResult result;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;
    result.status = ReadStatus::Unreadable;
    result.error = std::strerror(errno);
    return result;
  }
  result.status = ReadStatus::Unreadable;
  // Look before opening: opening a FIFO waits for a writer, opening a device may do anything.
  if (::stat(path.c_str(), &st) != 0) {
    result.error = errno == ENOENT ? "it is a link to nothing" : std::strerror(errno);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = KindOf(st.st_mode);
    return result;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    result.error = TooLarge(maxBytes);
    return result;
  }
  // Non-blocking, so a FIFO swapped in between the look and the open cannot hold the read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    result.error = errno == ENOENT ? "it is a link to nothing" : std::strerror(errno);
    return result;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result.error = S_ISREG(st.st_mode) ? std::strerror(errno) : KindOf(st.st_mode);
    ::close(fd);
    return result;
  }
  std::string bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<size_t>(std::min<uint64_t>(st.st_size, maxBytes)));
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = std::strerror(errno);
      ::close(fd);
      return result;
    }
    // A file that grows while it is read is held to the same bound.
    if (bytes.size() + static_cast<uint64_t>(n) > maxBytes) {
      result.error = TooLarge(maxBytes);
      ::close(fd);
      return result;
    }
    bytes.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  result.status = ReadStatus::Ok;
  result.bytes = std::move(bytes);
  return result;
}

std::optional<std::string> ReadAll(const std::filesystem::path& path, uint64_t maxBytes) {
  auto r = Read(path, maxBytes);
  // Its callers take nothing for missing; something there that is refused is named once here.
  if (r.status == ReadStatus::Unreadable)
    LogFault(FaultKind::Input, "Files", "Cannot read " + path.string() + ": " + r.error);
  if (r.status != ReadStatus::Ok) return std::nullopt;
  return std::move(r.bytes);
}

bool IsRegularFile(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::filesystem::path KeptAsidePath(const std::filesystem::path& path, int n) {
  auto bad = path;
  bad += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
  return bad;
}

namespace {
// Whether something (a link included) is at `p`; a look that fails for another reason than
// nothing being there (a link loop, a name too long, no permission) is not "absent": `why`
// then says so.
bool Exists(const std::filesystem::path& p, std::string* why = nullptr) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) == 0) return true;
  if (why && errno != ENOENT && errno != ENOTDIR) *why = std::strerror(errno);
  return false;
}

// Whether something (a link included) is at `name` in the folder open at `dir`.
bool ExistsAt(int dir, const std::string& name) {
  struct stat st {};
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Moves the kept-aside copies of `path` (in the folder open at `dir`) one place older, dropping
// the oldest; false when the newest place could not be freed.
bool MakeRoomAside(int dir, const std::filesystem::path& path, std::string* error) {
  auto nameOf = [&](int n) { return KeptAsidePath(path, n).filename().string(); };
  std::error_code ec;
  std::filesystem::remove_all(KeptAsidePath(path, kKeptAsideCopies - 1), ec);
  for (int n = kKeptAsideCopies - 2; n >= 0; --n) {
    if (!ExistsAt(dir, nameOf(n))) continue;
    if (::renameat(dir, nameOf(n).c_str(), dir, nameOf(n + 1).c_str()) != 0 && n == 0)
      return Fail(error, "cannot move " + KeptAsidePath(path, n).string() + ": " + std::strerror(errno));
  }
  if (ExistsAt(dir, nameOf(0))) return Fail(error, "cannot free " + KeptAsidePath(path).string());
  return true;
}
}  // namespace

bool KeepAside(const std::filesystem::path& path, std::string* error) {
  std::string why;
  if (!Exists(path, &why))
    return Fail(error,
                why.empty() ? path.string() + " does not exist" : "cannot look at " + path.string() + ": " + why);
  const Fd dir(OpenFolder(path.parent_path(), false, error));
  if (dir.get() < 0) return false;
  if (!MakeRoomAside(dir.get(), path, error)) return false;
  const std::string name = path.filename().string(), aside = KeptAsidePath(path).filename().string();
  if (::renameat(dir.get(), name.c_str(), dir.get(), aside.c_str()) != 0)
    return Fail(error, "cannot rename " + path.string() + ": " + std::strerror(errno));
  // Kept aside is done either way: a folder that cannot be synced now is owed it, and the next
  // write in it says so until it can be.
  if (const int err = SyncFd(dir.get())) Owe(path.parent_path(), KeptAsidePath(path), err);
  return true;
}

bool KeepCopyAside(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  if (auto newest = Read(KeptAsidePath(path), bytes.size()); newest.status == ReadStatus::Ok && newest.bytes == bytes)
    return true;
  {
    const Fd dir(OpenFolder(path.parent_path(), false, error));
    if (dir.get() < 0 || !MakeRoomAside(dir.get(), path, error)) return false;
  }
  return WriteAtomic(KeptAsidePath(path), bytes, error, 0600);
}

bool Remove(const std::filesystem::path& path, std::string* error) {
  std::string why;
  const Fd dir(OpenFolder(path.parent_path(), false, &why));
  if (dir.get() < 0) {
    // No folder, no file.
    if (LastWriteError() == ENOENT || LastWriteError() == ENOTDIR) return true;
    return Fail(error, why);
  }
  const std::string name = path.filename().string();
  if (::unlinkat(dir.get(), name.c_str(), 0) == 0 || errno == ENOENT) return true;
  if (errno == EISDIR && ::unlinkat(dir.get(), name.c_str(), AT_REMOVEDIR) == 0) return true;
  return Fail(error, std::strerror(errno));
}

bool IsWriteLeftover(std::string_view name) {
  const size_t at = name.rfind(".tmp");
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view tail = name.substr(at + 4);
  const size_t bar = tail.find('_');
  auto only = [](std::string_view t, std::string_view digits) {
    return !t.empty() && t.find_first_not_of(digits) == std::string_view::npos;
  };
  // "<pid>_<hexadecimal digits>"; older versions counted in decimal.
  return bar != std::string_view::npos && only(tail.substr(0, bar), "0123456789") &&
         only(tail.substr(bar + 1), "0123456789abcdef");
}

namespace {
int RemoveLeftovers(const std::filesystem::path& folder, std::string_view target) {
  // Outside a folder this process holds, another game may be writing them right now.
  if (!FolderLock::Covers(folder.empty() ? std::filesystem::path(".") : folder)) return 0;
  Fd dir(OpenFolder(folder, false, nullptr));
  if (dir.get() < 0) return 0;
  DIR* listing = ::fdopendir(::dup(dir.get()));
  if (!listing) return 0;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(listing)) {
    const std::string name = e->d_name;
    if (!IsWriteLeftover(name)) continue;
    if (!target.empty() && name.compare(0, name.rfind(".tmp"), target) != 0) continue;
    names.push_back(name);
  }
  ::closedir(listing);
  int removed = 0;
  for (const std::string& name : names) {
    // Only a file: a link of that name is not followed, nor removed.
    struct stat st {};
    if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        ::unlinkat(dir.get(), name.c_str(), 0) == 0)
      ++removed;
  }
  return removed;
}
}  // namespace

int RemoveWriteLeftovers(const std::filesystem::path& path) {
  return RemoveLeftovers(path.parent_path(), path.filename().string());
}

int RemoveWriteLeftoversIn(const std::filesystem::path& folder) { return RemoveLeftovers(folder, {}); }

bool MakeFolder(const std::filesystem::path& folder, std::string* error) {
  if (folder.empty()) return Fail(error, "no folder is named");
  const Fd made(OpenFolder(folder, true, error));
  return made.get() >= 0;
}

namespace {
bool Blocked(const std::filesystem::path& folder, int made, std::string* error) {
  std::error_code ec(made, std::generic_category());
  // The library says only "File exists" or "No such file or directory"; name what stands in
  // the way instead: the deepest part of the path that is there.
  for (auto part = folder; !part.empty(); part = part.parent_path()) {
    struct stat st {};
    if (::lstat(part.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) {
        if (part == part.parent_path()) break;
        continue;
      }
      return Fail(error, "cannot look at " + part.string() + ": " + std::strerror(errno));
    }
    if (S_ISLNK(st.st_mode)) {
      std::error_code lec;
      const auto target = std::filesystem::read_symlink(part, lec);
      struct stat to {};
      if (::stat(part.c_str(), &to) != 0)
        return Fail(error, part.string() + " is a link to nothing (" + (lec ? std::string("?") : target.string()) +
                               "): " + std::strerror(errno));
      if (!S_ISDIR(to.st_mode)) return Fail(error, part.string() + " is a link to something that is not a folder");
    } else if (!S_ISDIR(st.st_mode)) {
      return Fail(error, part.string() + " is not a folder (" +
                             (S_ISREG(st.st_mode) ? std::string("it is a file") : KindOf(st.st_mode)) + ")");
    }
    break;
  }
  return Fail(error, "cannot make " + folder.string() + ": " + ec.message());
}
}  // namespace

}  // namespace engine::files
