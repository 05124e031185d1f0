// Every step of a durable write is checked: a step that fails (its folder opened, the file
// made, written, synced, closed or put in place, the folder synced) fails the write, says which
// step in words that name no temporary file, leaves no temporary file, and leaves the file
// whole (the old one before the rename, the new one after it); the next write, once the step works again, holds
// everything. Folders made for a write are synced into their parents, and one whose parent
// could not be synced makes the next write fail until it can be.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/core/files.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_world.h"

namespace {

namespace fs = std::filesystem;
using engine::files::WriteStep;

struct StepCase {
  const char* what;
  WriteStep step;
  int err;
  bool replaced;      // the new file is in place after the failure
  const char* cause;  // how LastWriteCause begins
};
std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.what; }

const StepCase kSteps[] = {
    {"the file cannot be made", WriteStep::CreateFile, ENOSPC, false, "No space left on device"},
    {"the file cannot be written", WriteStep::WriteFile, EIO, false, "Input/output error"},
    {"the file cannot be synced", WriteStep::SyncFile, EIO, false, "Input/output error"},
    {"the file cannot be closed", WriteStep::CloseFile, EIO, false, "Input/output error"},
    {"the file cannot be put in place", WriteStep::Replace, EROFS, false, "Read-only file system"},
    // Opened once, before anything is written in it: the write fails whole.
    {"the folder cannot be opened", WriteStep::OpenFolder, EMFILE, false,
     "its folder could not be opened: Too many open files"},
    {"the folder cannot be synced", WriteStep::SyncFolder, EIO, true,
     "its folder could not be synced: Input/output error"},
};

class DurableWriteTest : public ::testing::TestWithParam<StepCase> {
 protected:
  void TearDown() override { engine::files::ClearWriteStepFailures(); }
  static int Leftovers(const fs::path& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
      n += engine::files::IsWriteLeftover(e.path().filename().string());
    return n;
  }
  testing_support::TempDir dir_;
};

TEST_P(DurableWriteTest, AFailedStepFailsTheWriteAndTheNextOneHoldsEverything) {
  const StepCase& c = GetParam();
  const fs::path file = dir_.path() / "data" / "Mission1";
  ASSERT_TRUE(engine::files::WriteAtomic(file, "old"));
  EXPECT_EQ(engine::files::LastWriteStep(), WriteStep::None);

  engine::files::FailWriteStepForTests(c.step, c.err, 1);
  std::string error;
  EXPECT_FALSE(engine::files::WriteAtomic(file, "new", &error)) << "a failed " << c.what << " is a failed write";
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(engine::files::LastWriteStep(), c.step);
  EXPECT_EQ(engine::files::LastWriteError(), c.err);
  const std::string cause = engine::files::LastWriteCause();
  EXPECT_EQ(cause.rfind(c.cause, 0), 0u) << cause;
  EXPECT_EQ(cause.find(".tmp"), std::string::npos) << "the cause names no temporary file: " << cause;
  EXPECT_EQ(Leftovers(file.parent_path()), 0) << "no temporary file is left";
  EXPECT_EQ(engine::files::ReadAll(file).value_or("?"), c.replaced ? "new" : "old") << "the file is whole";

  // The step works again: the next write is done, durably, and holds everything.
  ASSERT_TRUE(engine::files::WriteAtomic(file, "newer", &error)) << error;
  EXPECT_EQ(engine::files::LastWriteStep(), WriteStep::None);
  EXPECT_EQ(engine::files::LastWriteCause(), "");
  EXPECT_EQ(engine::files::ReadAll(file).value_or("?"), "newer");
}

INSTANTIATE_TEST_SUITE_P(Steps, DurableWriteTest, ::testing::ValuesIn(kSteps), testing_support::NamedCases{});

TEST(MadeFolderTest, FoldersAreSyncedIntoTheirParentsAndOneThatCannotBeFailsTheNextWriteUntilItCan) {
  testing_support::TempDir dir;
  const fs::path folder = engine::DataLayout::In(dir.path(), engine::DataLayout::kSaves);
  // The parents of both new folders cannot be synced: the folders are made all the same.
  engine::files::FailWriteStepForTests(WriteStep::SyncFolder, EIO, 2);
  std::string error;
  ASSERT_TRUE(engine::files::MakeFolder(folder, &error)) << error;
  EXPECT_TRUE(fs::is_directory(folder));

  // Owed their syncs: a write while the first still cannot be synced is not done, and says
  // which folder, with the old file (none) as it was.
  engine::files::FailWriteStepForTests(WriteStep::SyncFolder, EIO, 1);
  EXPECT_FALSE(engine::files::WriteAtomic(folder / "TQ_Setting", "a"));
  EXPECT_EQ(engine::files::LastWriteStep(), WriteStep::SyncFolder);
  EXPECT_NE(engine::files::LastWriteCause().find("(" + dir.path().string() + ")"), std::string::npos)
      << engine::files::LastWriteCause();
  EXPECT_FALSE(fs::exists(folder / "TQ_Setting"));
  // Once they can be, the next write syncs them and is done.
  ASSERT_TRUE(engine::files::WriteAtomic(folder / "TQ_Setting", "b", &error)) << error;
  EXPECT_EQ(engine::files::ReadAll(folder / "TQ_Setting").value_or("?"), "b");
  engine::files::FailWriteStepForTests(WriteStep::SyncFolder, EIO, 1);
  EXPECT_FALSE(engine::files::WriteAtomic(folder / "TQ_Setting", "c")) << "its own folder's sync still counts";
  EXPECT_TRUE(engine::files::WriteAtomic(folder / "TQ_Setting", "d")) << "nothing is owed any more";

  // A write into folders it makes itself syncs them into their parents too, and tries again
  // at once for one that could not be.
  engine::files::FailWriteStepForTests(WriteStep::OpenFolder, EMFILE, 3);
  EXPECT_FALSE(engine::files::WriteAtomic(dir.path() / "new" / "deeper" / "f", "e"));
  EXPECT_EQ(engine::files::LastWriteStep(), WriteStep::OpenFolder);
  EXPECT_FALSE(fs::exists(dir.path() / "new" / "deeper" / "f")) << "not written while the folder is owed its sync";
  EXPECT_TRUE(engine::files::WriteAtomic(dir.path() / "new" / "deeper" / "f", "f"));
  EXPECT_EQ(engine::files::ReadAll(dir.path() / "new" / "deeper" / "f").value_or("?"), "f");
  engine::files::ClearWriteStepFailures();
}

TEST(MadeFolderTest, AFolderThatCannotBeMadeFailsTheWriteWithWhatStandsInTheWay) {
  testing_support::TempDir dir;
  ASSERT_TRUE(engine::files::WriteAtomic(dir.path() / "plain", "a file"));
  std::string error;
  EXPECT_FALSE(engine::files::WriteAtomic(dir.path() / "plain" / "f", "x", &error));
  EXPECT_EQ(engine::files::LastWriteStep(), WriteStep::MakeFolder);
  EXPECT_NE(engine::files::LastWriteCause().find("is not a folder (it is a file)"), std::string::npos)
      << engine::files::LastWriteCause();
  engine::files::FailWriteStepForTests(WriteStep::MakeFolder, ENOSPC, 1);
  EXPECT_FALSE(engine::files::WriteAtomic(dir.path() / "room" / "f", "x", &error));
  EXPECT_EQ(engine::files::LastWriteError(), ENOSPC) << "a full disk is told as one";
  engine::files::ClearWriteStepFailures();
  EXPECT_TRUE(engine::files::WriteAtomic(dir.path() / "room" / "f", "x"));
}

}  // namespace
