#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/core/folder_lock.h"
#include "engine/core/log.h"

namespace engine::files {
namespace {

bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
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

thread_local int t_lastWriteError = 0;

}  // namespace

WriteTally Writes() { return {g_writes.load(), g_writeNanoseconds.load(), g_unchanged.load()}; }

int LastWriteError() { return t_lastWriteError; }

bool WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error, unsigned mode) {
  const TallyScope tally;
  static std::atomic<unsigned> counter{0};
  t_lastWriteError = 0;
  std::error_code ec;
  const auto folder = path.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      t_lastWriteError = ec.value();
      return Fail(error, "cannot create folder " + folder.string() + ": " + ec.message());
    }
  }
  auto temp = path;
  temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    t_lastWriteError = errno;
    return Fail(error, "cannot create " + temp.string() + ": " + std::strerror(t_lastWriteError));
  }
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      t_lastWriteError = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return Fail(error, "cannot write " + temp.string() + ": " + std::strerror(t_lastWriteError));
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    t_lastWriteError = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(error, "cannot sync " + temp.string() + ": " + std::strerror(t_lastWriteError));
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    t_lastWriteError = errno;
    ::unlink(temp.c_str());
    return Fail(error, "cannot replace " + path.string() + ": " + std::strerror(t_lastWriteError));
  }
  SyncFolder(folder);
  return true;
}

bool WriteAtomicIfChanged(const std::filesystem::path& path, std::string_view data, std::string* error, unsigned mode) {
  // Read no further than the bytes to write: a longer file differs.
  if (const ReadResult held = Read(path, data.size()); held.status == ReadStatus::Ok && held.bytes == data) {
    t_lastWriteError = 0;
    ++g_unchanged;
    return true;
  }
  return WriteAtomic(path, data, error, mode);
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
  SyncFolder(path.parent_path());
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

bool MakeFolder(const std::filesystem::path& folder, std::string* error) {
  std::error_code ec;
  if (folder.empty()) return Fail(error, "no folder is named");
  std::filesystem::create_directories(folder, ec);
  if (!ec) {
    if (std::filesystem::is_directory(folder, ec)) return true;
    ec = std::make_error_code(std::errc::not_a_directory);
  }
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

}  // namespace engine::files
