// Zip archives: hostile entries refused, concurrent calls kept apart, folder round trips,
// the entries left out or renamed, atomic file writes, and the eight-worker limit.
#include "foundation/zip_helper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/engine.h"
#include "tests/support/temp_world.h"

namespace {

namespace fs = std::filesystem;
using Q_SDK::ZipHelper;

// One entry for MakeZip. For a symbolic link, data holds the path the link points to.
struct Entry {
  std::string name;
  std::string data;
  bool symlink = false;
  bool stored = false;  // no compression, so the test can find and damage the bytes
};

// Builds an archive directly with libzip, so it can contain names and links that a well-behaved
// packer would not write. A failed ASSERT leaves only this helper; the calling test goes on.
void MakeZip(const fs::path& file, const std::vector<Entry>& entries) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& e : entries) {
    zip_int64_t i;
    // Only an entry with no data and a name ending in a slash becomes a folder; everything else,
    // an empty file included, is added as a file.
    if (!e.data.empty() || e.name.empty() || e.name.back() != '/') {
      // The extra byte keeps the size above zero, since malloc(0) may return null.
      void* copy = std::malloc(e.data.size() + 1);
      std::memcpy(copy, e.data.data(), e.data.size());
      // The final 1 hands the buffer to libzip, which frees it. libzip reads it as late as
      // zip_close, so it must not be freed here.
      zip_source_t* src = zip_source_buffer(z, copy, e.data.size(), 1);
      i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    } else {
      i = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    }
    ASSERT_GE(i, 0) << e.name << ": " << zip_strerror(z);
    // The upper 16 bits of the external attributes hold the Unix mode, and its file type bits are
    // what mark the entry as a link.
    if (e.symlink)
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    if (e.stored) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  }
  // libzip writes the archive at this point; until then nothing has reached the file.
  ASSERT_EQ(zip_close(z), 0);
}

// Returns the names sorted, so tests do not depend on the order inside the archive. An archive
// that cannot be opened gives an empty list too.
std::vector<std::string> EntryNames(const fs::path& file) {
  std::vector<std::string> names;
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (!z) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names.push_back(zip_get_name(z, i, 0));
  zip_discard(z);
  std::sort(names.begin(), names.end());
  return names;
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // Binary mode, and the temporary stream closes at the end of the statement, so the file is
  // complete on return.
  std::ofstream(p, std::ios::binary) << text;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Relative path -> content of every file under `root` (folders with nothing in them as "/").
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    // A folder that contains something gets no key of its own; the paths of its files already show
    // it.
    if (e.is_regular_file()) out[rel] = Read(e.path());
    else if (e.is_directory() && fs::is_empty(e.path())) out[rel + "/"] = "";
  }
  return out;
}

class ZipHelperTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  struct UnZipResult {
    int calls = 0;
    bool ok = false;
    std::string message;
    std::thread::id thread;
  };
  // Finishes the background work and delivers its results.
  void Settle() {
    // The order matters: the workers must finish first, and the step then runs the callbacks on
    // this thread. Stepping first could miss results still being worked on.
    engine::WorkerPool::Instance().WaitIdle();
    world().Step();
  }
  UnZipResult UnZipNow(const fs::path& zip, const fs::path& target) {
    UnZipResult r;
    // Holding r by reference is fine because Settle delivers the callback before this function
    // returns.
    ZipHelper::AsyncUnZip(zip.string(), target.string(), [&r](bool ok, const std::string& message) {
      ++r.calls;
      r.ok = ok;
      r.message = message;
      r.thread = std::this_thread::get_id();
    });
    EXPECT_EQ(r.calls, 0);  // never inside the call
    Settle();
    return r;
  }
  fs::path Dir(const std::string& name) { return dataDir() / name; }
};

TEST_F(ZipHelperTest, EntriesThatWouldLeaveTheTargetAreRefused) {
  struct Case {
    const char* label;
    std::vector<Entry> entries;
    const char* offending;
  };
  const std::vector<Case> cases = {
      {"dot-dot", {{"good.txt", "g"}, {"../evil.txt", "x"}}, "../evil.txt"},
      {"deep dot-dot", {{"good.txt", "g"}, {"a/b/../../../evil.txt", "x"}}, "a/b/../../../evil.txt"},
      {"backslash dot-dot", {{"good.txt", "g"}, {"..\\evil.txt", "x"}}, "..\\evil.txt"},
      {"absolute", {{"good.txt", "g"}, {"/tmp/quorvan-evil.txt", "x"}}, "/tmp/quorvan-evil.txt"},
      {"drive", {{"good.txt", "g"}, {"C:/evil.txt", "x"}}, "C:/evil.txt"},
      {"symbolic link", {{"good.txt", "g"}, {"link", "/etc", true}, {"link/passwd", "x"}}, "link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The case's index, taken from its address, gives each case a folder of its own. That works
    // only while c is a reference into the vector.
    const fs::path root = Dir(std::string("case-") + std::to_string(&c - cases.data()));
    const fs::path zip = root / "in.zip";
    // Two levels deep, so an entry climbing one level out of the target would land in root/out,
    // still inside the test's folder, where the checks below look for it.
    const fs::path target = root / "out" / "inner";
    fs::create_directories(root);
    MakeZip(zip, c.entries);
    engine::LogCapture log;
    const auto r = UnZipNow(zip, target);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.ok);
    // The message must name the entry that caused the refusal, not the harmless one before it. In
    // the link case it is the link itself.
    EXPECT_NE(r.message.find(c.offending), std::string::npos) << r.message;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "==解压错误:"));
    // Refused as a whole: not even the harmless entry before it is written.
    EXPECT_FALSE(fs::exists(target / "good.txt"));
    EXPECT_FALSE(fs::exists(root / "out" / "evil.txt"));
    EXPECT_FALSE(fs::exists(root / "evil.txt"));
    EXPECT_FALSE(fs::exists("/tmp/quorvan-evil.txt"));
  }
}

TEST_F(ZipHelperTest, ArchivesBeyondTheExtractionBoundAreRefusedBeforeWriting) {
  const auto defaults = ZipHelper::GetExtractionBound();
  EXPECT_GE(defaults.maxTotalBytes, 64ull << 20) << "generous for the game's own archives";
  EXPECT_LT(defaults.maxTotalBytes, 1ull << 30) << "an archive inflating to a gibibyte is refused";
  // Puts the bound back at the end of the test, even after an early return, because it is static
  // and would limit the tests that follow.
  struct Restore {
    ZipHelper::ExtractionBound bound;
    ~Restore() { ZipHelper::SetExtractionBound(bound); }
  } restore{defaults};
  // The same shape as a zip bomb, scaled down: a few kilobytes that inflate to megabytes.
  ZipHelper::SetExtractionBound({1u << 20, 4});
  const std::string zeros(4u << 20, '\0');
  struct Case {
    const char* label;
    std::vector<Entry> entries;
    const char* why;
  };
  // The second case needs the running total: 600 KiB fits the bound of 1024 KiB, but two such
  // entries make 1200. The third is tiny in bytes and exceeds only the number of entries, five
  // against four.
  const std::vector<Case> cases = {
      {"one entry inflating past the bound", {{"good.txt", "g"}, {"bomb.bin", zeros}}, "bound of 1048576 bytes"},
      {"entries inflating past it together",
       {{"good.txt", "g"}, {"a.bin", std::string(600u << 10, 'a')}, {"b.bin", std::string(600u << 10, 'b')}},
       "bound of 1048576 bytes"},
      {"more entries than the bound",
       {{"good.txt", "g"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}},
       "5 entries, more than the bound of 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path root = Dir(std::string("bound-") + std::to_string(&c - cases.data()));
    fs::create_directories(root);
    MakeZip(root / "in.zip", c.entries);
    // The archive itself is far below the bound, so the refusal has to come from the unpacked size
    // or the number of entries, not from the file's size.
    EXPECT_LT(fs::file_size(root / "in.zip"), 64u << 10);
    engine::LogCapture log;
    const auto r = UnZipNow(root / "in.zip", root / "out");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(c.why), std::string::npos) << r.message;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "==解压错误:"));
    EXPECT_FALSE(fs::exists(root / "out" / "good.txt")) << "refused as a whole";
  }
  // Within the bound the same archive unpacks.
  ZipHelper::SetExtractionBound({8u << 20, 4});
  MakeZip(Dir("within.zip"), {{"good.txt", "g"}, {"bomb.bin", zeros}});
  EXPECT_TRUE(UnZipNow(Dir("within.zip"), Dir("within")).ok);
  EXPECT_EQ(fs::file_size(Dir("within") / "bomb.bin"), zeros.size());
}

TEST_F(ZipHelperTest, ALinkAlreadyInTheTargetIsNotFollowed) {
  const fs::path outside = Dir("outside");
  const fs::path target = Dir("target");
  fs::create_directories(outside);
  fs::create_directories(target);
  // The link is on disk, not in the archive, and the entry's name looks harmless. Checking names
  // alone would let the file be written outside the target.
  fs::create_symlink(outside, target / "sub");
  MakeZip(Dir("in.zip"), {{"sub/x.txt", "x"}});
  const auto r = UnZipNow(Dir("in.zip"), target);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("symbolic link"), std::string::npos) << r.message;
  EXPECT_FALSE(fs::exists(outside / "x.txt"));
}

TEST_F(ZipHelperTest, FolderRoundTripsThroughAnArchive) {
  const fs::path src = Dir("Staging");
  // The explicit length is needed because the text starts with a zero byte, where a plain C string
  // would end. The other bytes would show any treatment as text, such as changed line ends.
  const std::string binary("\0\x01\xff\r\n", 5);
  Write(src / "a.txt", "alpha");
  Write(src / "sub" / "b.txt", "beta");
  Write(src / "sub" / "deeper" / "c.bin", binary);
  Write(src / "名前.txt", "utf-8 name");
  Write(src / "big.txt", std::string(100000, 'q'));
  Write(src / ".DS_Store", "finder");
  fs::create_directories(src / "empty");

  bool called = false, result = false;
  ZipHelper::AsyncZip(src.string(), "", [&](bool ok) {
    called = true;
    result = ok;
  });
  Settle();
  ASSERT_TRUE(called);
  EXPECT_TRUE(result);
  const fs::path zip = Dir("Staging.zip");  // beside the folder, named after it
  EXPECT_EQ(EntryNames(zip),
            (std::vector<std::string>{"a.txt", "big.txt", "sub/b.txt", "sub/deeper/c.bin", "名前.txt"}));

  const auto r = UnZipNow(zip, Dir("restored"));
  EXPECT_EQ(r.calls, 1);
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.message, "");
  // The callback runs on the test's own thread, inside the step, not on a worker.
  EXPECT_EQ(r.thread, std::this_thread::get_id());
  auto expected = Tree(src);
  expected.erase(".DS_Store");
  expected.erase("empty/");  // folders get no entries
  // Compares paths and contents in one go, so a missing, extra or altered file fails alike.
  EXPECT_EQ(Tree(Dir("restored")), expected);
}

TEST_F(ZipHelperTest, UnpackingLeavesOutMacFilesAndInnerArchivesAndRenamesAndroid) {
  // A path is left out when any part shows it is unwanted: a file inside a folder named pack.zip
  // goes as well as inner.zip. The renaming needs the whole last part to be "Android", so
  // "Android.txt" keeps its name. The entry for an empty folder still creates that folder.
  MakeZip(Dir("in.zip"), {{"keep.txt", "k"},
                          {"__MACOSX/._keep.txt", "mac"},
                          {"sub/.DS_Store", "finder"},
                          {"inner.zip", "PK"},
                          {"pack.zip/file.txt", "inside a folder named .zip"},
                          {"Android", "top"},
                          {"sub/Android", "nested"},
                          {"sub/Android.txt", "not renamed"},
                          {"only/folder/", ""}});
  const fs::path target = Dir("out");
  Write(target / "keep.txt", "old");  // overwritten
  const auto r = UnZipNow(Dir("in.zip"), target);
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(Tree(target), (std::map<std::string, std::string>{{"keep.txt", "k"},
                                                              {"ZipAndroid", "top"},
                                                              {"sub/ZipAndroid", "nested"},
                                                              {"sub/Android.txt", "not renamed"},
                                                              {"only/folder/", ""}}));
}

TEST_F(ZipHelperTest, FailuresReportFalseWithTheirReason) {
  Write(Dir("damaged.zip"), "this is not an archive");
  const auto missing = UnZipNow(Dir("missing.zip"), Dir("out1"));
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("missing.zip"), std::string::npos);
  const auto damaged = UnZipNow(Dir("damaged.zip"), Dir("out2"));
  EXPECT_FALSE(damaged.ok);
  EXPECT_FALSE(damaged.message.empty());

  struct Case {
    const char* label;
    std::string dir;
    const char* warning;
  };
  const std::vector<Case> cases = {{"empty path", "", "==要压缩的文件夹不能为空！"},
                                   {"missing folder", Dir("nowhere").string(), "==要压缩的文件夹不存在！"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::LogCapture log;
    int calls = 0;
    // Starts as true, so the false below must have come from the callback.
    bool result = true;
    ZipHelper::AsyncZip(c.dir, Dir("out.zip").string(), [&](bool ok) {
      ++calls;
      result = ok;
    });
    Settle();
    // A refused input still gets its one callback, so a caller waiting for the answer is not left
    // hanging.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
    EXPECT_FALSE(fs::exists(Dir("out.zip")));
  }
}

TEST_F(ZipHelperTest, ADamagedEntryLeavesTheOldFileWhole) {
  // A long run of one letter, easy to find again in the archive because the entry is stored
  // without compression.
  const std::string fresh(4000, 'N');
  MakeZip(Dir("in.zip"), {{"a.txt", "first"}, {"b.txt", fresh, false, true}});
  // Flip one stored byte: the entry's checksum no longer matches.
  std::string bytes = Read(Dir("in.zip"));
  const size_t at = bytes.find(fresh);
  ASSERT_NE(at, std::string::npos);
  // Well inside the data, so the archive's structure stays intact and the error shows only when
  // the entry is read and its checksum compared.
  bytes[at + 2000] = 'X';
  Write(Dir("in.zip"), bytes);

  const fs::path target = Dir("out");
  Write(target / "b.txt", "old content");
  const auto r = UnZipNow(Dir("in.zip"), target);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(Read(target / "a.txt"), "first");  // written before the failure, kept
  // The old text can survive only if the new content is not written straight into b.txt before its
  // checksum is known.
  EXPECT_EQ(Read(target / "b.txt"), "old content");
  EXPECT_EQ(Tree(target).size(), 2u);  // no temporary file left behind
}

TEST_F(ZipHelperTest, EmptyFolderGivesAnEmptyArchive) {
  fs::create_directories(Dir("nothing"));
  // The direct call, which returns its result without workers or a callback.
  EXPECT_TRUE(ZipHelper::ZipFolder(Dir("nothing").string(), Dir("nothing.zip").string()));
  // Checked separately because EntryNames also returns an empty list for a file that is not there.
  ASSERT_TRUE(fs::exists(Dir("nothing.zip")));
  EXPECT_TRUE(EntryNames(Dir("nothing.zip")).empty());
  const auto r = UnZipNow(Dir("nothing.zip"), Dir("out"));
  EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(ZipHelperTest, ConcurrentCallsKeepTheirOwnParameters) {
  constexpr int kCalls = 12;
  std::map<int, bool> packed;
  for (int i = 0; i < kCalls; ++i) {
    const fs::path src = Dir("src" + std::to_string(i));
    // Folder i gets i + 1 files that all contain "call i", so both the number of files and their
    // contents reveal a mix-up between calls.
    for (int f = 0; f <= i; ++f) Write(src / ("file" + std::to_string(f) + ".txt"), "call " + std::to_string(i));
    // The callback runs after the loop has moved on, so i is captured by value. The map needs no
    // lock, as the callbacks run one after another in Settle.
    ZipHelper::AsyncZip(src.string(), Dir("pack" + std::to_string(i) + ".zip").string(),
                        [&packed, i](bool ok) { packed.emplace(i, ok); });
  }
  Settle();
  // Twelve calls are more than the eight workers can hold at once, and still each one must report.
  ASSERT_EQ(packed.size(), static_cast<size_t>(kCalls));
  for (int i = 0; i < kCalls; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(packed[i]);
    EXPECT_EQ(EntryNames(Dir("pack" + std::to_string(i) + ".zip")).size(), static_cast<size_t>(i + 1));
  }

  std::map<int, std::pair<bool, std::string>> unpacked;
  for (int i = 0; i < kCalls; ++i) {
    ZipHelper::AsyncUnZip(
        Dir("pack" + std::to_string(i) + ".zip").string(), Dir("dst" + std::to_string(i)).string(),
        [&unpacked, i](bool ok, const std::string& m) { unpacked.emplace(i, std::make_pair(ok, m)); });
  }
  Settle();
  ASSERT_EQ(unpacked.size(), static_cast<size_t>(kCalls));
  for (int i = 0; i < kCalls; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(unpacked[i].first) << unpacked[i].second;
    // Comparing with the matching source folder shows that no call unpacked another call's archive
    // or wrote to another's target.
    EXPECT_EQ(Tree(Dir("dst" + std::to_string(i))), Tree(Dir("src" + std::to_string(i))));
  }
}

TEST_F(ZipHelperTest, CallerWaitsWhileEightWorkersAreBusy) {
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  // Fills the pool with jobs that block until release is set. They refer to locals of this test,
  // so they have to finish before it returns.
  for (int i = 0; i < engine::WorkerPool::kMaxWorkers; ++i) {
    engine::WorkerPool::Instance().Run([&] {
      std::unique_lock<std::mutex> lock(m);
      // The condition is checked before sleeping and after each wake-up, so a job that starts
      // after the notification does not hang.
      cv.wait(lock, [&] { return release; });
    });
  }
  Write(Dir("src") / "a.txt", "a");
  std::atomic<bool> returned{false};
  bool result = false;
  // On its own thread, because the call blocks until a worker is free, and this thread has to stay
  // able to release them.
  std::thread caller([&] {
    ZipHelper::AsyncZip(Dir("src").string(), Dir("src.zip").string(), [&](bool ok) { result = ok; });
    returned = true;
  });
  // The caller polls every 100 ms; after a few of its steps it must still be waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  EXPECT_FALSE(returned.load());
  EXPECT_EQ(engine::WorkerPool::Instance().Busy(), engine::WorkerPool::kMaxWorkers);
  {
    // Changed under the mutex, so a worker cannot check the old value and then fall asleep after
    // the notification has passed.
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  // Joined before settling: the zip job reaches the pool only once the call gets a worker, and
  // waiting for an idle pool earlier could miss it.
  caller.join();
  EXPECT_TRUE(returned.load());
  Settle();
  EXPECT_TRUE(result);
}

}  // namespace
