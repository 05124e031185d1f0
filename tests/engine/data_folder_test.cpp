// The data folder: where it is when none is given, what a folder that cannot be one is told as,
// the lock that keeps it to one game, and the leftovers only that lock may clear.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/folder_lock.h"
#include "engine/core/settings.h"
#include "tests/support/locked_folder.h"
#include "tests/support/temp_world.h"

namespace {

namespace fs = std::filesystem;

// Sets (or, for nothing, unsets) an environment variable for the test's length.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The data folder's own name under `base`.
std::string Named(const std::string& base) {
  return engine::DataLayout::In(base, engine::DataLayout::kDefaultName).string();
}

TEST(DataFolderTest, TheDefaultIsTheUsersOwnAbsoluteFolderOrNoneWithTheReason) {
  struct Case {
    std::optional<std::string> home, data;
    std::string folder;  // "" for none
    std::string why;
  } cases[] = {
      {"/home/p", std::nullopt, Named("/home/p/.local/share"), ""},
      {"/home/p", "/data", Named("/data"), ""},
      {"/home/p", "", Named("/home/p/.local/share"), ""},
      {"/home/p", "rel/data", Named("/home/p/.local/share"), ""},
      {std::nullopt, std::nullopt, "", "HOME is not set and XDG_DATA_HOME is not set"},
      {"", "", "", "HOME is not set and XDG_DATA_HOME is not set"},
      {"home/p", std::nullopt, "", "HOME is a relative path (\"home/p\") and XDG_DATA_HOME is not set"},
      {std::nullopt, "/data", Named("/data"), ""},
      {".", "./x", "", "HOME is a relative path (\".\") and XDG_DATA_HOME is a relative path (\"./x\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home.value_or("(unset)") + " / " + c.data.value_or("(unset)"));
    ScopedEnv home("HOME", c.home), data("XDG_DATA_HOME", c.data);
    std::string why;
    EXPECT_EQ(engine::DefaultDataFolder(&why), c.folder);
    EXPECT_EQ(why, c.why);
  }
}

TEST(DataFolderTest, AFolderThatCannotBeMadeNamesWhatStandsInTheWay) {
  testing_support::TempDir dir;
  const fs::path d = dir.path();
  fs::create_symlink(d / "nowhere", d / "dangling");
  std::ofstream(d / "file") << "x";
  fs::create_symlink(d / "loop", d / "loop");
  fs::create_symlink(d / "file", d / "tofile");
  struct Case {
    const char* what;
    fs::path folder;
    const char* said;
  } cases[] = {
      {"a link to nothing", d / "dangling", "is a link to nothing"},
      {"under a link to nothing", d / "dangling" / "sub", "is a link to nothing"},
      {"a file", d / "file", "is not a folder (it is a file)"},
      {"under a file", d / "file" / "sub", "is not a folder (it is a file)"},
      {"a link loop", d / "loop" / "sub", "Too many levels of symbolic links"},
      {"a link to a file", d / "tofile", "is a link to something that is not a folder"},
      {"a name too long", d / std::string(300, 'n'), "File name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(engine::files::MakeFolder(c.folder, &error));
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    EXPECT_EQ(error.find("File exists"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(engine::files::MakeFolder(d / "a" / "b", &error)) << error;
  EXPECT_TRUE(engine::files::MakeFolder(d / "a" / "b", &error)) << "an existing folder is fine";
  // A store kept aside through a link loop says so, not that it is missing.
  EXPECT_FALSE(engine::files::KeepAside(d / "loop" / "settings.json", &error));
  EXPECT_NE(error.find("Too many levels of symbolic links"), std::string::npos) << error;
}

// Another process holding the lock: the util-linux tool takes the same kind of lock.
class HeldElsewhere {
 public:
  explicit HeldElsewhere(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder);
    const std::string file = (folder / engine::FolderLock::kFileName).string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);  // the tool and its command go together
      // -o: only the tool holds the lock, so its end releases it.
      ::execlp("flock", "flock", "-x", "-o", file.c_str(), "sleep", "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Until the lock is taken (the tool's own start is not instant).
    for (int i = 0; i < 200; ++i) {
      auto probe = engine::FolderLock::Take(folder);
      if (probe->state() == engine::FolderLock::State::HeldElsewhere) return;
      probe.reset();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~HeldElsewhere() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // The tool's own child can hold a copy of the lock's descriptor for a moment after its fork;
    // it dies with the group but is not ours to reap, so wait for the lock to come free.
    for (int i = 0; i < 300; ++i) {
      if (engine::FolderLock::Take(folder_)->held()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  bool started() const { return pid_ > 0; }

 private:
  fs::path folder_;
  pid_t pid_ = -1;
};

TEST(DataFolderTest, OneHolderAtATimeAndOnlyAHolderClearsLeftovers) {
  testing_support::TempDir dir;
  const fs::path leftover = engine::DataLayout::In(dir.path(), engine::DataLayout::kSettings) += ".tmp4242_1";
  ASSERT_TRUE(engine::files::WriteAtomic(leftover, "half"));
  {
    HeldElsewhere other(dir.path());
    ASSERT_TRUE(other.started());
    auto lock = engine::FolderLock::Take(dir.path());
    if (lock->state() != engine::FolderLock::State::HeldElsewhere) GTEST_SKIP() << "no flock tool here";
    EXPECT_FALSE(engine::FolderLock::Covers(dir.path()));
    EXPECT_EQ(engine::files::RemoveWriteLeftoversIn(dir.path()), 0);
    engine::SettingsStore store(engine::DataLayout::In(dir.path(), engine::DataLayout::kSettings));
    EXPECT_TRUE(fs::exists(leftover)) << "another game may be writing it";
  }
  // The other game gone, the lock proves the leftover stale.
  auto lock = engine::FolderLock::Take(dir.path());
  ASSERT_TRUE(lock->held()) << lock->error();
  EXPECT_TRUE(engine::FolderLock::Covers(engine::DataLayout::In(dir.path(), engine::DataLayout::kSaves) / "Mission1"));
  EXPECT_FALSE(engine::FolderLock::Covers(dir.path().parent_path()));
  EXPECT_EQ(engine::files::ReadAll(dir.path() / engine::FolderLock::kFileName).value_or(""),
            "process " + std::to_string(::getpid()) + "\n");
  // A second holder in this process is refused too, and named by this process.
  auto second = engine::FolderLock::Take(dir.path());
  EXPECT_EQ(second->state(), engine::FolderLock::State::HeldElsewhere);
  EXPECT_EQ(second->holder(), "process " + std::to_string(::getpid()));
  second.reset();
  EXPECT_TRUE(engine::FolderLock::Covers(dir.path())) << "a refused holder does not release the lock";
  engine::SettingsStore store(engine::DataLayout::In(dir.path(), engine::DataLayout::kSettings));
  EXPECT_FALSE(fs::exists(leftover));
  lock.reset();
  EXPECT_FALSE(engine::FolderLock::Covers(dir.path()));
  EXPECT_TRUE(engine::FolderLock::Take(dir.path())->held()) << "released with its holder";
}

// Whatever stands at the lock file's path that is not a file of the game's own cannot hold the
// lock a second game would see: the folder is refused, saying what is there and how to clear
// it, with nothing in it touched; once it is cleared the lock is taken as ever.
TEST(DataFolderTest, SomethingElseAtTheLockFilesPathRefusesTheFolderAndSaysHowToClearIt) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& lock, const fs::path& dir)> make;
    const char* said;
    const char* clear;
  } cases[] = {
      {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directories(lock / "inside"); },
       "is a folder, not the game's lock file", "mv"},
      {"a link to nothing", [](const fs::path& lock, const fs::path& dir) { fs::create_symlink(dir / "gone", lock); },
       "is a link to nothing (", "rm"},
      {"a link to another file",
       [](const fs::path& lock, const fs::path& dir) {
         std::ofstream(dir / "notes.txt") << "the player's notes";
         fs::create_symlink(dir / "notes.txt", lock);
       },
       "is a link (to ", "rm"},
      {"a FIFO", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); },
       "is a FIFO, not the game's lock file", "rm"},
      {"a socket",
       [](const fs::path& lock, const fs::path&) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(fd, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         const std::string path = lock.string();
         if (path.size() >= sizeof addr.sun_path)
           GTEST_SKIP() << "the temporary folder's path is too long for a socket";
         std::copy(path.begin(), path.end(), addr.sun_path);
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::close(fd);
       },
       "is a socket, not the game's lock file", "rm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    const fs::path lockFile = data / engine::FolderLock::kFileName;
    c.make(lockFile, dir.path());
    if (::testing::Test::IsSkipped()) return;
    const auto before = std::distance(fs::directory_iterator(data), fs::directory_iterator());
    auto lock = engine::FolderLock::Take(data);
    EXPECT_EQ(lock->state(), engine::FolderLock::State::Unavailable);
    EXPECT_FALSE(engine::FolderLock::Covers(data));
    const std::string& error = lock->error();
    EXPECT_NE(error.find(lockFile.string() + " " + c.said), std::string::npos) << error;
    EXPECT_NE(error.find(std::string(c.clear) + " " + lockFile.string()), std::string::npos)
        << "it says how to clear it: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    lock.reset();
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), before) << "nothing touched";
    if (fs::exists(dir.path() / "notes.txt"))
      EXPECT_EQ(engine::files::ReadAll(dir.path() / "notes.txt").value_or(""), "the player's notes");
    // A second game is refused the same way: never two on the folder.
    EXPECT_EQ(engine::FolderLock::Take(data)->state(), engine::FolderLock::State::Unavailable);
    // Cleared as the line says, the folder is the game's again.
    fs::remove_all(lockFile);
    auto again = engine::FolderLock::Take(data);
    EXPECT_TRUE(again->held()) << again->error();
    EXPECT_EQ(engine::FolderLock::Take(data)->state(), engine::FolderLock::State::HeldElsewhere);
  }
}

// A folder where no lock file can be made (read-only, say) is locked on the folder itself, and
// a second game meets that lock.
TEST(DataFolderTest, AFolderWithoutALockFileIsLockedOnItselfAndASecondGameSeesIt) {
  testing_support::TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  testing_support::LockedFolder locked(data);
  if (!locked.locked()) GTEST_SKIP() << "this file system cannot lock a folder";
  auto first = engine::FolderLock::Take(data);
  ASSERT_TRUE(first->held()) << first->error();
  EXPECT_EQ(first->means(), engine::FolderLock::Means::Folder);
  EXPECT_FALSE(fs::exists(data / engine::FolderLock::kFileName));
  EXPECT_EQ(engine::FolderLock::Take(data)->state(), engine::FolderLock::State::HeldElsewhere);
  // The folder takes writes again while the first game runs: a second game that can now make
  // the lock file still meets the first one's lock.
  locked.Unlock();
  auto second = engine::FolderLock::Take(data);
  EXPECT_EQ(second->state(), engine::FolderLock::State::HeldElsewhere);
  second.reset();
  first.reset();
  auto third = engine::FolderLock::Take(data);
  EXPECT_TRUE(third->held());
  EXPECT_EQ(third->means(), engine::FolderLock::Means::FileAndFolder);
}

TEST(DataFolderTest, AWorldAskedToHoldItsFolderHoldsItForItsLife) {
  testing_support::TempDir dir;
  {
    engine::World world(testing_support::OptionsFor(dir.path()));
    ASSERT_NE(world.dataFolderLock(), nullptr);
    EXPECT_TRUE(world.dataFolderLock()->held());
    EXPECT_EQ(engine::FolderLock::Take(dir.path())->state(), engine::FolderLock::State::HeldElsewhere);
  }
  EXPECT_TRUE(engine::FolderLock::Take(dir.path())->held());
  engine::WorldOptions plain;
  plain.folders.persistentData = dir.path().string();
  engine::World world(plain);
  EXPECT_EQ(world.dataFolderLock(), nullptr) << "only when asked";
}

}  // namespace
