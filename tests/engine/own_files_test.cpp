// The files the game writes are its own: a temporary file at a name no one guesses, made by the
// write alone, so nothing planted at a name is written through or put in place; the folders it
// makes 0700 and a file that is the owner's alone 0600 whatever the umask; and in the folder
// the game locked every write goes through the lock's descriptor, so a folder deleted, moved or
// replaced while the game runs fails the writes instead of taking them, and is never made again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/data_layout.h"
#include "engine/core/files.h"
#include "engine/core/folder_lock.h"
#include "engine/core/settings.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_world.h"

namespace {

namespace fs = std::filesystem;
using engine::files::WriteStep;

unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the umask for the life of the object.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// What another user (or a second program of this one) plants at the name a write will take.
struct Planted {
  const char* what;
  std::function<void(const fs::path& at, const fs::path& outside)> plant;
  bool sameAfter;  // the thing planted is still there as it was
};
std::ostream& operator<<(std::ostream& os, const Planted& p) { return os << p.what; }

const Planted kPlanted[] = {
    {"a link to a file outside", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); },
     true},
    {"a link to nothing", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "gone", at); },
     true},
    {"a file anyone may write",
     [](const fs::path& at, const fs::path&) {
       ASSERT_TRUE(engine::files::WriteAtomic(at, "planted"));
       fs::permissions(at, fs::perms::all);
       // Of another user's, where this test may give it one.
       if (::geteuid() == 0) ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
     },
     true},
    {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directories(at / "inside"); }, true},
};

class PlantedNameTest : public ::testing::TestWithParam<Planted> {
 protected:
  testing_support::TempDir dir_;
};

TEST_P(PlantedNameTest, AWriteNeverGoesThroughNorTakesWhatIsPlantedAtItsTemporaryName) {
  const auto lock = engine::FolderLock::Take(dir_.path() / "data");
  ASSERT_TRUE(lock->held()) << lock->error();
  const fs::path outside = dir_.path() / "outside.txt";
  ASSERT_TRUE(engine::files::WriteAtomic(outside, "the player's notes"));
  const fs::path save = engine::DataLayout::In(dir_.path() / "data", engine::DataLayout::kSaves) / "Mission1";
  ASSERT_TRUE(engine::files::WriteAtomic(save, "old"));
  // The name the next write would take, and the one after it: both planted.
  const std::string first(16, 'a'), second(16, 'b');
  const fs::path at = engine::files::TemporaryPathForTests(save, first);
  const fs::path next = engine::files::TemporaryPathForTests(save, second);
  GetParam().plant(at, outside);
  GetParam().plant(next, outside);
  const unsigned plantedMode = ModeOf(at);
  engine::files::NextTemporaryTailsForTests({first, second});

  std::string error;
  ASSERT_TRUE(engine::files::WriteAtomic(save, "new", &error)) << error;
  EXPECT_EQ(engine::files::ReadAll(save).value_or("?"), "new");
  EXPECT_EQ(engine::files::ReadAll(outside).value_or("?"), "the player's notes") << "nothing written through";
  struct stat st {};
  ASSERT_EQ(::lstat(save.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the save is a file of the write's own";
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(st.st_mode & 0022, 0u) << "nobody else may write the save";
  // What was planted is left as it was: neither taken over nor removed.
  EXPECT_TRUE(fs::exists(fs::symlink_status(at)));
  EXPECT_EQ(ModeOf(at), plantedMode);
  EXPECT_TRUE(fs::exists(fs::symlink_status(next)));
}

INSTANTIATE_TEST_SUITE_P(Planted, PlantedNameTest, ::testing::ValuesIn(kPlanted), testing_support::NamedCases{});

TEST(OwnFilesTest, TemporaryNamesCannotBeGuessedAndStillReadAsLeftovers) {
  testing_support::TempDir dir;
  const fs::path save = dir.path() / "TQ_Setting";
  // Two writes cut off at their last step leave their temporary files behind.
  engine::files::FailWriteStepForTests(WriteStep::Replace, EIO, 2);
  EXPECT_FALSE(engine::files::WriteAtomic(save, "a"));
  EXPECT_FALSE(engine::files::WriteAtomic(save, "b"));
  engine::files::ClearWriteStepFailures();
  EXPECT_FALSE(fs::exists(save));
  for (const auto& e : fs::directory_iterator(dir.path()))
    ADD_FAILURE() << "a failed write leaves nothing: " << e.path();

  const std::string tail = "0123456789abcdef";
  const std::string name = engine::files::TemporaryPathForTests(save, tail).filename().string();
  EXPECT_EQ(name, "TQ_Setting.tmp" + std::to_string(::getpid()) + "_" + tail);
  EXPECT_TRUE(engine::files::IsWriteLeftover(name));
  EXPECT_TRUE(engine::files::IsWriteLeftover("settings.json.tmp4242_7")) << "an older version's";
  EXPECT_FALSE(engine::files::IsWriteLeftover("settings.json.tmp4242_xyz"));
  EXPECT_FALSE(engine::files::IsWriteLeftover("Mission1"));
}

// Under any umask: the folders a write makes are the owner's alone, a file of the owner's alone
// stays so, and the owner can always read and write what it wrote.
TEST(OwnFilesTest, FoldersAre0700AndSecretFiles0600WhateverTheUmask) {
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}, mode_t{0777}}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    testing_support::TempDir dir;
    const fs::path folder = dir.path() / "quorvan" / "data";
    {
      ScopedUmask umask(mask);
      ASSERT_TRUE(engine::files::MakeFolder(folder));
      ASSERT_TRUE(engine::files::WriteAtomic(dir.path() / "made" / "by" / "a-write", "x"));
      ASSERT_TRUE(engine::files::WriteAtomic(folder / "identity", "secret", nullptr, 0600));
      ASSERT_TRUE(engine::files::WriteAtomic(folder / "save", "progress"));
    }
    for (const fs::path& made : {dir.path() / "quorvan", folder, dir.path() / "made", dir.path() / "made" / "by"})
      EXPECT_EQ(ModeOf(made), 0700u) << made;
    EXPECT_EQ(ModeOf(folder / "identity"), 0600u);
    EXPECT_EQ(ModeOf(folder / "save") & 0600, 0600u) << "the owner reads and writes its saves";
    EXPECT_EQ(ModeOf(folder / "save") & ~0644u & 07777, 0u) << "no more than asked for";
    EXPECT_EQ(engine::files::ReadAll(folder / "identity").value_or("?"), "secret");
  }
}

// A lock file that is not the game's own: a second name of another file (the holder's line
// would go into it) or another user's file.
TEST(OwnFilesTest, ALockFileWithASecondNameOrAnotherOwnerRefusesTheFolder) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& lock, const fs::path& notes)> plant;
    const char* said;
  } cases[] = {
      {"a hard link to another file",
       [](const fs::path& lock, const fs::path& notes) { fs::create_hard_link(notes, lock); },
       "is a file with 2 names"},
      {"another user's file",
       [](const fs::path& lock, const fs::path&) {
         ASSERT_TRUE(engine::files::WriteAtomic(lock, "process 1\n"));
         ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
       },
       "belongs to another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "another user's file" && ::geteuid() != 0) continue;  // no other owner to give
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data", notes = dir.path() / "notes.txt";
    ASSERT_TRUE(engine::files::WriteAtomic(notes, "the player's notes"));
    ASSERT_TRUE(engine::files::MakeFolder(data));
    const fs::path lock = engine::DataLayout::In(data, engine::DataLayout::kLock);
    c.plant(lock, notes);
    auto taken = engine::FolderLock::Take(data);
    EXPECT_EQ(taken->state(), engine::FolderLock::State::Unavailable);
    EXPECT_NE(taken->error().find(lock.string() + " " + c.said), std::string::npos) << taken->error();
    EXPECT_NE(taken->error().find("rm " + lock.string()), std::string::npos) << taken->error();
    EXPECT_EQ(engine::files::ReadAll(notes).value_or("?"), "the player's notes") << "nothing written into it";
    fs::remove(lock);
    EXPECT_TRUE(engine::FolderLock::Take(data)->held()) << "cleared, the folder is the game's again";
  }
}

// What happens to the folder the game locked while it runs, and where its writes go then.
struct Swap {
  const char* what;
  // Done to the data folder `data`; `moved` is where it may go, `other` a folder of another's
  // with its own settings file.
  std::function<void(const fs::path& data, const fs::path& moved, const fs::path& other)> swap;
};
std::ostream& operator<<(std::ostream& os, const Swap& s) { return os << s.what; }

const Swap kSwaps[] = {
    {"deleted", [](const fs::path& data, const fs::path&, const fs::path&) { fs::remove_all(data); }},
    {"moved away", [](const fs::path& data, const fs::path& moved, const fs::path&) { fs::rename(data, moved); }},
    {"moved, a link in its place",
     [](const fs::path& data, const fs::path& moved, const fs::path& other) {
       fs::rename(data, moved);
       fs::create_directory_symlink(other, data);
     }},
    {"moved, another folder in its place",
     [](const fs::path& data, const fs::path& moved, const fs::path&) {
       fs::rename(data, moved);
       fs::create_directory(data);
     }},
};

class LockedFolderGoneTest : public ::testing::TestWithParam<Swap> {
 protected:
  void TearDown() override { engine::files::ClearWriteStepFailures(); }
  testing_support::TempDir dir_;
};

TEST_P(LockedFolderGoneTest, WritesFailAndTheFolderIsNeverMadeAgain) {
  const fs::path data = dir_.path() / "data", moved = dir_.path() / "moved", other = dir_.path() / "other";
  const fs::path otherSettings = engine::DataLayout::In(other, engine::DataLayout::kSettings);
  ASSERT_TRUE(engine::files::WriteAtomic(otherSettings, "another's settings"));
  engine::World world(testing_support::OptionsFor(data));
  ASSERT_TRUE(world.dataFolderLock() && world.dataFolderLock()->held());
  const fs::path saves = engine::DataLayout::In(data, engine::DataLayout::kSaves);
  ASSERT_TRUE(engine::files::WriteAtomic(saves / "Mission1", "before"));
  engine::Settings::SetInt("Step", 1);

  GetParam().swap(data, moved, other);
  std::string error;
  EXPECT_FALSE(engine::files::WriteAtomic(saves / "Mission1", "after", &error));
  EXPECT_EQ(engine::files::LastWriteStep(), WriteStep::LockedFolder);
  EXPECT_NE(engine::files::LastWriteCause().find("the data folder " + data.string()), std::string::npos)
      << engine::files::LastWriteCause();
  EXPECT_FALSE(engine::files::MakeFolder(saves)) << "the folder is not made again without its lock";
  EXPECT_FALSE(engine::files::WriteAtomicIfChanged(saves / "Mission1", "before"))
      << "not even a write whose bytes a file of that name holds";
  engine::Settings::SetInt("Step", 2);  // the settings store's write fails the same way
  EXPECT_FALSE(engine::files::Remove(saves / "Mission1"));
  EXPECT_FALSE(engine::files::KeepAside(saves / "Mission1"));

  EXPECT_EQ(engine::files::ReadAll(otherSettings).value_or("?"), "another's settings") << "nothing written into it";
  for (const auto& e : fs::recursive_directory_iterator(other))
    EXPECT_EQ(e.path(), otherSettings) << "nothing made in another's folder";
  if (fs::is_directory(moved)) {
    EXPECT_EQ(engine::files::ReadAll(moved / engine::DataLayout::kSaves / "Mission1").value_or("?"), "before")
        << "the moved folder keeps the last write that held";
    EXPECT_EQ(engine::SettingsStore(engine::DataLayout::In(moved, engine::DataLayout::kSettings)).GetInt("Step", 0), 1);
  }
  if (!fs::is_symlink(data) && fs::is_directory(data))
    EXPECT_TRUE(fs::is_empty(data)) << "nothing written into a folder put in its place";
  if (std::string(GetParam().what) == "deleted") EXPECT_FALSE(fs::exists(data)) << "not made again";
}

INSTANTIATE_TEST_SUITE_P(Swaps, LockedFolderGoneTest, ::testing::ValuesIn(kSwaps), testing_support::NamedCases{});

}  // namespace
