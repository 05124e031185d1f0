#pragma once
// Whole-file reads and atomic writes, and keeping aside files that could not be used.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

// Writes `data` to a temporary file beside `path`, flushes and syncs it, then renames it
// over `path`. On failure the old file is left as it was and `error` says why. `mode` is the
// new file's permission bits (before the umask), e.g. 0600 for a file only its owner reads.
bool WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr,
                 unsigned mode = 0644);

enum class ReadStatus { Ok, Missing, Unreadable };
struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;  // the whole file when Ok
  std::string error;  // why, when Unreadable
};
// Reads the whole file. Missing when nothing is at `path`; Unreadable when something is there
// but cannot be read whole (no permission, an I/O error, a folder, a broken link).
ReadResult Read(const std::filesystem::path& path);

// The whole file, or nothing when it is missing or cannot be read whole (a folder included).
std::optional<std::string> ReadAll(const std::filesystem::path& path);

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

// Whether `name` is the temporary file of an atomic write: "<target>.tmp<pid>_<n>".
bool IsWriteLeftover(std::string_view name);
// Removes the temporary files that cut-off atomic writes of `path` left beside it; returns
// how many were removed.
int RemoveWriteLeftovers(const std::filesystem::path& path);
// The same for every file of `folder`.
int RemoveWriteLeftoversIn(const std::filesystem::path& folder);

}  // namespace engine::files
