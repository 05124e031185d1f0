#pragma once
// One game per data folder: an advisory lock on the file "quorvan.lock" in the folder, held for
// as long as the lock object lives. A second holder, in this process or another, is told who
// holds it. While a process holds a folder, nothing else writes in it, so the temporary files
// of atomic writes found there are leftovers of cut-off runs (files::RemoveWriteLeftovers).
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class FolderLock {
 public:
  static constexpr const char* kFileName = "quorvan.lock";
  enum class State {
    Held,           // this lock holds the folder
    HeldElsewhere,  // another game holds it
    Unavailable,    // the folder cannot be locked (made, opened or locked): see error()
  };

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
  // Unavailable: why.
  const std::string& error() const { return error_; }

  // Whether a lock of this process holds a folder that `path` lies in (or is).
  static bool Covers(const std::filesystem::path& path);

 private:
  explicit FolderLock(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path folder_;
  std::string key_;  // the folder as registered while held
  State state_ = State::Unavailable;
  std::string holder_;
  std::string error_;
  int fd_ = -1;
};

}  // namespace engine
