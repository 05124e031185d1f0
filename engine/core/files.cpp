#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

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

WriteTally Writes() { return {g_writes.load(), g_writeNanoseconds.load()}; }

bool WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error, unsigned mode) {
  const TallyScope tally;
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  const auto folder = path.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(error, "cannot create folder " + folder.string() + ": " + ec.message());
  }
  auto temp = path;
  temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return Fail(error, "cannot create " + temp.string() + ": " + std::strerror(errno));
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return Fail(error, "cannot write " + temp.string() + ": " + why);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    std::string why = std::strerror(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(error, "cannot sync " + temp.string() + ": " + why);
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return Fail(error, "cannot replace " + path.string() + ": " + why);
  }
  SyncFolder(folder);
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
  if (r.status == ReadStatus::Unreadable) LogWarning("Cannot read " + path.string() + ": " + r.error);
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
bool Exists(const std::filesystem::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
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
  if (!Exists(path)) return Fail(error, path.string() + " does not exist");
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
  auto digits = [](std::string_view t) { return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos; };
  return bar != std::string_view::npos && digits(tail.substr(0, bar)) && digits(tail.substr(bar + 1));
}

namespace {
int RemoveLeftovers(const std::filesystem::path& folder, std::string_view target) {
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

}  // namespace engine::files
