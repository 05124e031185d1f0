#pragma once
// Whole-file reads and atomic writes, and keeping aside files that could not be used.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

// Writes `data` to a temporary file beside `path`, flushes and syncs it, renames it over
// `path` and syncs the folder, so the new file survives a power cut; a folder it makes is
// 0700 whatever the umask, and synced into its parent. The temporary file has a name no one can
// guess and is made by this call alone (O_EXCL, O_NOFOLLOW): a link or a file planted at any
// name is never written through or put in place. In a folder a lock of this process holds
// (FolderLock), every step goes through the lock's descriptor of the folder, so a folder
// deleted, moved or replaced since it was locked fails the write (WriteStep::LockedFolder)
// instead of being written into or made again. False, with `error` saying why, when any step
// fails: before the rename the old file is left as it was; after it (the folder could not be
// synced) the new file is in place but may not survive a crash, and the next write syncs
// again. `mode` is the new file's permission bits, e.g. 0600 for a file only its owner reads:
// the umask may take bits from the others', never the owner's reading and writing.
bool WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr,
                 unsigned mode = 0644);
// As WriteAtomic, but nothing is written when `path` is a regular file that holds `data`
// already: what the call would make true is on disk. The saves' rule, whose rewrite of an
// unchanged archive would cost a sync for nothing. A file whose last write here failed (its
// bytes perhaps in place but not durable) is written again whatever it holds.
bool WriteAtomicIfChanged(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr,
                          unsigned mode = 0644);
// The errno value of the last failed WriteAtomic on this thread (0 after one that succeeded),
// so a caller can tell a full disk from a read-only one.
int LastWriteError();
// The steps of a durable write (and of making a folder) that can fail.
enum class WriteStep {
  None,
  MakeFolder,
  CreateFile,
  WriteFile,
  SyncFile,
  CloseFile,
  Replace,
  OpenFolder,
  SyncFolder,
  LockedFolder,  // the folder the game locked was deleted, moved or replaced (not failed on demand)
};
// The step the last failed WriteAtomic on this thread failed at (None after one that succeeded).
WriteStep LastWriteStep();
// Why the last failed WriteAtomic on this thread failed, in words that name no temporary file:
// "No space left on device", "its folder could not be synced: Input/output error".
std::string LastWriteCause();

// The atomic writes this process has made, on every thread, and the time they took: frame
// statistics tell the frames that saved from the others by it.
struct WriteTally {
  uint64_t writes = 0;
  uint64_t nanoseconds = 0;
  uint64_t unchanged = 0;  // writes WriteAtomicIfChanged left out: the file held the bytes
};
WriteTally Writes();

// Bounds on what one file of each kind may hold, each far above what the game writes, so a
// file swapped for something endless (a link to /dev/zero) or huge is refused, not read.
inline constexpr uint64_t kMaxSettingsBytes = 16ull << 20;  // the settings store
inline constexpr uint64_t kMaxSaveBytes = 32ull << 20;      // one save file
inline constexpr uint64_t kMaxArchiveBytes = 64ull << 20;   // a zip archive of saves
inline constexpr uint64_t kMaxTableBytes = 32ull << 20;     // a configuration table
inline constexpr uint64_t kMaxManifestBytes = 16ull << 20;  // a bundle manifest
inline constexpr uint64_t kMaxPictureBytes = 64ull << 20;   // an encoded picture
inline constexpr uint64_t kMaxSoundBytes = 128ull << 20;    // an encoded sound
inline constexpr uint64_t kMaxSmallFileBytes = 4ull << 20;  // identity, device, secrets, profile, settings objects
// What a read without a named kind may take.
inline constexpr uint64_t kMaxFileBytes = 256ull << 20;

enum class ReadStatus { Ok, Missing, Unreadable };
struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;  // the whole file when Ok
  std::string error;  // why, when Unreadable
};
// Reads the whole file: the one reading rule for bytes from outside. Missing when nothing is
// at `path`; Unreadable when something is there but cannot be read whole: no permission, an
// I/O error, a broken link, anything but a regular file (a folder, a FIFO, a device, a
// socket; refused at once, without waiting on it), or more than `maxBytes` bytes.
ReadResult Read(const std::filesystem::path& path, uint64_t maxBytes = kMaxFileBytes);

// The whole file, or nothing when it is missing or cannot be read whole (as above; that is
// logged as a warning naming the file).
std::optional<std::string> ReadAll(const std::filesystem::path& path, uint64_t maxBytes = kMaxFileBytes);

// Whether `path` names a regular file (following links); false for anything else or nothing.
bool IsRegularFile(const std::filesystem::path& path);

// How many kept-aside copies of one file are kept: "<name>.bad" (the newest), then
// "<name>.bad.1" and so on, the oldest dropped, so a looping fault cannot fill the disk.
inline constexpr int kKeptAsideCopies = 5;
// "<name>.bad" for n 0, "<name>.bad.<n>" otherwise.
std::filesystem::path KeptAsidePath(const std::filesystem::path& path, int n = 0);

// Moves what is at `path` (a file, a link or a folder) aside as its newest kept-aside copy,
// so the next write does not destroy what may still be recovered. False, with `error`, when
// it could not be moved: then `path` is as it was.
bool KeepAside(const std::filesystem::path& path, std::string* error = nullptr);
// Keeps `bytes` (what was read from `path`) as the newest kept-aside copy; `path` stays. A copy
// equal to the newest one is not kept twice.
bool KeepCopyAside(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Removes the file (or the empty folder) at `path`, in a held folder through its lock's
// descriptor; nothing there is no fault. False, with `error` saying why, otherwise.
bool Remove(const std::filesystem::path& path, std::string* error = nullptr);

// Whether `name` is the temporary file of an atomic write: "<target>.tmp<pid>_<hex digits>"
// (older versions: "<target>.tmp<pid>_<n>").
bool IsWriteLeftover(std::string_view name);
// Removes the temporary files that cut-off atomic writes of `path` left beside it; returns
// how many were removed. Only in a folder this process holds (FolderLock), where nothing else
// writes: elsewhere they may be another game's writes in progress, and none is removed.
int RemoveWriteLeftovers(const std::filesystem::path& path);
// The same for every file of `folder`.
int RemoveWriteLeftoversIn(const std::filesystem::path& folder);

// Makes `folder` and its missing parents, each 0700 whatever the umask and synced into its
// parent. False, with `error` naming what stands in the way (a link to nothing, a file, a link
// loop, a name too long, no permission), when it cannot. A parent that cannot be synced leaves
// the folder made (true) and is said once: the next WriteAtomic syncs it again and fails, and
// is told, while it cannot. Below a held folder, as WriteAtomic: levels are made from the lock's
// descriptor, never through a link, and the held folder itself is never made again.
bool MakeFolder(const std::filesystem::path& folder, std::string* error = nullptr);

// Tests: the next `times` attempts (every one for -1) of `step`, on any thread, fail with
// `errnoValue` as the system would, until ClearWriteStepFailures.
void FailWriteStepForTests(WriteStep step, int errnoValue, int times = -1);
void ClearWriteStepFailures();
// Tests: the random parts of the next temporary names, in order (then random again), and the
// temporary file a write of `path` makes with the part `tail`, so a test can plant something
// at the very name a write will take.
void NextTemporaryTailsForTests(std::vector<std::string> tails);
std::filesystem::path TemporaryPathForTests(const std::filesystem::path& path, std::string_view tail);

}  // namespace engine::files
