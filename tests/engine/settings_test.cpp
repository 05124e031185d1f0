// The settings store: typed values, persistence and damaged store files.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <limits>
#include <fstream>

#include "engine/engine.h"
#include "tests/support/locked_folder.h"
#include "tests/support/temp_world.h"

namespace {

using engine::Settings;

// Sets values through the static Settings calls and checks them in memory, in the store file and
// after a restart. Restart makes a new world on the same data folder, so what is read after it has
// come from disk; a test of a damaged store puts its file in place first and then restarts to have
// it loaded. Log captures are made before the restart, as the faults are reported during loading.
// The remaining tests work on the file calls directly: copies kept aside, failed reads told apart,
// and writes left out when nothing changed.
class SettingsTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  std::filesystem::path StoreFile() const { return engine::DataLayout::In(dataDir(), engine::DataLayout::kSettings); }
};

TEST_F(SettingsTest, ValuesSurviveANewWorldOnTheSameFolder) {
  Settings::SetInt("ForceOpenLog", 2);
  Settings::SetFloat("volume", 0.25f);
  Settings::SetString("Language", "中文");
  Settings::SetInt("gone", 1);
  Settings::DeleteKey("gone");
  Restart();
  EXPECT_EQ(Settings::GetInt("ForceOpenLog"), 2);
  EXPECT_FLOAT_EQ(Settings::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Settings::GetString("Language"), "中文");
  EXPECT_FALSE(Settings::HasKey("gone"));
  EXPECT_TRUE(Settings::HasKey("volume"));
}

TEST_F(SettingsTest, WrongTypeOrMissingKeyGivesTheDefault) {
  Settings::SetString("text", "12");
  Settings::SetInt("number", 7);
  // The text "12" is not converted to a number: a getter answers only for a value stored under its
  // own type.
  EXPECT_EQ(Settings::GetInt("text", -1), -1);
  EXPECT_FLOAT_EQ(Settings::GetFloat("number", 1.5f), 1.5f);
  EXPECT_EQ(Settings::GetString("number", "d"), "d");
  EXPECT_EQ(Settings::GetInt("missing"), 0);
  EXPECT_EQ(Settings::GetInt("missing", 9), 9);
  // A value changes type when written again.
  Settings::SetFloat("number", 2.5f);
  EXPECT_FLOAT_EQ(Settings::GetFloat("number"), 2.5f);
  // The float has replaced the int under this key; the earlier 7 is not kept beside it.
  EXPECT_EQ(Settings::GetInt("number", -3), -3);
}

TEST_F(SettingsTest, TruncatedStoreIsKeptAsideAndStoreStartsEmpty) {
  Settings::SetInt("a", 1);
  Settings::SetString("b", "text");
  // Each set has reached the disk by the time it returns, so the file can be read here without a
  // restart.
  auto full = engine::files::ReadAll(StoreFile()).value();
  {
    // The block closes the stream, which flushes the half document to disk before the restart
    // reads it.
    std::ofstream out(StoreFile(), std::ios::binary | std::ios::trunc);
    out << full.substr(0, full.size() / 2);
  }
  engine::LogCapture log;
  Restart();
  EXPECT_FALSE(Settings::HasKey("a"));
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Input, "Settings", "kept aside"));
  auto bad = StoreFile();
  bad += ".bad";
  // The copy holds the damaged bytes exactly as found, so nothing that could still be recovered by
  // hand is lost.
  EXPECT_EQ(engine::files::ReadAll(bad).value(), full.substr(0, full.size() / 2));
  Settings::SetInt("c", 3);
  Restart();
  EXPECT_EQ(Settings::GetInt("c"), 3);
}

TEST_F(SettingsTest, MalformedEntriesAreSkippedAndTheRestKept) {
  {
    std::ofstream out(StoreFile());
    // "odd" names a type but holds a value of another, and "weird" is not an object at all; both
    // are skipped while "ok" and "f" load.
    out << R"({"ok": {"int": 4}, "odd": {"int": "x"}, "weird": 5, "f": {"float": 0.5}})";
  }
  engine::LogCapture log;
  Restart();
  EXPECT_EQ(Settings::GetInt("ok"), 4);
  EXPECT_FLOAT_EQ(Settings::GetFloat("f"), 0.5f);
  EXPECT_FALSE(Settings::HasKey("odd"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u)
      << "one naming the entries not understood, one for the copy kept aside";
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Input, "Settings", "2 entries (\"odd\", \"weird\")"));
}

TEST_F(SettingsTest, FloatsAreWrittenInTheCLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because the next setlocale call may overwrite the text this pointer leads to.
  std::string saved = old ? old : "C";
  // Both locales write a decimal comma, so 1.5 would come out as 1,5 if the store followed the
  // locale. The second is tried where the first is not installed.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  Settings::SetFloat("x", 1.5f);
  // The locale belongs to the whole process, so it is put back before anything else runs.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_NE(engine::files::ReadAll(StoreFile())->find("1.5"), std::string::npos);
}

TEST_F(SettingsTest, NumbersThatWouldBeStoredWrongAreRefusedKeepingTheOldValue) {
  Settings::SetInt("n", 7);
  Settings::SetFloat("f", 0.5f);
  engine::LogCapture log;
  // Cut to 32 bits, this value would be stored as 0; the next one, one below the lowest int, would
  // wrap round to the highest.
  Settings::SetInt("n", int64_t{1} << 32);
  Settings::SetInt("n", -(int64_t{1} << 31) - 1);
  // 0x80000000 is 2147483648, one more than an int can hold, and would turn negative if converted.
  Settings::SetInt("n", uint32_t{0x80000000u});
  // JSON has no way to write NaN or infinity as a number.
  Settings::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  Settings::SetFloat("f", std::numeric_limits<float>::infinity());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5u);
  Settings::SetInt("wide", int64_t{-5});  // a wider type that fits is stored
  Restart();
  EXPECT_EQ(Settings::GetInt("n"), 7);
  EXPECT_FLOAT_EQ(Settings::GetFloat("f"), 0.5f);
  EXPECT_EQ(Settings::GetInt("wide"), -5);
}

TEST_F(SettingsTest, StoreValuesOutsideTheirTypeReadAsMissingAndAreWrittenBackAsTheyWere) {
  // 4294967296 is 2 to the 32nd, too large for an int, and 1e300 is far above the largest float,
  // about 3.4e38.
  const std::string original = R"({"big": {"int": 4294967296}, "huge": {"float": 1e300}, "ok": {"int": -3}})";
  ASSERT_TRUE(engine::files::WriteAtomic(StoreFile(), original));
  engine::LogCapture log;
  Restart();
  EXPECT_FALSE(Settings::HasKey("big"));
  EXPECT_FALSE(Settings::HasKey("huge"));
  EXPECT_EQ(Settings::GetInt("ok"), -3);
  // Setting any key rewrites the file, which is when entries that could not be loaded would be
  // lost if the store did not carry them along.
  Settings::SetInt("later", 1);
  EXPECT_EQ(engine::files::ReadAll(engine::files::KeptAsidePath(StoreFile())).value(), original);
  const auto doc = nlohmann::ordered_json::parse(engine::files::ReadAll(StoreFile()).value());
  EXPECT_EQ(doc["big"].dump(), R"({"int":4294967296})");
  // The expected text goes through the same parser and writer, so the check does not depend on how
  // the library spells 1e300.
  EXPECT_EQ(doc["huge"].dump(), nlohmann::ordered_json::parse(R"({"float": 1e300})").dump());
}

TEST_F(SettingsTest, UnreadableStoreIsKeptAsideNotTakenForANewOne) {
  // A folder where the store should be: reading fails, which is not "no store yet".
  std::filesystem::create_directories(StoreFile() / "x");
  engine::LogCapture log;
  Restart();
  Settings::SetInt("a", 1);
  EXPECT_TRUE(log.HasFault(engine::FaultKind::Input, "Settings", "cannot be read"));
  // The folder was put aside together with what it held, which leaves the store's name free for a
  // new file.
  EXPECT_TRUE(std::filesystem::is_directory(engine::files::KeptAsidePath(StoreFile()) / "x"));
  EXPECT_EQ(Settings::GetInt("a"), 1);
}

TEST_F(SettingsTest, AStoreThatCannotBeKeptAsideIsLeftUntouchedAndKeptInMemory) {
  // The "odd" entry is what calls for a copy to be kept aside; with the folder locked that copy
  // cannot be made, so the store must not overwrite the original.
  const std::string original = R"({"Gold": {"int": 12}, "odd": {"int": "x"}})";
  ASSERT_TRUE(engine::files::WriteAtomic(StoreFile(), original));
  testing_support::LockedFolder folder(dataDir());
  if (!folder.locked()) GTEST_SKIP() << "this file system cannot make a folder refuse changes";
  engine::LogCapture log;
  Restart();
  EXPECT_EQ(Settings::GetInt("Gold"), 12);
  Settings::SetInt("Gold", 30);
  Settings::SetInt("Lang", 2);
  EXPECT_EQ(Settings::GetInt("Gold"), 30) << "changes live in memory";
  EXPECT_TRUE(world().settings().inMemoryOnly());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "said once";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "in memory only"));
  folder.Unlock();
  // Gold is still 12 on disk although 30 was set, as neither change was written.
  EXPECT_EQ(engine::files::ReadAll(StoreFile()), original);
}

TEST_F(SettingsTest, LeftoversOfCutOffWritesAreClearedAtStart) {
  Settings::SetInt("a", 1);
  auto leftover = StoreFile();
  leftover += ".tmp123_4";
  ASSERT_TRUE(engine::files::WriteAtomic(leftover, "half"));
  const auto other = dataDir() / "notes.tmp1_2";  // another file's: not the store's to clear
  ASSERT_TRUE(engine::files::WriteAtomic(other, "x"));
  Restart();
  EXPECT_EQ(Settings::GetInt("a"), 1);
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(KeepAsideTest, CopiesAreKeptNewestFirstUpToTheBound) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "save";
  // Two rounds more than the bound, so that the two oldest versions have to drop out.
  const int rounds = engine::files::kKeptAsideCopies + 2;
  for (int i = 0; i < rounds; ++i) {
    ASSERT_TRUE(engine::files::WriteAtomic(file, "v" + std::to_string(i)));
    // Odd rounds put the file itself aside and even rounds hand over its bytes; both feed the same
    // numbered row of copies.
    if (i % 2) ASSERT_TRUE(engine::files::KeepAside(file));
    else ASSERT_TRUE(engine::files::KeepCopyAside(file, "v" + std::to_string(i)));
  }
  // Copy 0 is the newest. Were the bound 3, there would be five rounds, v0 to v4, and copies 0, 1
  // and 2 would hold v4, v3 and v2.
  for (int n = 0; n < engine::files::kKeptAsideCopies; ++n)
    EXPECT_EQ(engine::files::ReadAll(engine::files::KeptAsidePath(file, n)), "v" + std::to_string(rounds - 1 - n));
  EXPECT_FALSE(std::filesystem::exists(engine::files::KeptAsidePath(file, engine::files::kKeptAsideCopies)));
  // The same bytes twice are kept once.
  ASSERT_TRUE(engine::files::KeepCopyAside(file, "v" + std::to_string(rounds - 1)));
  // Had the repeated bytes been stored again, copy 1 would now hold the same version as copy 0.
  EXPECT_EQ(engine::files::ReadAll(engine::files::KeptAsidePath(file, 1)), "v" + std::to_string(rounds - 2));
}

TEST(ReadTest, MissingFolderAndFileAreToldApart) {
  testing_support::TempDir dir;
  EXPECT_EQ(engine::files::Read(dir.path() / "none").status, engine::files::ReadStatus::Missing);
  EXPECT_EQ(engine::files::Read(dir.path() / "none" / "deeper").status, engine::files::ReadStatus::Missing);
  auto folder = engine::files::Read(dir.path());
  EXPECT_EQ(folder.status, engine::files::ReadStatus::Unreadable);
  EXPECT_FALSE(folder.error.empty());
  EXPECT_FALSE(engine::files::ReadAll(dir.path()).has_value()) << "a folder is no empty text";
  // A link that leads to itself cannot be resolved. The name exists, so this must not pass for a
  // missing file.
  std::filesystem::create_symlink("loop", dir.path() / "loop");
  EXPECT_EQ(engine::files::Read(dir.path() / "loop").status, engine::files::ReadStatus::Unreadable);
  // The length is given because a string built from the literal alone would end at the zero byte;
  // the read must return all three bytes.
  ASSERT_TRUE(engine::files::WriteAtomic(dir.path() / "f", std::string("a\0b", 3)));
  EXPECT_EQ(engine::files::ReadAll(dir.path() / "f"), std::string("a\0b", 3));
}

// A store written again with what its file holds writes nothing; a change is written at once.
TEST_F(SettingsTest, AStoreSetToWhatItHoldsIsNotWrittenAgain) {
  Settings::SetInt("AdCount", 3);
  // The tally runs on through the whole process, so only differences between two readings mean
  // anything.
  const engine::files::WriteTally before = engine::files::Writes();
  Settings::SetInt("AdCount", 3);
  const engine::files::WriteTally same = engine::files::Writes();
  EXPECT_EQ(same.writes, before.writes);
  EXPECT_EQ(same.unchanged, before.unchanged + 1);
  Settings::SetInt("AdCount", 4);
  EXPECT_EQ(engine::files::Writes().writes, same.writes + 1);
  Restart();
  EXPECT_EQ(Settings::GetInt("AdCount"), 4);
}

// The same bytes are left as they are; missing, different, longer or shorter files are written;
// what cannot be written (a folder in the way) fails as a plain atomic write does.
TEST(AtomicWriteTest, AWriteOfWhatTheFileHoldsIsLeftOut) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "save";
  struct Case {
    const char* on;  // the file's bytes before, or null for none
    const char* data;
    bool written;
  } cases[] = {{nullptr, "abc", true}, {"abc", "abc", false}, {"abc", "abd", true},
               {"abcd", "abc", true},  {"ab", "abc", true},   {"", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.on ? c.on : "(none)") << " -> " << c.data);
    std::filesystem::remove(file);
    // A null leaves no file at all, while "" makes an empty one: writing "" over the empty file is
    // therefore counted as unchanged.
    if (c.on) ASSERT_TRUE(engine::files::WriteAtomic(file, c.on));
    const engine::files::WriteTally before = engine::files::Writes();
    ASSERT_TRUE(engine::files::WriteAtomicIfChanged(file, c.data));
    // Each call adds 1 to exactly one of the two counts, never to both.
    EXPECT_EQ(engine::files::Writes().writes - before.writes, c.written ? 1u : 0u);
    EXPECT_EQ(engine::files::Writes().unchanged - before.unchanged, c.written ? 0u : 1u);
    EXPECT_EQ(engine::files::ReadAll(file).value(), c.data);
  }
  // A write whose folder could not be synced left its bytes in place, not durable: the same
  // bytes are written again, and only once that write is done are they left out.
  ASSERT_TRUE(engine::files::WriteAtomic(file, "abc"));
  engine::files::FailWriteStepForTests(engine::files::WriteStep::SyncFolder, EIO, 1);
  EXPECT_FALSE(engine::files::WriteAtomicIfChanged(file, "abd"));
  EXPECT_EQ(engine::files::ReadAll(file).value(), "abd");
  // The first pass has to write although the bytes already match, since the failed sync left them
  // not durable; the second may leave the write out.
  for (bool written : {true, false}) {
    const engine::files::WriteTally before = engine::files::Writes();
    EXPECT_TRUE(engine::files::WriteAtomicIfChanged(file, "abd"));
    EXPECT_EQ(engine::files::Writes().writes - before.writes, written ? 1u : 0u);
  }
  engine::files::ClearWriteStepFailures();
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  std::string error;
  EXPECT_FALSE(engine::files::WriteAtomicIfChanged(file, "x", &error));
  EXPECT_FALSE(error.empty());
}

TEST(AtomicWriteTest, FailedWriteLeavesTheOldFileAndSaysWhy) {
  testing_support::TempDir dir;
  auto file = dir.path() / "save.json";
  ASSERT_TRUE(engine::files::WriteAtomic(file, "old"));
  std::string error;
  // save.json is a plain file, so it cannot serve as the folder of "child", and the attempt must
  // not replace it with one.
  EXPECT_FALSE(engine::files::WriteAtomic(dir.path() / "save.json" / "child", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(engine::files::ReadAll(file).value(), "old");
  ASSERT_TRUE(engine::files::WriteAtomic(file, "new"));
  EXPECT_EQ(engine::files::ReadAll(file).value(), "new");
  int leftovers = 0;
  // Each entry other than the save itself adds 1, the comparison being counted as a number.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) leftovers += e.path() != file;
  EXPECT_EQ(leftovers, 0) << "no temporary file is left behind";
}

}  // namespace
