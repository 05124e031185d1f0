#pragma once
// One game per data folder: an advisory lock on the lock file in the folder (DataLayout::kLock) and on the
// folder itself, held for as long as the lock object lives. A second holder, in this process or
// another, is told who holds it. Whatever stands at the lock file's path that is not a file the
// game can use (a folder, a link, a FIFO) makes the folder one the game cannot lock, said with
// what stands there; where no lock file can be made (a read-only folder) or the file system locks
// no file, the folder's own lock stands alone, and a second game meets it all the same. While a
// process holds a folder, nothing else writes in it, so the temporary files of atomic writes
// found there are leftovers of cut-off runs (files::RemoveWriteLeftovers).
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/data_layout.h"

namespace engine {

class FolderLock {
 public:
  static constexpr std::string_view kFileName = DataLayout::kLock;
  enum class State {
    Held,           // this lock holds the folder
    HeldElsewhere,  // another game holds it
    Unavailable,    // the folder cannot be locked (made, opened or locked): see error()
  };
  // What a held lock holds: the lock file and the folder, or the folder alone (no lock file
  // could be made, or none can be locked there).
  enum class Means { FileAndFolder, Folder };

  // Takes the lock on `folder` without waiting, making the folder when it is missing.
  static std::unique_ptr<FolderLock> Take(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  const std::filesystem::path& folder() const { return folder_; }
  // Held elsewhere: the holder as it describes itself ("process 1234"), or "" when unknown.
  const std::string& holder() const { return holder_; }
  Means means() const { return means_; }
  // Unavailable: why, with what stands in the way and how to clear it.
  const std::string& error() const { return error_; }

  // Whether a lock of this process holds a folder that `path` lies in (or is).
  static bool Covers(const std::filesystem::path& path);

  // The folder as it was locked: its descriptor, open while a holder of this lives (a write in
  // progress outlives the lock's end), its path and its identity on the disk.
  struct Anchor {
    int fd = -1;
    std::filesystem::path folder;
    dev_t device = 0;
    ino_t inode = 0;
    ~Anchor();
  };
  // The held folder that `path` lies in (or is), with `path` below it in `below` ("" for the
  // folder itself); null when no lock of this process holds it. The path is matched as it is
  // spelled first, so a link put where the folder stood still leads here (and is refused by
  // StillHeld), then with its links resolved.
  static std::shared_ptr<const Anchor> Holding(const std::filesystem::path& path, std::filesystem::path* below);
  // Whether the anchored folder is still the one at its path: false, with `why`, when it was
  // deleted, moved away or replaced by another folder or a link.
  static bool StillHeld(const Anchor& anchor, std::string* why);

 private:
  explicit FolderLock(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path folder_;
  std::string key_;  // the folder as registered while held
  std::shared_ptr<Anchor> anchor_;
  State state_ = State::Unavailable;
  std::string holder_;
  std::string error_;
  Means means_ = Means::FileAndFolder;
  int fd_ = -1;        // the lock file
  int folderFd_ = -1;  // the folder
};

}  // namespace engine
