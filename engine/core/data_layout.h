#pragma once
// The layout of the persistent data folder, in one place: the engine's own files (the settings
// store, the lock), the game's folders (its saves, its database folder, its identity file) and
// the default folder's name. It sits in the lowest layer so that every reader and writer of the
// folder asks it, the program, the cloud zip and its restore and the tests included; a changed
// name here moves every one of them. Names are relative to the data folder, "/" between parts.
//   const auto saves = engine::DataLayout::In(root, engine::DataLayout::kSaves);  // root/quorvan/data
#include <array>
#include <filesystem>
#include <string_view>

namespace engine {

class DataLayout {
 public:
  // The data folder's own name under the user's data folder ($XDG_DATA_HOME, ~/.local/share).
  static constexpr std::string_view kDefaultName = "quorvan-game";
  // The settings store.
  static constexpr std::string_view kSettings = "settings.json";
  // The lock of one game per data folder (engine::FolderLock).
  static constexpr std::string_view kLock = "quorvan.lock";
  // The application's temporary cache.
  static constexpr std::string_view kCache = "cache";
  // The game's folder, as the cloud storage zips it.
  static constexpr std::string_view kGame = "quorvan";
  // The save folder, inside the game's folder.
  static constexpr std::string_view kSaves = "quorvan/data";
  // The database folder, made at start-up beside the saves, and its database.
  static constexpr std::string_view kDatabase = "quorvan/db";
  static constexpr std::string_view kDatabaseFile = "data.db";
  // The player's identity file.
  static constexpr std::string_view kIdentity = "quorvan/quorvan.data";
  // The crash logs the cloud storage uploads.
  static constexpr std::string_view kCrashLogs = "quorvan/CrashLog";

  // `root` joined with a name of the layout.
  static std::filesystem::path In(const std::filesystem::path& root, std::string_view name) {
    return root / std::filesystem::path(name);
  }
  // A folder of the layout as a path inside the game's folder ("data" for the saves), as the
  // cloud zip holds it; kGame holds both of these.
  static std::filesystem::path InGame(std::string_view name) {
    return std::filesystem::path(name).lexically_relative(std::filesystem::path(kGame));
  }
  // The game's folders a cloud restore replaces whole: the saves and the database folder.
  static constexpr std::array<std::string_view, 2> kRestored = {kSaves, kDatabase};
};

}  // namespace engine
