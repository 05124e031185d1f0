#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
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
constexpr int kSteps = static_cast<int>(WriteStep::SyncFolder) + 1;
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

// Opens and syncs `folder`, so the names in it (a file renamed into it, a folder made in it)
// survive a power cut. 0 when synced; else the errno, with the step that failed.
int SyncFolder(const std::filesystem::path& folder, WriteStep* failedStep) {
  const char* name = folder.empty() ? "." : folder.c_str();
  const int fd = Call(WriteStep::OpenFolder, [&] { return ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) {
    *failedStep = WriteStep::OpenFolder;
    return errno;
  }
  int err = 0;
  if (Call(WriteStep::SyncFolder, [&] { return ::fsync(fd); }) != 0) {
    err = errno;
    // A file system that keeps no folder to sync says so; there is nothing to make durable.
    if (err == EINVAL) err = 0;
  }
  ::close(fd);
  *failedStep = WriteStep::SyncFolder;
  return err;
}

std::string FolderCause(WriteStep step, const std::filesystem::path& folder, int err) {
  return std::string(step == WriteStep::OpenFolder ? "its folder could not be opened to be synced: "
                                                   : "its folder could not be synced: ") +
         std::strerror(err) + " (" + (folder.empty() ? std::string(".") : folder.string()) + ")";
}

// Folders whose new child could not be synced into them: synced again before the next write
// says it is done.
std::mutex g_owedMutex;
std::set<std::filesystem::path>& Owed() {
  static auto* owed = new std::set<std::filesystem::path>();  // never destroyed: writes at exit
  return *owed;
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
      Failed(step, err, FolderCause(step, *it, err));
      return false;
    }
    it = owed.erase(it);
  }
  return true;
}

std::atomic<uint64_t> g_writes{0};
std::atomic<uint64_t> g_writeNanoseconds{0};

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

// Makes the missing levels of `folder`, each synced into its parent (a parent that cannot be is
// owed its sync). 0 when `folder` is a folder now; else the errno of the level that could not be
// made (what stands in the way is for MakeFolder to say).
int MakeLevels(const std::filesystem::path& folder);
// Says in `error` what stands in the way of making `folder` (MakeLevels gave `made`); false.
bool Blocked(const std::filesystem::path& folder, int made, std::string* error);

}  // namespace

WriteTally Writes() { return {g_writes.load(), g_writeNanoseconds.load()}; }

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

bool WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error, unsigned mode) {
  const TallyScope tally;
  static std::atomic<unsigned> counter{0};
  Failed(WriteStep::None, 0, {});
  const auto folder = path.parent_path();
  if (!folder.empty()) {
    if (const int err = MakeLevels(folder)) {
      std::string why;
      Blocked(folder, err, &why);
      Failed(WriteStep::MakeFolder, err, "its folder cannot be made: " + why);
      return Fail(error, "cannot create folder " + folder.string() + ": " + why);
    }
  }
  // A folder made earlier whose name could not be synced into its parent: until it is, no
  // write in it (or below it) is durable.
  if (!SyncOwed()) return Fail(error, "cannot sync a folder made earlier: " + t_lastWriteCause);
  // Stepwise, so that each failure says its own step.
  auto failed = [&](WriteStep step, const std::string& doing, const std::filesystem::path& what) {
    const int err = errno;
    Failed(step, err, std::strerror(err));
    return Fail(error, "cannot " + doing + " " + what.string() + ": " + std::strerror(err));
  };
  auto temp = path;
  temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  int fd = Call(WriteStep::CreateFile, [&] {
    return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  });
  if (fd < 0) return failed(WriteStep::CreateFile, "create", temp);
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n =
        Call(WriteStep::WriteFile, [&] { return static_cast<int>(::write(fd, p, std::min<size_t>(left, 1u << 30))); });
    if (n < 0) {
      if (errno == EINTR) continue;
      const bool result = failed(WriteStep::WriteFile, "write", temp);
      ::close(fd);
      ::unlink(temp.c_str());
      return result;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (Call(WriteStep::SyncFile, [&] { return ::fsync(fd); }) != 0) {
    const bool result = failed(WriteStep::SyncFile, "sync", temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return result;
  }
  ::close(fd);
  if (Call(WriteStep::Replace, [&] { return ::rename(temp.c_str(), path.c_str()); }) != 0) {
    const bool result = failed(WriteStep::Replace, "replace", path);
    ::unlink(temp.c_str());
    return result;
  }
  // The new name is durable only once the folder is; until then a power cut may bring the old
  // file back, so the write is not done.
  WriteStep step = WriteStep::None;
  if (const int err = SyncFolder(folder, &step)) {
    Failed(step, err, FolderCause(step, folder, err));
    return Fail(error, std::string("cannot ") + (step == WriteStep::OpenFolder ? "open" : "sync") + " the folder of " +
                           path.string() + ": " + std::strerror(err));
  }
  return true;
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

// Moves the kept-aside copies one place older, dropping the oldest; false when the newest
// place could not be freed.
bool MakeRoomAside(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  std::filesystem::remove_all(KeptAsidePath(path, kKeptAsideCopies - 1), ec);
  for (int n = kKeptAsideCopies - 2; n >= 0; --n) {
    const auto from = KeptAsidePath(path, n);
    if (!Exists(from)) continue;
    if (::rename(from.c_str(), KeptAsidePath(path, n + 1).c_str()) != 0 && n == 0)
      return Fail(error, "cannot move " + from.string() + ": " + std::strerror(errno));
  }
  if (Exists(KeptAsidePath(path))) return Fail(error, "cannot free " + KeptAsidePath(path).string());
  return true;
}
}  // namespace

bool KeepAside(const std::filesystem::path& path, std::string* error) {
  std::string why;
  if (!Exists(path, &why))
    return Fail(error,
                why.empty() ? path.string() + " does not exist" : "cannot look at " + path.string() + ": " + why);
  if (!MakeRoomAside(path, error)) return false;
  if (::rename(path.c_str(), KeptAsidePath(path).c_str()) != 0)
    return Fail(error, "cannot rename " + path.string() + ": " + std::strerror(errno));
  // Kept aside is done either way: a folder that cannot be synced now is owed it, and the next
  // write in it says so until it can be.
  WriteStep step = WriteStep::None;
  if (SyncFolder(path.parent_path(), &step) != 0) {
    std::lock_guard<std::mutex> lock(g_owedMutex);
    Owed().insert(path.parent_path());
  }
  return true;
}

bool KeepCopyAside(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  if (auto newest = Read(KeptAsidePath(path), bytes.size()); newest.status == ReadStatus::Ok && newest.bytes == bytes)
    return true;
  if (!MakeRoomAside(path, error)) return false;
  return WriteAtomic(KeptAsidePath(path), bytes, error, 0600);
}

bool IsWriteLeftover(std::string_view name) {
  const size_t at = name.rfind(".tmp");
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view tail = name.substr(at + 4);
  const size_t bar = tail.find('_');
  auto digits = [](std::string_view t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return bar != std::string_view::npos && digits(tail.substr(0, bar)) && digits(tail.substr(bar + 1));
}

namespace {
int RemoveLeftovers(const std::filesystem::path& folder, std::string_view target) {
  // Outside a folder this process holds, another game may be writing them right now.
  if (!FolderLock::Covers(folder.empty() ? std::filesystem::path(".") : folder)) return 0;
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsWriteLeftover(name)) continue;
    if (!target.empty() && name.compare(0, name.rfind(".tmp"), target) != 0) continue;
    std::error_code rec;
    if (it->is_regular_file(rec) && std::filesystem::remove(it->path(), rec)) ++removed;
  }
  return removed;
}
}  // namespace

int RemoveWriteLeftovers(const std::filesystem::path& path) {
  return RemoveLeftovers(path.parent_path(), path.filename().string());
}

int RemoveWriteLeftoversIn(const std::filesystem::path& folder) { return RemoveLeftovers(folder, {}); }

namespace {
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
    if (Call(WriteStep::MakeFolder, [&] { return ::mkdir(it->c_str(), 0777); }) != 0) {
      if (errno == EEXIST) continue;  // made meanwhile, or something else is there (said below)
      return errno;
    }
    // The new folder's name lives in its parent.
    WriteStep step = WriteStep::None;
    if (SyncFolder(it->parent_path(), &step) != 0) {
      std::lock_guard<std::mutex> lock(g_owedMutex);
      Owed().insert(it->parent_path());
    }
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}
}  // namespace

bool MakeFolder(const std::filesystem::path& folder, std::string* error) {
  if (folder.empty()) return Fail(error, "no folder is named");
  const int made = MakeLevels(folder);
  return made == 0 || Blocked(folder, made, error);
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
