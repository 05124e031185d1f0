/*
 * Checks text file access and folder operations on real files inside a temporary data folder. Raw
 * puts exact bytes on disk, FileUtil reads or changes them, and the tests look at the resulting
 * text, folders, permissions and log entries. Ordinary write failures come back as false with the
 * old content intact, and a missing file reads as empty text. The copy functions differ between
 * the two FileUtil classes, so the namespace in a call matters.
 */
#include "foundation/file_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/core/files.h"
#include "tests/support/temp_world.h"

namespace {
namespace fs = std::filesystem;
using Quorvan::Core::FileUtil;

class FileUtilTest : public ::testing::Test {
 protected:
  testing_support::WorldFixture fixture;
  std::string Path(const std::string& rel) const { return (fixture.dataDir() / rel).string(); }
  // Writes through a plain stream rather than FileUtil, so that reading is tested on bytes the
  // writer had no part in. Binary mode keeps them unchanged.
  void Raw(const std::string& rel, const std::string& bytes) {
    fs::create_directories(fs::path(Path(rel)).parent_path());
    std::ofstream(Path(rel), std::ios::binary) << bytes;
  }
};

TEST_F(FileUtilTest, WriteCreatesFoldersAndRoundTripsUtf8WithoutMark) {
  const std::string text = "侦探 – détective";
  EXPECT_TRUE(FileUtil::WriteFileByPath(Path("a/b/c.txt"), text));
  EXPECT_EQ(FileUtil::ReadFileByPath(Path("a/b/c.txt")), text);
  // Reads the raw bytes, since a byte order mark would be stripped by FileUtil's own reader and go
  // unnoticed.
  EXPECT_EQ(engine::files::ReadAll(Path("a/b/c.txt")).value(), text);  // no mark written
  EXPECT_TRUE(FileUtil::WriteFile("top.txt", "x"));
  EXPECT_EQ(FileUtil::ReadFile("top.txt"), "x");
}

// All four files hold the same three characters, the last being U+4FA6. The UTF-32 mark FF FE 00
// 00 begins with the UTF-16 mark FF FE, so the longer one must be tested first or that file would
// be read as UTF-16.
TEST_F(FileUtilTest, ReadsByByteOrderMark) {
  struct Case {
    const char* name;
    // The encoded texts contain zero bytes, so their lengths are given explicitly; a plain literal
    // would stop at the first one. Some literals are split because a hex escape would otherwise
    // swallow the following letter a as another digit.
    std::string bytes;
  } cases[] = {
      {"utf8", std::string("\xEF\xBB\xBF") + "ab\xE4\xBE\xA6"},
      {"utf16le", std::string("\xFF\xFE"
                              "a\0b\0\xA6\x4F",
                              8)},
      {"utf16be", std::string("\xFE\xFF\0a\0b\x4F\xA6", 8)},
      {"utf32le", std::string("\xFF\xFE\0\0"
                              "a\0\0\0b\0\0\0\xA6\x4F\0\0",
                              16)},
  };
  for (const auto& c : cases) {
    Raw(c.name, c.bytes);
    EXPECT_EQ(FileUtil::ReadFileByPath(Path(c.name)), "ab\xE4\xBE\xA6") << c.name;
  }
}

TEST_F(FileUtilTest, MissingFileIsSilentAndBadPathsWarn) {
  engine::LogCapture capture;
  EXPECT_EQ(FileUtil::ReadFileByPath(Path("nope.txt")), "");
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0u);
  // A path without any folder part is refused, not resolved against the working directory.
  // Together with the folder used as a target below, that makes the two warnings.
  EXPECT_FALSE(FileUtil::WriteFileByPath("no-folder.txt", "x"));
  fs::create_directories(Path("dir"));
  EXPECT_FALSE(FileUtil::WriteFileByPath(Path("dir"), "x"));
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 2u);
}

// Failures that no user, root included, can write through: each is reported, and what
// stood there before is left as it was, with no temporary file beside it.
TEST_F(FileUtilTest, FailedWriteKeepsTheOldFile) {
  struct Case {
    const char* what;
    const char* target;  // written "new"
    const char* kept;    // a file that holds "old" before and after
  } cases[] = {
      {"the target's folder is a file", "k/f.txt", "k"},
      {"the target is a folder with a file in it", "d/f.txt", "d/f.txt/inside"},
  };
  for (const Case& c : cases) {
    // Writing the kept file also builds the obstacle: k becomes a file where the target needs a
    // folder, and d/f.txt becomes a folder where the target should be a file.
    ASSERT_TRUE(FileUtil::WriteFileByPath(Path(c.kept), "old")) << c.what;
    EXPECT_FALSE(FileUtil::WriteFileByPath(Path(c.target), "new")) << c.what;
    EXPECT_EQ(FileUtil::ReadFileByPath(Path(c.kept)), "old") << c.what;
    const fs::path folder = fs::path(Path(c.kept)).parent_path();
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << c.what << ": " << entry.path();
  }
}

TEST_F(FileUtilTest, OwnerOnlyFiles) {
  ASSERT_TRUE(FileUtil::WriteFileByPath(Path("p/secret"), "s", Quorvan::Core::FileAccess::OwnerOnly));
  struct stat st {};
  ASSERT_EQ(stat(Path("p/secret").c_str(), &st), 0);
  // The mask drops the file type bits, leaving read and write for the owner and nothing for
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileUtilTest, DeleteDirectoryKeepsAndroidRes) {
  Raw("root/Android/res/x", "1");
  Raw("root/Android/other/y", "1");
  Raw("root/Android/z", "1");
  Raw("root/top", "1");
  // With false, everything goes except Android/res and the folders leading to it; with true, the
  // root itself is removed too.
  FileUtil::DeleteDirectory(Path("root"), false);
  EXPECT_TRUE(fs::exists(Path("root/Android/res/x")));
  EXPECT_FALSE(fs::exists(Path("root/Android/other")));
  EXPECT_FALSE(fs::exists(Path("root/Android/z")));
  EXPECT_FALSE(fs::exists(Path("root/top")));
  FileUtil::DeleteDirectory(Path("root"), true);
  EXPECT_FALSE(fs::exists(Path("root")));
}

TEST_F(FileUtilTest, CopyFileAndFolder) {
  Raw("src/a", "A");
  Raw("src/sub/b", "B");
  FileUtil::CopyFile(Path("src/a"), Path("new/dir/a"), false);
  EXPECT_EQ(FileUtil::ReadFileByPath(Path("new/dir/a")), "A");
  // This class doesn't create the target folder and throws, unlike the one above, which made
  // new/dir by itself.
  EXPECT_THROW(Q_SDK::FileUtil::CopyFile(Path("src/a"), Path("missing/dir/a"), false), fs::filesystem_error);
  // The last argument decides on subfolders: false copies only the files at the top, so sub is
  // left out, and true copies the whole tree.
  FileUtil::CopyFolder(Path("src"), Path("flat"), false);
  EXPECT_TRUE(fs::exists(Path("flat/a")));
  EXPECT_FALSE(fs::exists(Path("flat/sub")));
  FileUtil::CopyFolder(Path("src"), Path("deep"), true);
  EXPECT_EQ(FileUtil::ReadFileByPath(Path("deep/sub/b")), "B");
}

}  // namespace
