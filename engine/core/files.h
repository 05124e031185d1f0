#pragma once
// Whole-file reads and atomic writes.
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

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadAll(const std::filesystem::path& path);

// Renames a file that could not be used to "<name>.bad" (replacing an older one), so the
// next write does not destroy what may still be recovered.
bool KeepAside(const std::filesystem::path& path);

}  // namespace engine::files
